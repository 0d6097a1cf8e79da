// Reading, rendering and evaluating formulas: a header-value formula, and aggregates over whole
// columns of a sheet holding the 500 rows of the largest layout.
#include "Evaluate.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

const QString typical =
    QStringLiteral("=IF(R1C1>0,TEXT(SUM(R1C1:R500C1)/COUNT(R1C1:R500C1),\"#,##0.00\")&\"件\","
                   "\"なし\")");

void parse(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(fx::Formula::parse(typical));
}
BENCHMARK(parse);

void renderA1(benchmark::State& state)
{
    const fx::Formula f = fx::Formula::parse(typical);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.toA1(3, 59));
}
BENCHMARK(renderA1);

// 500 rows of numbers and texts in columns 1 and 2, read through cellsIn as a sheet model that
// keeps its cells in a sorted map would.
struct Sheet {
    std::map<std::pair<int, int>, fx::Value> cells;
    Sheet()
    {
        for (int r = 1; r <= 500; ++r) {
            cells[{r, 1}] = fx::Value::fromNumber(r);
            cells[{r, 2}] = fx::Value::fromText(QStringLiteral("項目%1").arg(r));
        }
    }
    fx::EvalContext context()
    {
        fx::EvalContext c;
        c.row = 3;
        c.column = 59;
        c.now = 46000.5;
        c.cell = [this](int r, int col) {
            const auto it = cells.find({r, col});
            return it == cells.end() ? fx::Value::empty() : it->second;
        };
        c.cellsIn = [this](int top, int left, int bottom, int right,
                           const std::function<void(int, int, const fx::Value&)>& visit) {
            for (auto it = cells.lower_bound({top, left}); it != cells.end(); ++it) {
                const auto [r, col] = it->first;
                if (r > bottom)
                    break;
                if (col >= left && col <= right)
                    visit(r, col, it->second);
            }
        };
        return c;
    }
};

void evaluateTypical(benchmark::State& state)
{
    Sheet sheet;
    const fx::EvalContext context = sheet.context();
    const fx::Formula f = fx::Formula::parse(typical);
    for (auto _ : state)
        benchmark::DoNotOptimize(fx::evaluate(f, context));
}
BENCHMARK(evaluateTypical);

void evaluateWholeColumns(benchmark::State& state)
{
    Sheet sheet;
    const fx::EvalContext context = sheet.context();
    const fx::Formula f = fx::Formula::parse(QStringLiteral("=SUM(C1)+COUNTA(C1:C2)+MAX(C1)"));
    for (auto _ : state)
        benchmark::DoNotOptimize(fx::evaluate(f, context));
}
BENCHMARK(evaluateWholeColumns);

} // namespace

BENCHMARK_MAIN();
