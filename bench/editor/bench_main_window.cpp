// Constructing the main window and showing it for the first time, what one committed cell edit
// costs it (the undo step recorded and the status line recomputed), the recovery copy of a full
// layout, and the print preview of the largest layout (offscreen platform).
#include "F_Main.h"
#include "FontSetup.h"
#include "PreviewPages.h"
#include "RecoveryCopy.h"
#include "ScriptedMessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

static void BM_MainWindowFirstShow(benchmark::State& state)
{
    for (auto _ : state) {
        F_Main w;
        w.show();
        QCoreApplication::processEvents(); // lay out and paint once
        benchmark::DoNotOptimize(w.Lbl_Ver->text());
    }
}
BENCHMARK(BM_MainWindowFirstShow)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

static void BM_CellEditInAFullLayout(benchmark::State& state)
{
    F_Main w;
    grid::GridModel& g = w.fieldGrid();
    for (int r = 1; r <= doc::FieldRows; ++r) {
        g.setCellText(r, doc::ColName, QStringLiteral("フィールド名%1").arg(r));
        g.setCellText(r, doc::ColSize, QStringLiteral("65"));
    }
    const QModelIndex cell = g.index(249, doc::ColName - 1);
    int n = 0;
    for (auto _ : state)
        g.setData(cell, QStringLiteral("名前%1").arg(++n % 2), Qt::EditRole);
    benchmark::DoNotOptimize(w.Lbl_Status->text());
}
BENCHMARK(BM_CellEditInAFullLayout)->Unit(benchmark::kMicrosecond);

// The recovery copy of a full layout, written on the user-interface thread a moment after the
// last change: the copy of the staging grid, the layout file built, both files written and
// flushed to the disk (in the folder given by QX_BENCH_FOLDER, else /tmp).
static void BM_RecoveryCopyOfAFullLayout(benchmark::State& state)
{
    QTemporaryDir folder(qEnvironmentVariable("QX_BENCH_FOLDER", QStringLiteral("/tmp")) +
                         QStringLiteral("/bench-recovery-XXXXXX"));
    F_MainServices services;
    services.recoveryFolder = folder.path();
    F_Main w(std::move(services));
    grid::GridModel& g = w.fieldGrid();
    for (int r = 1; r <= doc::FieldRows; ++r)
        for (int c = 1; c <= doc::FieldColumns; ++c)
            g.setCellText(r, c,
                          c == doc::ColSize ? QStringLiteral("65")
                                            : QStringLiteral("フィールド%1").arg(r));
    for (auto _ : state)
        if (!w.recovery().writeNow())
            state.SkipWithError("the copy was not written");
}
BENCHMARK(BM_RecoveryCopyOfAFullLayout)->Unit(benchmark::kMillisecond);

namespace {

// The print preview of the largest layout (110 pages): from ﾌｧｲﾙ → 印刷プレビュー to the first
// page on the screen, from 最後のページ (End) to page 110 shown, and one 次のページ. The layout
// is the file QX_BENCH_LAYOUT names, else the one bench_generation --write-layout (next to this
// program) writes.

QString largestLayout(QTemporaryDir& dir)
{
    QString path = qEnvironmentVariable("QX_BENCH_LAYOUT");
    if (!path.isEmpty())
        return path;
    path = dir.filePath(QStringLiteral("largest.qxf"));
    QProcess::execute(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_generation"),
                      {QStringLiteral("--write-layout"), path});
    return path;
}

void trigger(QWidget* dialog, const char* action)
{
    if (auto* a = dialog->findChild<QAction*>(QLatin1String(action)))
        a->trigger();
}

struct Times {
    double first = 0, last = 0, next = 0;
    int painted = 0; // pages the preview painted from the sheet
};

// Opens the preview and times, each up to the dialog painted again: the first page, End, and
// ten 次のページ from page 1 (the mean of one).
Times timePreview(F_Main& w)
{
    Times t;
    QElapsedTimer clock;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        benchmark::DoNotOptimize(dialog->grab());
        t.first = double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        trigger(dialog, "Act_LastPage");
        benchmark::DoNotOptimize(dialog->grab());
        t.last = double(clock.nsecsElapsed()) / 1e6;
        trigger(dialog, "Act_FirstPage");
        benchmark::DoNotOptimize(dialog->grab());
        clock.restart();
        for (int i = 0; i < 10; ++i) {
            trigger(dialog, "Act_NextPage");
            benchmark::DoNotOptimize(dialog->grab());
        }
        t.next = double(clock.nsecsElapsed()) / 1e6 / 10;
        if (auto* pages = dialog->findChild<dialogs::PreviewPages*>())
            t.painted = int(pages->paintedPages().size());
        static_cast<QDialog*>(dialog)->reject();
    });
    poll.start();
    clock.start();
    w.Menu_File_Preview->trigger();
    return t;
}

void BM_PrintPreviewLargest(benchmark::State& state)
{
    QTemporaryDir dir;
    F_MainServices services;
    services.messages = std::make_unique<dialogs::ScriptedMessageBox>();
    F_Main w(std::move(services));
    if (!w.openPath(largestLayout(dir), false)) {
        state.SkipWithError("the largest layout did not open");
        return;
    }
    w.show();
    QCoreApplication::processEvents();
    Times sum;
    for (auto _ : state) {
        const Times t = timePreview(w);
        sum.first += t.first;
        sum.last += t.last;
        sum.next += t.next;
        sum.painted += t.painted;
    }
    const auto n = double(state.iterations());
    state.counters["first_page_ms"] = sum.first / n;
    state.counters["last_page_ms"] = sum.last / n;
    state.counters["next_page_ms"] = sum.next / n;
    state.counters["pages_painted"] = sum.painted / n;
}
BENCHMARK(BM_PrintPreviewLargest)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
