// Saving and loading a full layout file: every one of the 3,007 mapped cells (7 header values and
// 500 x 6 field cells) holding 40 characters of Japanese text. The grid operations alone, and the
// commands with their copy between the document and the staging grid.
#include "GridFile.h"
#include "LayoutFiles.h"
#include "ScriptedCommonDialog.h"
#include "ScriptedMessageBox.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString japanese40(int seed)
{
    static const QString pool = QStringLiteral(
        "受注番号顧客名称商品区分数量単価金額合計税込日付時刻担当部署住所電話番号備考欄"
        "あいうえおかきくけこさしすせそアイウエオカキクケコサシスセソ");
    QString s;
    s.reserve(40);
    for (int i = 0; i < 40; ++i)
        s.append(pool.at((seed * 7 + i * 13) % pool.size()));
    return s;
}

void fillFullLayout(doc::LayoutDocument& d)
{
    int seed = 0;
    for (int f = 1; f <= doc::HeaderCount; ++f)
        d.setHeaderText(f, japanese40(seed++));
    for (int r = 1; r <= doc::FieldRows; ++r)
        for (int c = 1; c <= doc::FieldColumns; ++c)
            d.fieldGrid().setCellText(r, c, japanese40(seed++));
}

struct Fixture {
    // BENCH_LAYOUT_DIR chooses the folder the file goes to (the disk the user saves to matters
    // because the save is flushed to disk before it is renamed into place).
    Fixture()
        : dir(qEnvironmentVariableIsSet("BENCH_LAYOUT_DIR")
                  ? qEnvironmentVariable("BENCH_LAYOUT_DIR") + QStringLiteral("/qxbench-XXXXXX")
                  : QDir::tempPath() + QStringLiteral("/qxbench-XXXXXX")),
          dialog(new dialogs::ScriptedCommonDialog),
          files(document, std::unique_ptr<dialogs::CommonDialog>(dialog), messages)
    {
        fillFullLayout(document);
        files.MakeSaveData();
        path = dir.filePath(QStringLiteral("full.qxf"));
    }
    QTemporaryDir dir;
    doc::PlainLayoutDocument document;
    dialogs::ScriptedMessageBox messages;
    dialogs::ScriptedCommonDialog* dialog;
    layoutfile::LayoutFiles files;
    QString path;
};

void BM_GridSaveFullLayout(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        if (!layoutfile::saveToFile(f.files.Spd_RecData(), f.path))
            state.SkipWithError("save failed");
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(f.path).size());
}

void BM_GridLoadFullLayout(benchmark::State& state)
{
    Fixture f;
    layoutfile::saveToFile(f.files.Spd_RecData(), f.path);
    for (auto _ : state) {
        if (!layoutfile::loadFromFile(f.files.Spd_RecData(), f.path))
            state.SkipWithError("load failed");
    }
}

// Qt's JSON parser alone on the same file: the floor under the load.
void BM_QtJsonParseFullLayout(benchmark::State& state)
{
    Fixture f;
    layoutfile::saveToFile(f.files.Spd_RecData(), f.path);
    QFile file(f.path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes).isObject());
}

// Qt's JSON writer on the same cells, for comparison with the save: building the document and
// writing it as indented JSON, before a byte reaches the disk. (The save writes its JSON itself,
// in the documented layout of one cell per line with the keys in their order, which Qt's writer
// cannot give.)
void BM_QtJsonWriteFullLayout(benchmark::State& state)
{
    Fixture f;
    layoutfile::saveToFile(f.files.Spd_RecData(), f.path);
    QFile file(f.path);
    file.open(QIODevice::ReadOnly);
    const QJsonArray saved =
        QJsonDocument::fromJson(file.readAll())[QLatin1String("cells")].toArray();
    struct Cell {
        int row, column;
        QString text;
    };
    std::vector<Cell> cells;
    for (const QJsonValue& c : saved)
        cells.push_back({c[0].toInt(), c[1].toInt(), c[2].toString()});
    for (auto _ : state) {
        QJsonArray array;
        for (const Cell& c : cells)
            array.append(QJsonArray{c.row, c.column, c.text});
        const QJsonObject root{{QStringLiteral("format"), QStringLiteral("quixa-grid")},
                               {QStringLiteral("version"), 1},
                               {QStringLiteral("columns"), 500},
                               {QStringLiteral("rows"), 600},
                               {QStringLiteral("cells"), array}};
        benchmark::DoNotOptimize(QJsonDocument(root).toJson(QJsonDocument::Indented).size());
    }
}

// Save: MakeSaveData and the save, to the current file.
void BM_SaveCommandFullLayout(benchmark::State& state)
{
    Fixture f;
    f.dialog->answerFile(f.path);
    f.files.Menu_File_NSave_Click();
    for (auto _ : state)
        f.files.Menu_File_Save_Click();
    if (!f.messages.shown().empty())
        state.SkipWithError("a message box was shown");
}

// Open: the load and LoadSaveData.
void BM_OpenCommandFullLayout(benchmark::State& state)
{
    Fixture f;
    layoutfile::saveToFile(f.files.Spd_RecData(), f.path);
    for (auto _ : state) {
        f.dialog->answerFile(f.path);
        f.files.Menu_File_Open_Click();
    }
    if (!f.messages.shown().empty())
        state.SkipWithError("a message box was shown");
}

} // namespace

BENCHMARK(BM_GridSaveFullLayout)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GridLoadFullLayout)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_QtJsonParseFullLayout)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_QtJsonWriteFullLayout)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveCommandFullLayout)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenCommandFullLayout)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
