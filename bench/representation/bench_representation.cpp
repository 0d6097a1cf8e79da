// Checking the 形式 of 500 field rows as the grid's status line does after an edit: each text
// parsed and its bytes compared with サイズ (the aim is 1 ms for all 500), and the same for 500
// empty 形式 cells, which derive their representation from タイプ and サイズ.
#include "DerivedRepresentation.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Row {
    QString form;
    QString type;
    qint64 size;
};

std::vector<Row> rows(bool empty)
{
    const Row kinds[] = {
        {QStringLiteral("PIC X(10)"), QStringLiteral("Text"), 10},
        {QStringLiteral("9(8)"), QStringLiteral("Date"), 8},
        {QStringLiteral("S9(9)V99 COMP-3"), QStringLiteral("Double"), 6},
        {QStringLiteral("S9(4) COMP"), QStringLiteral("Integer"), 2},
        {QStringLiteral("PIC S9(7) SIGN LEADING SEPARATE"), QStringLiteral("Long"), 8},
        {QStringLiteral("N(10)"), QStringLiteral("Text"), 20},
        {QStringLiteral("ZZZ,ZZ9.99-"), QStringLiteral("Double"), 11},
        {QStringLiteral("COMP-2"), QStringLiteral("Double"), 8},
        {QStringLiteral("9(18) COMP-5"), QStringLiteral("Long"), 8},
        {QStringLiteral("pic x(20)."), QStringLiteral("Memo"), 20},
    };
    std::vector<Row> out;
    for (int i = 0; i < 500; ++i) {
        Row r = kinds[i % 10];
        if (empty)
            r.form.clear();
        out.push_back(r);
    }
    return out;
}

void check(benchmark::State& state, bool empty)
{
    const std::vector<Row> table = rows(empty);
    for (auto _ : state) {
        int ok = 0;
        for (size_t i = 0; i < table.size(); ++i)
            ok += repr::checkField(int(i + 1), table[i].form, table[i].type, table[i].size).ok();
        benchmark::DoNotOptimize(ok);
    }
}

BENCHMARK_CAPTURE(check, rows500_written, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(check, rows500_derived, true)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
