// The viewer's headless parts over files whose records are lines, against the decoder's own
// RecordSplitter and RecordDecoder read record by record: the index of line starts, and the
// passes (the fault count, find, the CSV export) over lines and over fixed-length records.
#include "LineIndex.h"
#include "MappedFile.h"
#include "RecordScans.h"
#include "RecordSplitter.h"

#include "DerivedRepresentation.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using repr::RecordSeparator;

constexpr qint64 Long = qint64(70) << 10; // past the index's 64 KiB between kept starts
constexpr qint64 Huge = qint64(3) << 19;  // past the passes' 1 MiB block
constexpr qint64 FieldsLength = 23;       // of someFields()
constexpr qint64 FieldsLengthOfGood = FieldsLength;

class Files : public testing::Test {
protected:
    QTemporaryDir dir;
    std::vector<std::unique_ptr<data::MappedFile>> mapped;

    const data::MappedFile& map(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QString::number(mapped.size()) + QStringLiteral(".dat"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(bytes), bytes.size());
        f.close();
        auto file = std::make_unique<data::MappedFile>();
        EXPECT_TRUE(file->open(path)) << file->errorString().toStdString();
        mapped.push_back(std::move(file));
        return *mapped.back();
    }
};

std::shared_ptr<data::LineIndex> indexOf(const data::MappedFile& file)
{
    auto index = std::make_shared<data::LineIndex>();
    std::atomic<bool> cancel{false};
    std::atomic<qint64> done{0};
    index->build(file, cancel, done);
    EXPECT_TRUE(index->complete());
    EXPECT_EQ(done.load(), file.size());
    return index;
}

std::vector<rec::RecordSpan> splitterLines(const QByteArray& bytes, qint64 length, bool crlf)
{
    rec::RecordSplitter splitter(bytes.constData(), bytes.size(), length,
                                 crlf ? RecordSeparator::CrLf : RecordSeparator::Lf);
    std::vector<rec::RecordSpan> lines;
    rec::RecordSpan span;
    while (splitter.next(span))
        lines.push_back(span);
    return lines;
}

// A record of someFields() that reads without a fault, of a few values.
QByteArray goodRecord(std::mt19937& random)
{
    std::uniform_int_distribution<int> digit(0, 3);
    QByteArray r("ABCD00000\x00\x12\x3C\x00\x10"
                 "202601311",
                 int(FieldsLengthOfGood));
    r[3] = char('A' + digit(random));
    r[8] = char('0' + digit(random));
    r[11] = char(0x3C + digit(random) % 2); // C or D: plus or minus
    return r;
}

// Lines of random lengths and endings: most of a record's length, some empty, short, long
// (past 64 KiB) or huge (past 1 MiB), a few ended by CR LF, some CRs inside; good records and
// bytes that read as bad values.
QByteArray randomLines(std::mt19937& random, int count, qint64 length, bool withLongOnes)
{
    static const char alphabet[] = "0123456789 -+ABCxyz\x0c\x1c\x9f\x12\x34\r";
    std::uniform_int_distribution<int> pick(0, int(sizeof alphabet) - 2);
    std::uniform_int_distribution<int> kind(0, 99);
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const int k = kind(random);
        qint64 size = length;
        if (k < 5)
            size = 0;
        else if (k < 12)
            size = length / 2;
        else if (k < 17)
            size = length + 3;
        else if (withLongOnes && k == 17)
            size = Long + i;
        else if (withLongOnes && k == 18 && i % 7 == 0)
            size = Huge;
        if (k >= 30 && size == length && length == FieldsLengthOfGood)
            bytes += goodRecord(random);
        else
            for (qint64 b = 0; b < size; ++b)
                bytes += alphabet[pick(random)];
        bytes += kind(random) < 30 ? "\r\n" : "\n";
    }
    return bytes;
}

std::vector<rec::Field> someFields()
{
    const auto form = [](const char* text) { return repr::parse(QString::fromLatin1(text)).value; };
    return {{QStringLiteral("CODE"), 0, form("X(4)")},
            {QStringLiteral("QTY"), 4, form("S9(5)")},
            {QStringLiteral("AMOUNT"), 9, form("S9(5) COMP-3")},
            {QStringLiteral("COUNT"), 12, form("9(4) COMP")},
            {QStringLiteral("DATE"), 14, repr::derive(u"Date", 8)},
            {QStringLiteral("FLAG"), 22, repr::derive(u"Boolen", 1)}};
}

data::ScanSource linesSource(const data::MappedFile& file, bool crlf)
{
    data::ScanSource source;
    source.file = &file;
    source.fields = someFields();
    source.settings.separator = crlf ? RecordSeparator::CrLf : RecordSeparator::Lf;
    source.geometry = data::RecordGeometry::ofLines(indexOf(file), FieldsLength, crlf);
    return source;
}

// The records with a fault as the decoder reads them one by one.
std::vector<qint64> decoderFaults(const std::vector<rec::RecordSpan>& records, qint64 length,
                                  bool lines)
{
    rec::RecordDecoder decoder(someFields(), {});
    std::vector<rec::FieldFault> faults;
    std::vector<qint64> faulty;
    for (const rec::RecordSpan& r : records)
        if ((lines && r.size != length) || !decoder.check(r.bytes, r.size, faults))
            faulty.push_back(r.number - 1);
    return faulty;
}

std::vector<qint64> members(const data::RecordSet& set)
{
    std::vector<qint64> records;
    for (qint64 i = 0; i < set.size(); ++i)
        records.push_back(set.at(i));
    return records;
}

TEST_F(Files, TheLineIndexFindsTheLinesTheSplitterFinds)
{
    std::mt19937 random(26);
    const QByteArray cases[] = {
        "",
        "\n",
        "\n\n",
        "abc",
        "abc\n",
        "abc\r\n",
        "a\r\nbc\n\r\n\rd\r",
        QByteArray(Huge, 'x'), // one line, no LF
        QByteArray(Long, 'y') + "\r\n" + QByteArray(Huge, 'z') + "\nq",
        randomLines(random, 3000, 18, false), // many kept starts, every 256 lines
        randomLines(random, 300, 100, true),
    };
    for (const QByteArray& bytes : cases) {
        const data::MappedFile& file = map(bytes);
        const std::shared_ptr<data::LineIndex> index = indexOf(file);
        for (const bool crlf : {false, true}) {
            SCOPED_TRACE(testing::Message() << bytes.size() << " bytes, crlf " << crlf);
            const std::vector<rec::RecordSpan> lines = splitterLines(bytes, 18, crlf);
            ASSERT_EQ(index->lines(), qint64(lines.size()));
            for (const rec::RecordSpan& line : lines) {
                const data::LineSpan span = index->line(file, line.number - 1, crlf);
                ASSERT_TRUE(span.found) << "line " << line.number;
                ASSERT_EQ(span.offset, line.offset) << "line " << line.number;
                ASSERT_EQ(span.size, line.size) << "line " << line.number;
            }
            EXPECT_FALSE(index->line(file, qint64(lines.size()), crlf).found);
            EXPECT_FALSE(index->line(file, -1, crlf).found);
        }
    }
}

TEST_F(Files, ALineTheFileNoLongerHoldsIsNotFound)
{
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += QByteArray::number(i).rightJustified(17, '0') + '\n';
    const data::MappedFile& file = map(bytes);
    const std::shared_ptr<data::LineIndex> index = indexOf(file);
    ASSERT_TRUE(QFile::resize(file.path(), 18 * 500 + 5));
    EXPECT_TRUE(index->line(file, 499, false).found);
    EXPECT_FALSE(index->line(file, 500, false).found); // cut in the middle
    EXPECT_FALSE(index->line(file, 999, false).found);
}

// The fault count over lines and over fixed-length records: the same records as the decoder
// finds faulty, whatever order the fields' checks take and whatever bytes repeat.
TEST_F(Files, TheFaultCountAgreesWithTheDecoder)
{
    std::mt19937 random(7);
    for (const bool crlf : {false, true}) {
        const QByteArray bytes = randomLines(random, 4000, FieldsLength, true);
        const data::MappedFile& file = map(bytes);
        const data::ScanSource source = linesSource(file, crlf);
        data::ScanControl control;
        const data::RecordSet found = data::faultyRecords(source, control);
        const std::vector<rec::RecordSpan> lines = splitterLines(bytes, FieldsLength, crlf);
        EXPECT_EQ(members(found), decoderFaults(lines, FieldsLength, true)) << "crlf " << crlf;
        EXPECT_EQ(control.records, qint64(lines.size()));
        EXPECT_EQ(control.done.load(), bytes.size());
        EXPECT_GT(found.size(), 100);
        EXPECT_LT(found.size(), qint64(lines.size()) - 100);
    }
    // The same bytes as fixed-length records, a partial one at the end.
    const QByteArray bytes = randomLines(random, 4000, FieldsLength, false).replace('\n', "");
    const data::MappedFile& file = map(bytes);
    data::ScanSource source;
    source.file = &file;
    source.fields = someFields();
    source.geometry = data::RecordGeometry::of(file.size(), FieldsLength);
    data::ScanControl control;
    const data::RecordSet found = data::faultyRecords(source, control);
    std::vector<rec::RecordSpan> records;
    rec::RecordSplitter splitter(bytes.constData(), bytes.size(), FieldsLength,
                                 RecordSeparator::None);
    for (rec::RecordSpan r; splitter.next(r);)
        records.push_back(r);
    EXPECT_EQ(members(found), decoderFaults(records, FieldsLength, false));
}

// A field of no bytes the decoder cannot read is a fault every time, the first time too (no
// bytes are the same as none checked before).
TEST(FaultCheck, AFieldOfNoBytesIsChecked)
{
    repr::Representation none;
    none.kind = repr::Kind::Packed; // a packed field has at least one byte
    none.size = 0;
    const std::vector<rec::Field> fields = {{QStringLiteral("A"), 0, repr::derive(u"Text", 4)},
                                            {QStringLiteral("B"), 2, none}};
    rec::RecordDecoder decoder(fields, {});
    std::vector<rec::FieldFault> faults;
    ASSERT_FALSE(decoder.check("ABCD", 4, faults));
    data::FaultCheck check(fields, {});
    EXPECT_TRUE(check.faulty("ABCD", 4));
    EXPECT_TRUE(check.faulty("ABCD", 4));
}

TEST_F(Files, FindGoesOnFromARecordAndRoundOverLines)
{
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i) {
        if (i == 123) // record 123 is a long line; the record of code i is record i + 1 after it
            bytes += QByteArray(Huge, '-') + '\n';
        bytes += QByteArray::number(i).rightJustified(4, '0') + "00012" +
                 QByteArray(FieldsLength - 9, ' ') + (i % 3 == 0 ? "\r\n" : "\n");
    }
    const data::MappedFile& file = map(bytes);
    const data::ScanSource source = linesSource(file, true);
    const struct {
        const char* text;
        int field;
        qint64 from, row;
    } cases[] = {
        {"4711", 0, 0, 4712},     {"4711", 0, 4713, 4712}, // round past the end
        {"4711", -1, 4712, 4712}, {"12", 1, 2000, 2000},   // QTY reads 00012 as 12
        {"4711", 1, 0, -1},       {"----", 0, 10, 123},    // the long line's first bytes
    };
    for (const auto& c : cases) {
        data::ScanControl control;
        EXPECT_EQ(data::findRow(source, QString::fromLatin1(c.text), c.field, c.from, control),
                  c.row)
            << c.text << " from " << c.from;
    }
}

// The export over the lines shown: a line of another length says so in 不正.
TEST_F(Files, TheExportOfShownLinesNamesTheirLength)
{
    const QByteArray good("00034\x00\x12\x3C\x00\x10"
                          "202601311",
                          FieldsLength - 4);
    const QByteArray bytes =
        "ABCD" + good + '\n' + "SHORT\n" + "\n" + "WXYZ" + good + "+LONG"; // no LF at the end
    const data::MappedFile& file = map(bytes);
    data::ScanSource source = linesSource(file, false);
    data::ScanControl count;
    source.shown = std::make_shared<const data::RecordSet>(data::faultyRecords(source, count));
    ASSERT_EQ(members(*source.shown), (std::vector<qint64>{1, 2, 3}));
    data::ScanControl control;
    QString error;
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    QStringList heads;
    for (const rec::Field& f : source.fields)
        heads << f.name;
    ASSERT_TRUE(data::exportCsv(source, heads, out, control, &error)) << error.toStdString();
    EXPECT_EQ(control.records, 3);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = f.readAll().split('\n');
    ASSERT_EQ(rows.size(), 5); // the head, three records and the end
    EXPECT_TRUE(rows[1].startsWith("SHOR,"));
    EXPECT_TRUE(rows[1].contains("レコードの長さは 5 バイトです（レコードは 23 バイト）"));
    EXPECT_TRUE(rows[2].contains("レコードの長さは 0 バイトです（レコードは 23 バイト）"));
    EXPECT_TRUE(rows[3].startsWith("WXYZ,34,"));
    EXPECT_TRUE(rows[3].contains("レコードの長さは 28 バイトです（レコードは 23 バイト）"));
}

// Lines longer than the block a pass reads are counted on to their end: a CR LF split between
// two reads, and one inside a read, give the length the splitter gives.
TEST_F(Files, LongLinesEndWhereTheSplitterSays)
{
    constexpr qint64 Block = qint64(1) << 20;
    const QByteArray bytes = QByteArray(Block - 1, 'x') + "\r\n" + // CR the first read's last byte
                             "ABCD\n" + QByteArray(Huge, 'y') + "\r\n" + QByteArray(Long, 'z');
    const data::MappedFile& file = map(bytes);
    for (const bool crlf : {false, true}) {
        const data::ScanSource source = linesSource(file, crlf);
        data::ScanControl control;
        QString error;
        const QString out = dir.filePath(QStringLiteral("long.csv"));
        ASSERT_TRUE(data::exportCsv(source, {}, out, control, &error)) << error.toStdString();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> rows = f.readAll().split('\n');
        const std::vector<rec::RecordSpan> lines = splitterLines(bytes, FieldsLength, crlf);
        ASSERT_EQ(rows.size(), qsizetype(lines.size()) + 2);
        for (const rec::RecordSpan& line : lines)
            EXPECT_TRUE(rows[line.number].contains(
                QStringLiteral("レコードの長さは %1 バイトです").arg(line.size).toUtf8()))
                << "line " << line.number << ", crlf " << crlf;
    }
}

} // namespace
