// Decoding records of 100 bytes in IBM-930 with twelve fields (X, N, 9, signed zoned with
// decimals, three COMP-3, COMP, COMP-5, COMP-2, a date, a mixed text), on one core, in MB/s of
// records: to value texts, to value texts joined into CSV lines, and checking alone. The aims
// for the whole `dump` are 300 MB/s to CSV and 1 GB/s for --check.
#include "Converter.h"
#include "DerivedRepresentation.h"
#include "RecordDecoder.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRecords = 10000;

std::vector<rec::Field> layout()
{
    const char* const forms[] = {"X(20)",
                                 "N(5)",
                                 "9(6)",
                                 "S9(7)V99",
                                 "S9(9)V99 COMP-3",
                                 "S9(5) COMP-3",
                                 "9(7) COMP-3",
                                 "S9(9) COMP",
                                 "S9(4) COMP-5",
                                 "COMP-2",
                                 "",
                                 "X(20)"};
    std::vector<rec::Field> fields;
    qint64 offset = 0;
    for (const char* form : forms) {
        const repr::Representation r =
            *form ? repr::parse(QString::fromLatin1(form)).value : repr::derive(u"Date", 8);
        fields.push_back({QString(), offset, r});
        offset += r.size;
    }
    return fields;
}

QByteArray records()
{
    cp::Converter c(cp::CodePage::Ibm930);
    QByteArray one = c.encode(u"ORDER 0001 TOKYO    ");    // X(20)
    one += c.encode(u"受注番号東").mid(1, 10);             // N(5), no shift codes
    one += c.encode(u"012345");                            // 9(6)
    one += c.encode(u"000123456").chopped(1) + char(0xD6); // S9(7)V99, -1234.56
    one += QByteArray::fromHex("00123456789c");            // COMP-3
    one += QByteArray::fromHex("12345d");
    one += QByteArray::fromHex("0123456f");
    one += QByteArray::fromHex("000003e8");          // COMP
    one += QByteArray::fromHex("0102");              // COMP-5
    one += QByteArray::fromHex("4110000000000000");  // COMP-2, IBM hex 1
    one += c.encode(u"20260131");                    // Date
    one += c.encode(u"AB東京都千代田区XY").left(20); // mixed text
    one.resize(100, '\x40');
    return one.repeated(kRecords);
}

void appendCsv(std::string& line, std::string_view value)
{
    bool quote = false;
    for (char ch : value)
        quote |= ch == ',' || ch == '"' || ch == '\r' || ch == '\n';
    if (!quote) {
        line.append(value);
        return;
    }
    line += '"';
    for (char ch : value) {
        if (ch == '"')
            line += '"';
        line += ch;
    }
    line += '"';
}

void decode(benchmark::State& state, int mode)
{
    repr::DataSettings settings;
    settings.codePage = cp::CodePage::Ibm930;
    rec::RecordDecoder decoder(layout(), settings);
    const QByteArray data = records();
    rec::DecodedRecord out;
    std::vector<rec::FieldFault> faults;
    std::string csv;
    decoder.decode(data.constData(), 100, out);
    if (!out.faults.empty())
        state.SkipWithError(out.faults[0].reason.toStdString().c_str());
    for (auto _ : state) {
        for (int r = 0; r < kRecords; ++r) {
            const char* record = data.constData() + qsizetype(r) * 100;
            if (mode == 2) {
                benchmark::DoNotOptimize(decoder.check(record, 100, faults));
                continue;
            }
            decoder.decode(record, 100, out);
            if (mode == 1) {
                csv.clear();
                for (size_t f = 0; f < out.values.size(); ++f) {
                    if (f)
                        csv += ',';
                    appendCsv(csv, out.value(f));
                }
                csv += "\r\n";
                benchmark::DoNotOptimize(csv.data());
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * qint64(data.size()));
}

BENCHMARK_CAPTURE(decode, values, 0);
BENCHMARK_CAPTURE(decode, csv_lines, 1);
BENCHMARK_CAPTURE(decode, check_only, 2);

} // namespace

BENCHMARK_MAIN();
