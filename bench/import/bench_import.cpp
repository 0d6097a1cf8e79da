// Importing a 500-field copybook and a 500-row CSV into a layout, and exporting the CSV and the
// copybook: read, checked and put into the field grid, as the menu and `qxlayout import` do, and
// written back (the aim is under 5 ms each); reading copybooks with long REDEFINES chains, and
// refusing the largest inputs.
//   bench_import                      runs the benchmarks
//   bench_import --write-inputs DIR   writes DIR/largest.cpy, DIR/largest.csv and the long and
//                                     refused inputs below, to time the command-line tool on them
#include "Copybook.h"
#include "CopybookWriter.h"
#include "CsvLayout.h"
#include "ImportedLayout.h"
#include "QxError.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// A fixed-form copybook as a host keeps it: sequence numbers, comment lines, and 50 groups of
// ten items with Japanese inline comments, one group an OCCURS table of five, VALUE clauses, 88
// levels and a REDEFINES: 500 fields in all.
QByteArray largestCopybook()
{
    QByteArray out;
    int seq = 0;
    const auto line = [&](const QString& text) {
        out += QStringLiteral("%1%2\n").arg(seq += 100, 6, 10, QLatin1Char('0')).arg(text).toUtf8();
    };
    line(QStringLiteral("* 最大レコード検証用のコピー句"));
    line(QStringLiteral(" 01  MAX-REC."));
    const char* const pictures[] = {"PIC X(10).",
                                    "PIC 9(8).",
                                    "PIC S9(7)V99 COMP-3.",
                                    "PIC S9(4) COMP.",
                                    "PIC X(40) VALUE SPACE.",
                                    "PIC N(10).",
                                    "PIC ZZZ,ZZ9.",
                                    "PIC X.",
                                    "PIC 9(3)V9.",
                                    "PIC X(20)."};
    int fields = 0;
    for (int g = 1; fields < 500; ++g) {
        if (g == 5) {
            // 5 occurrences of 10 items
            line(QStringLiteral("     05  MEISAI OCCURS 5 TIMES INDEXED BY MX."));
            for (int i = 1; i <= 10; ++i)
                line(QStringLiteral("         10  MEISAI-%1  %2 *> 明細項目%1")
                         .arg(i, 2, 10, QLatin1Char('0'))
                         .arg(QLatin1String(pictures[i - 1])));
            fields += 50;
            continue;
        }
        line(QStringLiteral("*   グループ %1").arg(g));
        line(QStringLiteral("     05  GROUP-%1.").arg(g, 3, 10, QLatin1Char('0')));
        for (int i = 1; i <= 10 && fields < 500; ++i, ++fields) {
            line(QStringLiteral("         10  G%1-ITEM-%2 %3 *> 項目名称%1-%2")
                     .arg(g, 3, 10, QLatin1Char('0'))
                     .arg(i, 2, 10, QLatin1Char('0'))
                     .arg(QLatin1String(pictures[i - 1])));
            if (i == 8)
                line(QStringLiteral("             88  G%1-ON VALUE \"1\".")
                         .arg(g, 3, 10, QLatin1Char('0')));
        }
        if (g == 7) {
            line(QStringLiteral("     05  GROUP-007-R REDEFINES GROUP-007."));
            line(QStringLiteral("         10  G007-ALL PIC X(117)."));
        }
    }
    return out;
}

// The CSV of 500 rows, every cell filled, some cells quoted.
QByteArray largestCsv()
{
    const auto grid = doc::makeFieldGrid();
    const QStringList types = doc::typeListText().split(QLatin1Char('\t'));
    for (int r = 1; r <= doc::FieldRows; ++r) {
        grid->setCellText(r, doc::ColGroup, QStringLiteral("受注明細グループ%1").arg(r / 5));
        grid->setCellText(r, doc::ColKey, r % 7 == 1 ? QStringLiteral("1") : QStringLiteral("0"));
        grid->setCellText(r, doc::ColName,
                          r % 10 == 0 ? QStringLiteral("項目, 名称 \"%1\"").arg(r)
                                      : QStringLiteral("受注明細の項目名称その%1").arg(r));
        grid->setCellText(r, doc::ColId,
                          QStringLiteral("FIELD_%1").arg(r, 3, 10, QLatin1Char('0')));
        grid->setCellText(r, doc::ColType, types[r % types.size()]);
        grid->setCellText(r, doc::ColSize, QString::number(r % 97 + 1));
    }
    return importer::writeCsvLayout(*grid);
}

void importInto(benchmark::State& state, const std::function<importer::ImportedLayout()>& read)
{
    doc::PlainLayoutDocument document;
    for (auto _ : state)
        importer::applyLayout(read(), document);
    if (document.fieldGrid().cellText(500, doc::ColSize).isEmpty())
        state.SkipWithError("the 500th row is empty");
}

void BM_ImportCopybook500(benchmark::State& state)
{
    const QByteArray bytes = largestCopybook();
    importInto(state, [&] { return importer::Copybook::read(bytes).layout(); });
    state.counters["bytes"] = double(bytes.size());
}

void BM_ImportCopybook500Cp932(benchmark::State& state)
{
    QStringEncoder encoder("windows-31j");
    const QByteArray bytes = encoder.encode(QString::fromUtf8(largestCopybook()));
    importInto(state, [&] { return importer::Copybook::read(bytes).layout(); });
}

void BM_ImportCsv500(benchmark::State& state)
{
    const QByteArray bytes = largestCsv();
    importInto(state, [&] { return importer::readCsvLayout(bytes); });
    state.counters["bytes"] = double(bytes.size());
}

void BM_ExportCsv500(benchmark::State& state)
{
    importer::ImportedLayout layout = importer::readCsvLayout(largestCsv());
    doc::PlainLayoutDocument document;
    importer::applyLayout(layout, document);
    for (auto _ : state)
        benchmark::DoNotOptimize(importer::writeCsvLayout(document.fieldGrid()).size());
}

// A record whose item is redefined 40,000 times, and 40,000 01 records each redefining the one
// before: both once took time that grew with the square of the chain's length.
QByteArray redefinesChain(bool records)
{
    QByteArray out =
        records ? "       01  R0 PIC X.\n" : "       01  R.\n           05  A PIC X.\n";
    for (int i = 1; i <= 40000; ++i)
        out += records ? "       01  R" + QByteArray::number(i) + " REDEFINES R" +
                             QByteArray::number(i - 1) + " PIC X.\n"
                       : QByteArray("           05  B REDEFINES A PIC X.\n");
    return out;
}

void BM_ImportRedefinesChain(benchmark::State& state)
{
    const QByteArray bytes = redefinesChain(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(importer::Copybook::read(bytes).layout().rows.size());
    state.counters["bytes"] = double(bytes.size());
}

// Inputs near the 16 MB limit that are refused: a record of 1.29 M one-line items, and 15 M
// blank CSV lines before a row. Both were once read whole (1.2 GB) before the 500-row refusal;
// `/usr/bin/time -v qxlayout import` on the files --write-inputs writes gives the peak memory.
QByteArray hugeRecord()
{
    QByteArray out = ">>SOURCE FREE\n01 R.\n";
    for (int i = 0; i < 1290000; ++i)
        out += "5 A PIC X.\n";
    return out;
}

QByteArray blankCsvLines()
{
    return QByteArray(15000000, '\n') + "a,,,,,1\n";
}

void BM_RefuseHugeRecord(benchmark::State& state)
{
    const QByteArray bytes = hugeRecord();
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(importer::Copybook::read(bytes).layout().rows.size());
            state.SkipWithError("imported");
        } catch (const qx::Error&) {
        }
    }
}

void BM_RefuseBlankCsvLines(benchmark::State& state)
{
    const QByteArray bytes = blankCsvLines();
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(importer::readCsvLayout(bytes).rows.size());
            state.SkipWithError("imported");
        } catch (const qx::Error&) {
        }
    }
}

// The layout of the largest copybook written as a copybook again: groups, the OCCURS table,
// pictures from 形式 and the Japanese names as comments.
void exportCopybook(benchmark::State& state, importer::CopybookEncoding encoding)
{
    doc::PlainLayoutDocument document;
    importer::applyLayout(importer::Copybook::read(largestCopybook()).layout(), document);
    qsizetype bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = importer::writeCopybook(document, encoding).size());
    state.counters["bytes"] = double(bytes);
}

void BM_ExportCopybook500(benchmark::State& state)
{
    exportCopybook(state, importer::CopybookEncoding::Utf8);
}

void BM_ExportCopybook500Cp932(benchmark::State& state)
{
    exportCopybook(state, importer::CopybookEncoding::Cp932);
}

int writeInputs(const char* folder)
{
    const QDir dir(QString::fromLocal8Bit(folder));
    const std::pair<const char*, QByteArray> files[] = {
        {"largest.cpy", largestCopybook()},       {"largest.csv", largestCsv()},
        {"redefines.cpy", redefinesChain(false)}, {"redefines-01.cpy", redefinesChain(true)},
        {"huge-record.cpy", hugeRecord()},        {"blank-lines.csv", blankCsvLines()}};
    for (const auto& [name, bytes] : files) {
        QFile file(dir.filePath(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write into %s\n", folder);
            return 1;
        }
    }
    return 0;
}

} // namespace

BENCHMARK(BM_ImportCopybook500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCopybook500Cp932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCsv500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsv500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseHugeRecord)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RefuseBlankCsvLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportRedefinesChain)
    ->ArgName("records")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCopybook500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCopybook500Cp932)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-inputs") == 0)
        return writeInputs(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
