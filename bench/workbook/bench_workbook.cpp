// The engine under the load of the largest layout: one 40 x 106 page with its header block,
// ruler and about 40 merged areas pasted 110 times, and 3,000 merged areas of field boxes
// drawn through the primitives.
#include "LayoutSheet.h"

#include <benchmark/benchmark.h>

using namespace wb;

namespace {

void prepareSheet(LayoutSheet& layout)
{
    layout.Exl_Book = std::make_unique<Workbook>();
    Application& app = layout.Exl_Book->Application();
    app.Cells().Select();
    app.Selection().setColumnWidth(0.8);
    app.Selection().setRowHeight(13.5);
    app.Selection().Clear();
}

// The first page as the header and ruler stages draw it: 14 header boxes with 7 merged values,
// one line block with its ten ruler groups copied across, then copied twice down the page.
void drawFirstPage(LayoutSheet& layout)
{
    static const char* const pairs[7][4] = {
        {"B2:Q2", "B2", "B3:Q3", "B3"},       {"R2:AF2", "R2", "R3:AF3", "R3"},
        {"AG2:AP2", "AG2", "AG3:AP3", "AG3"}, {"AQ2:BF2", "AQ2", "AQ3:BF3", "AQ3"},
        {"BG2:BT2", "BG2", "BG3:BT3", "BG3"}, {"BU2:CH2", "BU2", "BU3:CH3", "BU3"},
        {"CI2:CR2", "CI2", "CI3:CR3", "CI3"}};
    for (const auto& p : pairs) {
        layout.Exl_Makebox(QString::fromLatin1(p[0]));
        layout.Exl_WriteData(QString::fromLatin1(p[1]), QString(), QStringLiteral("見出し"));
        layout.Exl_Makebox(QString::fromLatin1(p[2]));
        layout.Exl_WriteData(QString::fromLatin1(p[3]), QString::fromLatin1(p[2]),
                             QStringLiteral("値"));
    }
    layout.Exl_MakeBoxC(5, 2, 6, 6);
    layout.Exl_MakeBoxC(7, 2, 12, 6);
    layout.Exl_WriteDataC(2, 7, QStringLiteral("項目"));
    layout.Exl_MakeBoxC(13, 2, 13, 6);
    layout.Exl_WriteDataC(2, 13, QStringLiteral("タイプ"));
    layout.Exl_MakeBoxC(14, 2, 14, 6);
    layout.Exl_WriteDataC(2, 14, QStringLiteral("サイズ"));
    layout.Exl_MakeBoxC(7, 7, 12, 106);
    layout.Exl_MakeBoxC(13, 7, 13, 106);
    layout.Exl_MakeBoxC(14, 7, 14, 106);
    layout.Exl_MakeBoxC(5, 7, 5, 16);
    layout.Exl_MakeBoxC(6, 7, 6, 16);
    layout.Exl_CellCenter(5, 7, 5, 16);
    layout.Exl_WriteDataC(7, 5, QStringLiteral("'0"));
    for (int p = 1; p <= 10; ++p)
        layout.Exl_WriteDataC(p + 6, 6, p);

    Application& app = layout.Exl_Book->Application();
    for (int g = 1; g <= 9; ++g) {
        app.Range(app.Cells(5, 7), app.Cells(6, 16)).Select();
        app.Selection().Copy();
        app.Range(app.Cells(5, 10 * g + 7), app.Cells(6, 10 * g + 16)).Select();
        app.ActiveSheet().Paste();
        layout.Exl_WriteDataC(10 * g + 7, 5, QStringLiteral("'") + QString::number(g));
    }
    app.Range(app.Cells(5, 2), app.Cells(14, 106)).Select();
    app.Selection().Copy();
    app.Range(app.Cells(17, 2), app.Cells(26, 106)).Select();
    app.ActiveSheet().Paste();
    app.Range(app.Cells(29, 2), app.Cells(38, 106)).Select();
    app.ActiveSheet().Paste();
}

void pastePages(LayoutSheet& layout, int pastes)
{
    Application& app = layout.Exl_Book->Application();
    app.Range(app.Cells(1, 1), app.Cells(40, 106)).Select();
    app.Selection().Copy();
    for (int k = 1; k <= pastes; ++k) {
        app.Range(app.Cells(40 * k + 1, 1), app.Cells(40 * k + 40, 106)).Select();
        app.ActiveSheet().Paste();
    }
}

// Fields of 10 bytes from byte 1, each with its boundary line, name area, type and size
// cells (three merged areas), every fourth one a key field.
void drawFields(LayoutSheet& layout, int fields)
{
    for (int i = 0; i < fields; ++i) {
        const int b = 10 * i + 1;
        const int page = (b - 1) / 300;
        const int line = ((b - 1) % 300) / 100;
        const int cb = (b - 1) % 100 + 7;
        const int ce = cb + 9;
        const int t = 40 * page + 12 * line + 5;
        layout.Exl_MakeLineC(ce, t + 2, ce, t + 9);
        layout.Exl_MakeRect(cb, t + 3, ce, t + 7);
        layout.Exl_WriteDataC(ce, t + 7, QStringLiteral("項目名"));
        if (i % 4 == 0)
            layout.Exl_PaintColor(t + 7, ce, t + 9, ce);
        layout.Exl_CellCenter(t + 8, cb, t + 8, ce);
        layout.Exl_WriteDataC(ce, t + 8, QStringLiteral("X"));
        layout.Exl_CellCenter(t + 9, cb, t + 9, ce);
        layout.Exl_WriteDataC(ce, t + 9, QStringLiteral("10"));
    }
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
