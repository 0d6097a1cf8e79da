// Constructing the main window and showing it for the first time (offscreen platform).
#include "F_Main.h"
#include "FontSetup.h"

#include <QApplication>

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
