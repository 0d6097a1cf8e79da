// Constructing the main window and showing it for the first time, what one committed cell edit
// costs it (the undo step recorded and the status line recomputed), and the recovery copy of a
// full layout (offscreen platform).
#include "F_Main.h"
#include "FontSetup.h"
#include "RecoveryCopy.h"

#include <QApplication>
#include <QTemporaryDir>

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
