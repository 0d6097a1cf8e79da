// The generation of the largest layout: 500 fields of 32,767 bytes in all (110 pages), with keys,
// groups, fields over line and page ends and long Japanese names. Measures the drawing stages
// alone (byte ruler, field boxes, group bands), the whole run saved as .xls, the reading of the
// field rows, the drawn sheet saved as .xlsx with the two steps of that save apart, and the drawn
// sheet rendered as PDF.
//   bench_generation                      runs the benchmarks
//   bench_generation --write-layout PATH  writes the layout as a .qxf file for `qxlayout generate`
#include "LayoutFields.h"
#include "LayoutGenerator.h"
#include "PdfOutput.h"
#include "StagingGrid.h"
#include "WriterChecks.h"
#include "XlsWriter.h"
#include "XlsxFile.h"
#include "XlsxWriter.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Ten sizes that add up to 655; fifty rounds give 32,750 bytes and the last field takes 17 more.
// The long ones run over one, two or three line ends, and the positions fall across every page
// end sooner or later.
constexpr std::array<int, 10> kSizes{1, 4, 10, 25, 60, 95, 130, 250, 40, 40};
constexpr int kRecordLength = 32767;

QString longName(int i)
{
    static const std::array<const char16_t*, 5> stems{
        u"得意先請求先住所カナ表記", u"受注明細商品規格区分名称", u"出荷予定倉庫棚番ロケーション",
        u"消費税率適用区分変更履歴", u"担当営業部署コード予備項目"};
    return QString::fromUtf16(stems[static_cast<size_t>(i % 5)]) + QStringLiteral("第%1").arg(i);
}

void fillLargestLayout(doc::LayoutDocument& d)
{
    d.setHeaderText(doc::HeaderFileName, QStringLiteral("最大レコード検証用ファイル"));
    d.setHeaderText(doc::HeaderFileId, QStringLiteral("MAXREC01"));
    d.setHeaderText(doc::HeaderRecSize, QString::number(kRecordLength));
    d.setHeaderText(doc::HeaderAuthor, QStringLiteral("山田 太郎"));
    d.setHeaderText(doc::HeaderCreated, QStringLiteral("2026/12/01"));
    d.setHeaderText(doc::HeaderChanged, QStringLiteral("2026/12/18"));
    d.setHeaderText(doc::HeaderVersion, QStringLiteral("第３版"));

    const QStringList types = doc::typeListText().split(QLatin1Char('\t'));
    grid::GridModel& g = d.fieldGrid();
    int total = 0;
    for (int r = 1; r <= doc::FieldRows; ++r) {
        int size = kSizes[static_cast<size_t>((r - 1) % kSizes.size())];
        if (r == doc::FieldRows)
            size = kRecordLength - total; // 40 + 17
        total += size;
        // Runs of three rows share a group; every fourth run has none.
        const int run = (r - 1) / 3;
        const QString group =
            run % 4 == 3 ? QString() : QStringLiteral("グループ名称その%1").arg(run);
        g.setCellText(r, doc::ColGroup, group);
        g.setCellText(r, doc::ColKey, r % 7 == 1 ? QStringLiteral("1") : QStringLiteral("0"));
        g.setCellText(r, doc::ColName, longName(r));
        g.setCellText(r, doc::ColId, QStringLiteral("FIELD_%1").arg(r, 3, 10, QLatin1Char('0')));
        g.setCellText(r, doc::ColType, types[(r - 1) % types.size()]);
        g.setCellText(r, doc::ColSize, QString::number(size));
    }
}

struct Run {
    doc::PlainLayoutDocument document;
    progress::NullProgressReporter progress;
    LayoutGenerator generator{document, progress, &xls::writeWorkbook};
    Run() { fillLargestLayout(document); }

    // Everything the run does before the drawing stages.
    void prepare()
    {
        generator.Exl_Book = std::make_unique<wb::Workbook>(&xls::writeWorkbook);
        generator.prepareWholeSheet();
        generator.SetPrnStatus();
        generator.SetGpos();
        generator.QX_MakeHeader();
    }

    // The whole sheet drawn, ready to be saved.
    const wb::Worksheet& drawn()
    {
        prepare();
        generator.QX_WriteNo();
        generator.QX_WriteRec();
        return generator.Exl_Book->sheet();
    }
};

void BM_DrawingStages(benchmark::State& state)
{
    Run run;
    for (auto _ : state) {
        state.PauseTiming();
        run.prepare();
        state.ResumeTiming();
        run.generator.QX_WriteNo();
        run.generator.QX_WriteRec();
        state.PauseTiming();
        run.generator.Exl_Book.reset();
        state.ResumeTiming();
    }
    run.prepare();
    run.generator.QX_WriteNo();
    run.generator.QX_WriteRec();
    const wb::Worksheet& sheet = run.generator.Exl_Book->sheet();
    state.counters["pages"] = run.generator.geometry().pageCount();
    state.counters["merged_areas"] = static_cast<double>(sheet.mergedAreas().size());
    state.counters["formats"] = sheet.formatCount();
}
BENCHMARK(BM_DrawingStages)->Unit(benchmark::kMillisecond);

void BM_RulerOnly(benchmark::State& state)
{
    Run run;
    for (auto _ : state) {
        state.PauseTiming();
        run.prepare();
        state.ResumeTiming();
        run.generator.QX_WriteNo();
        state.PauseTiming();
        run.generator.Exl_Book.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RulerOnly)->Unit(benchmark::kMillisecond);

// The writer's share of the whole run: the drawn sheet saved as .xls.
void BM_SaveDrawnSheet(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("largest.xls"));
    Run run;
    run.prepare();
    run.generator.QX_WriteNo();
    run.generator.QX_WriteRec();
    for (auto _ : state)
        xls::writeWorkbook(run.generator.Exl_Book->sheet(), path);
}
BENCHMARK(BM_SaveDrawnSheet)->Unit(benchmark::kMillisecond);

// The checks both writers make of the drawn sheet before they write it: their share of a save.
void BM_CheckWritable(benchmark::State& state)
{
    Run run;
    const wb::Worksheet& sheet = run.drawn();
    for (auto _ : state)
        wb::checkWritable(sheet);
}
BENCHMARK(BM_CheckWritable)->Unit(benchmark::kMicrosecond);

// The drawn sheet saved as .xlsx: handing it to libxlsxwriter, which writes the rows out as they
// are finished (fill), then writing the file, its styles and the zip (close).
void BM_SaveDrawnSheetXlsx(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("largest.xlsx"));
    Run run;
    const wb::Worksheet& sheet = run.drawn();
    for (auto _ : state)
        xlsx::writeWorkbook(sheet, path);
}
BENCHMARK(BM_SaveDrawnSheetXlsx)->Unit(benchmark::kMillisecond);

void BM_XlsxFill(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("largest.xlsx")));
    Run run;
    const wb::Worksheet& sheet = run.drawn();
    for (auto _ : state) {
        {
            xlsx::XlsxFile file(path, QFile::encodeName(dir.path()));
            file.fill(sheet);
            state.PauseTiming(); // while the workbook is freed unwritten
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_XlsxFill)->Unit(benchmark::kMillisecond);

void BM_XlsxClose(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("largest.xlsx")));
    Run run;
    const wb::Worksheet& sheet = run.drawn();
    for (auto _ : state) {
        state.PauseTiming();
        xlsx::XlsxFile file(path, QFile::encodeName(dir.path()));
        file.fill(sheet);
        state.ResumeTiming();
        file.close();
    }
}
BENCHMARK(BM_XlsxClose)->Unit(benchmark::kMillisecond);

void BM_WholeRunSaved(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("largest.xls"));
    Run run;
    for (auto _ : state)
        run.generator.run(path);
}
BENCHMARK(BM_WholeRunSaved)->Unit(benchmark::kMillisecond);

// Reading the field rows once, as SetGpos and the editor's status line after every edit do:
// 500 fields, or the size of row 1 cleared so that the list ends at once and the 499 rows below
// it are looked through for what is left undrawn.
void BM_ReadLayoutFields(benchmark::State& state)
{
    doc::PlainLayoutDocument document;
    fillLargestLayout(document);
    if (state.range(0) == 1)
        document.fieldGrid().setCellText(1, doc::ColSize, QString());
    const grid::GridModel& grid = document.fieldGrid();
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet::readLayoutFields(grid));
    const sheet::LayoutFieldList list = sheet::readLayoutFields(grid);
    state.counters["fields"] = static_cast<double>(list.fields.size());
    state.counters["undrawn_rows"] = list.undrawnRows;
}
BENCHMARK(BM_ReadLayoutFields)
    ->ArgName("row1_empty")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// The renderer's share of a PDF run: the drawn sheet's 110 pages as a PDF document in memory.
void BM_PdfOfDrawnSheet(benchmark::State& state)
{
    Run run;
    run.prepare();
    run.generator.QX_WriteNo();
    run.generator.QX_WriteRec();
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = render::pdfDocument(run.generator.Exl_Book->sheet()).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PdfOfDrawnSheet)->Unit(benchmark::kMillisecond);

void BM_WholeRunToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("largest.pdf"));
    doc::PlainLayoutDocument document;
    fillLargestLayout(document);
    progress::NullProgressReporter progress;
    LayoutGenerator generator(document, progress, &render::writePdf);
    for (auto _ : state)
        generator.run(path);
}
BENCHMARK(BM_WholeRunToPdf)->Unit(benchmark::kMillisecond);

int writeLayout(const char* path)
{
    doc::PlainLayoutDocument document;
    fillLargestLayout(document);
    layoutfile::StagingGrid staging(document);
    if (!staging.save(QString::fromLocal8Bit(path))) {
        std::fprintf(stderr, "%s\n", staging.errorString().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-layout") == 0)
        return writeLayout(argv[2]);
    // The PDF benchmarks need Qt Gui's fonts; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
