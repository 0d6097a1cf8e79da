// The engine under the load of the largest layout: one 40 x 106 page with its header block,
// ruler and about 40 merged areas pasted 110 times, and 3,000 merged areas of field boxes
// drawn through the primitives.
#include "LayoutSheet.h"
#include "PrimitiveSheets.h"

#include <benchmark/benchmark.h>

using namespace wb;

namespace {

using xls::test::drawFields;
using xls::test::drawFirstPage;
using xls::test::pastePages;

void prepareSheet(LayoutSheet& layout)
{
    layout.Exl_Book = std::make_unique<Workbook>();
    xls::test::prepareLayoutSheet(layout);
}

void BM_LargestLayout(benchmark::State& state)
{
    for (auto _ : state) {
        LayoutSheet layout;
        prepareSheet(layout);
        drawFirstPage(layout);
        pastePages(layout, 110);
        drawFields(layout, 1000);
        benchmark::DoNotOptimize(layout.Exl_Book->sheet().mergedAreas().size());
    }
}

void BM_PagePastes(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        LayoutSheet layout;
        prepareSheet(layout);
        drawFirstPage(layout);
        state.ResumeTiming();
        pastePages(layout, 110);
        benchmark::DoNotOptimize(layout.Exl_Book->sheet().formatCount());
        state.PauseTiming();
        layout.Exl_Book.reset();
        state.ResumeTiming();
    }
}

void BM_FieldMerges(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        LayoutSheet layout;
        prepareSheet(layout);
        drawFirstPage(layout);
        pastePages(layout, 110);
        state.ResumeTiming();
        drawFields(layout, 1000);
        benchmark::DoNotOptimize(layout.Exl_Book->sheet().formatCount());
        state.PauseTiming();
        layout.Exl_Book.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_LargestLayout)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PagePastes)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FieldMerges)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
