// Decoding fields of 100 bytes, one field a call with a fresh converter state as the record
// decoder reads them, in MB/s: single-byte EBCDIC (a table), ASCII text in Shift_JIS (the
// table again), Japanese Shift_JIS text and mixed IBM-930 text (both through ICU).
#include "Converter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kFieldSize = 100;
constexpr int kFields = 1000;

QByteArray fields(cp::CodePage page, const QString& pattern)
{
    cp::Converter c(page);
    QByteArray one = c.encode(pattern);
    while (one.size() < kFieldSize)
        one += c.encode(pattern);
    one.truncate(kFieldSize);
    if (page == cp::CodePage::Ibm930 && pattern.front().unicode() >= 0x80) {
        // Whole double-byte runs: a shift-out, 49 characters, a shift-in.
        one = QByteArray(1, cp::ShiftOut);
        const QByteArray kanji = c.encode(QStringLiteral("受")).mid(1, 2);
        while (one.size() < kFieldSize - 1)
            one += kanji;
        one.truncate(kFieldSize - 1);
        one += cp::ShiftIn;
    }
    return one.repeated(kFields);
}

void decode(benchmark::State& state, cp::CodePage page, const QString& pattern, bool check)
{
    cp::Converter c(page);
    const QByteArray data = fields(page, pattern);
    QString text;
    std::vector<cp::Problem> problems;
    for (auto _ : state) {
        for (int f = 0; f < kFields; ++f) {
            const char* field = data.constData() + f * kFieldSize;
            if (check)
                benchmark::DoNotOptimize(c.check(field, kFieldSize, problems));
            else
                benchmark::DoNotOptimize(c.decode(field, kFieldSize, text, problems));
        }
    }
    state.SetBytesProcessed(state.iterations() * qint64(data.size()));
}

const QString kLatin = QStringLiteral("ORDER-0001 TOKYO SHIPPING ");
const QString kJapanese = QStringLiteral("受注番号東京都千代田区");

BENCHMARK_CAPTURE(decode, ibm037_text, cp::CodePage::Ibm037, kLatin, false);
BENCHMARK_CAPTURE(decode, ibm037_check, cp::CodePage::Ibm037, kLatin, true);
BENCHMARK_CAPTURE(decode, sjis_ascii_text, cp::CodePage::ShiftJis, kLatin, false);
BENCHMARK_CAPTURE(decode, sjis_japanese_text, cp::CodePage::ShiftJis, kJapanese, false);
BENCHMARK_CAPTURE(decode, sjis_japanese_check, cp::CodePage::ShiftJis, kJapanese, true);
BENCHMARK_CAPTURE(decode, ibm930_mixed_text, cp::CodePage::Ibm930, kJapanese, false);
BENCHMARK_CAPTURE(decode, ibm930_mixed_check, cp::CodePage::Ibm930, kJapanese, true);
BENCHMARK_CAPTURE(decode, ibm930_single_byte_text, cp::CodePage::Ibm930, kLatin, false);

} // namespace

BENCHMARK_MAIN();
