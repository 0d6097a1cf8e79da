// The record decoder against GnuCOBOL: a COBOL program compiled by `cobc -std=ibm` writes
// records with known values for every usage; we decode the file and must read back exactly the
// values it was given. Once with GnuCOBOL's own zoned signs (a UTF-8 file), then with IBM's
// (-fsign=EBCDIC) and the character and zoned fields turned into IBM-037 and IBM-930 by uconv,
// as a host would hold them. (PIC N is left out: GnuCOBOL 3.1 stores it as cut UTF-8.)
#include "RecordDecoder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Item {
    const char* name;
    const char* form;      // the PICTURE and USAGE, as in the copybook and our 形式
    bool text;             // character data (converted to EBCDIC in the host variant)
    bool zoned;            // zoned decimal (converted too: its digits and zones become EBCDIC)
    bool floating;         // compared as a number
    bool japanese = false; // left out in a code page without Japanese
};

const Item kItems[] = {
    {"F-X", "X(6)", true, false, false},
    {"F-J", "X(20)", true, false, false, true},
    {"F-Z", "S9(5)V99", false, true, false},
    {"F-ZL", "S9(3) SIGN LEADING", false, true, false},
    {"F-ZTS", "S9(4) SIGN TRAILING SEPARATE", false, true, false},
    {"F-ZLS", "S9(3) SIGN LEADING SEPARATE", false, true, false},
    {"F-U", "9(5)", false, true, false},
    {"F-P", "S9(7)V99 COMP-3", false, false, false},
    {"F-PU", "9(5) COMP-3", false, false, false},
    {"F-B", "S9(4) COMP", false, false, false},
    {"F-BU", "9(9) COMP", false, false, false},
    {"F-BL", "S9(18) COMP", false, false, false},
    {"F-B5", "S9(4) COMP-5", false, false, false},
    {"F-B59", "S9(9)V99 COMP-5", false, false, false},
    {"F-C1", "COMP-1", false, false, true},
    {"F-C2", "COMP-2", false, false, true},
};

// The values of each record, a literal an item: as the program MOVEs them, and as we read them
// back (the same text, but for the character field's quotes).
const std::vector<std::vector<const char*>> kRecords = {
    {"\"HELLO\"", "\"東京都 ABC\"", "-123.45", "-12", "-7", "123", "42", "-1234567.89", "12345",
     "-2", "123456789", "-123456789012345678", "258", "-7000000.25", "1.5", "-0.25"},
    {"\"ABC\"", "\"受注ファイル\"", "99999.99", "999", "9999", "-999", "0", "0", "99999", "9999",
     "999999999", "999999999999999999", "-9999", "999999999.99", "-1024", "3.14159265358979"},
    {"\"Z 9 Z\"", "\"X\"", "-0.01", "-1", "0", "-1", "1", "-0.01", "1", "-1", "1", "-1", "-1",
     "-0.01", "0.1", "0.0000000001"},
};

QString program()
{
    QString p = QStringLiteral("       IDENTIFICATION DIVISION.\n"
                               "       PROGRAM-ID. WRITER.\n"
                               "       ENVIRONMENT DIVISION.\n"
                               "       INPUT-OUTPUT SECTION.\n"
                               "       FILE-CONTROL.\n"
                               "           SELECT OUT-FILE ASSIGN TO \"records.dat\"\n"
                               "               ORGANIZATION IS SEQUENTIAL.\n"
                               "       DATA DIVISION.\n"
                               "       FILE SECTION.\n"
                               "       FD  OUT-FILE.\n"
                               "       01  REC.\n");
    for (const Item& item : kItems) {
        const QString form = QString::fromLatin1(item.form);
        const bool bare = form.startsWith(QLatin1String("COMP-"));
        p += QStringLiteral("           05  %1 %2%3.\n")
                 .arg(QLatin1String(item.name), bare ? QString() : QStringLiteral("PIC "), form);
    }
    p += QStringLiteral("       PROCEDURE DIVISION.\n"
                        "           OPEN OUTPUT OUT-FILE\n");
    for (const auto& values : kRecords) {
        for (size_t i = 0; i < std::size(kItems); ++i)
            p += QStringLiteral("           MOVE %1 TO %2\n")
                     .arg(QString::fromUtf8(values[i]), QLatin1String(kItems[i].name));
        p += QStringLiteral("           WRITE REC\n");
    }
    return p + QStringLiteral("           CLOSE OUT-FILE\n           GOBACK.\n");
}

std::vector<rec::Field> fields()
{
    std::vector<rec::Field> out;
    qint64 offset = 0;
    for (const Item& item : kItems) {
        const repr::ParseResult r = repr::parse(QString::fromLatin1(item.form));
        EXPECT_TRUE(r.ok) << item.form;
        out.push_back({QLatin1String(item.name), offset, r.value});
        offset += r.value.size;
    }
    return out;
}

// Compiles a COBOL program with `cobc -x -std=ibm` and the extra options and runs it in a
// folder of its own that holds `input` as in.dat; gives what it printed and the file `output`
// it wrote.
struct Run {
    QByteArray printed;
    QByteArray written;
};

Run compileAndRun(const QString& program, const QStringList& options, const QByteArray& input,
                  const QString& output)
{
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(QStringLiteral("program.cob"), program.toUtf8());
    write(QStringLiteral("in.dat"), input);
    QProcess cobc;
    cobc.setWorkingDirectory(dir.path());
    cobc.start(QStringLiteral("cobc"), QStringList{QStringLiteral("-x"), QStringLiteral("-std=ibm")}
                                           << options << QStringLiteral("-o")
                                           << QStringLiteral("program")
                                           << QStringLiteral("program.cob"));
    if (!cobc.waitForFinished(120000) || cobc.exitCode() != 0) {
        ADD_FAILURE() << "cobc: " << cobc.readAllStandardError().toStdString();
        return {};
    }
    QProcess run;
    run.setWorkingDirectory(dir.path());
    run.start(dir.filePath(QStringLiteral("program")), {});
    EXPECT_TRUE(run.waitForFinished(60000));
    Run result{run.readAllStandardOutput(), {}};
    if (!output.isEmpty()) {
        QFile file(dir.filePath(output));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << output.toStdString();
        result.written = file.readAll();
    }
    return result;
}

QByteArray writtenRecords(const QStringList& options)
{
    return compileAndRun(program(), options, {}, QStringLiteral("records.dat")).written;
}

// A field's bytes in a host code page by uconv: characters from UTF-8 (the program's source),
// trailing blanks left out and the host's blanks (0x40) put back to the field's length; zoned
// digits and signs from ASCII, which turns GnuCOBOL's -fsign=EBCDIC letters into IBM's zones.
QByteArray toHost(const QByteArray& bytes, const char* icuName, bool text)
{
    QByteArray content = bytes;
    while (text && content.endsWith(' '))
        content.chop(1);
    QProcess uconv;
    uconv.start(QStringLiteral("uconv"),
                {QStringLiteral("-f"), text ? QStringLiteral("UTF-8") : QStringLiteral("US-ASCII"),
                 QStringLiteral("-t"), QLatin1String(icuName)});
    uconv.write(content);
    uconv.closeWriteChannel();
    uconv.waitForFinished(30000);
    QByteArray out = uconv.readAllStandardOutput();
    if (out.size() < bytes.size())
        out.append(bytes.size() - out.size(), '\x40');
    return out;
}

// The literal's text; a character field's value is that text and then blanks.
std::string expectedText(const char* literal, const Item& item, const std::string& ours)
{
    std::string v = literal;
    if (!item.text)
        return v;
    v = v.substr(1, v.size() - 2);
    if (ours.size() >= v.size() && ours.compare(0, v.size(), v) == 0 &&
        ours.find_first_not_of(' ', v.size()) == std::string::npos)
        return ours;
    return v;
}

void compareAll(const QByteArray& data, const repr::DataSettings& settings, bool japanese = true)
{
    rec::RecordDecoder decoder(fields(), settings);
    const qint64 length = decoder.fieldsLength();
    ASSERT_EQ(data.size(), length * qint64(kRecords.size()));
    rec::DecodedRecord out;
    for (size_t r = 0; r < kRecords.size(); ++r) {
        decoder.decode(data.constData() + r * length, length, out);
        for (const rec::FieldFault& f : out.faults)
            if (japanese || !kItems[f.field].japanese)
                ADD_FAILURE() << "record " << r + 1 << " " << kItems[f.field].name << ": "
                              << f.reason.toStdString();
        for (size_t i = 0; i < std::size(kItems); ++i) {
            if (kItems[i].japanese && !japanese)
                continue;
            const std::string ours(out.value(i));
            const std::string theirs = expectedText(kRecords[r][i], kItems[i], ours);
            if (kItems[i].floating) {
                const double want = std::stod(theirs);
                EXPECT_NEAR(std::stod(ours), want, std::fabs(want) * 1e-6)
                    << "record " << r + 1 << " " << kItems[i].name;
            } else {
                EXPECT_EQ(ours, theirs) << "record " << r + 1 << " " << kItems[i].name;
            }
        }
    }
}

TEST(RecordCobc, GnuCobolsOwnSignsReadBackEveryValue)
{
    repr::DataSettings pc;
    pc.codePage = cp::CodePage::Utf8;
    compareAll(writtenRecords({}), pc);
}

// The file of -fsign=EBCDIC with its character and zoned fields in a host code page, as a host
// holds them; the binary and floating-point fields stay as GnuCOBOL wrote them on this machine.
void compareInHostCodePage(cp::CodePage page, bool japanese)
{
    QByteArray data = writtenRecords({QStringLiteral("-fsign=EBCDIC")});
    const std::vector<rec::Field> layout = fields();
    const qint64 length = layout.back().offset + layout.back().representation.size;
    for (qint64 r = 0; r + length <= data.size(); r += length)
        for (size_t i = 0; i < layout.size(); ++i) {
            if (!kItems[i].text && !kItems[i].zoned)
                continue;
            const qint64 at = r + layout[i].offset, n = layout[i].representation.size;
            const QByteArray converted =
                toHost(data.mid(at, n), cp::codePageInfo(page).icuName, kItems[i].text);
            ASSERT_EQ(converted.size(), n) << kItems[i].name;
            data.replace(at, n, converted);
        }
    repr::DataSettings host;
    host.codePage = page;
    host.byteOrder = repr::ByteOrder::Little;
    host.floatFormat = repr::FloatFormat::Ieee;
    compareAll(data, host, japanese);
}

TEST(RecordCobc, IbmSignsAndIbm037CharactersReadBackEveryValue)
{
    compareInHostCodePage(cp::CodePage::Ibm037, false);
}

TEST(RecordCobc, IbmSignsAndIbm930CharactersReadBackEveryValue)
{
    compareInHostCodePage(cp::CodePage::Ibm930, true);
}

// Which numeric fields are faults, as a COBOL program decides with IS NUMERIC: the reader
// prints Y or N for each field of each record, and our faults must be its Ns.
struct NumericItem {
    const char* name;
    const char* form;
};

const NumericItem kNumeric[] = {
    {"F-Z", "S9(3)"},        {"F-U", "9(3)"},         {"F-ZL", "S9(3) SIGN LEADING"},
    {"F-P", "S9(3) COMP-3"}, {"F-PU", "9(3) COMP-3"},
};

QString readerProgram()
{
    QString p = QStringLiteral("       IDENTIFICATION DIVISION.\n"
                               "       PROGRAM-ID. READER.\n"
                               "       ENVIRONMENT DIVISION.\n"
                               "       INPUT-OUTPUT SECTION.\n"
                               "       FILE-CONTROL.\n"
                               "           SELECT IN-FILE ASSIGN TO \"in.dat\"\n"
                               "               ORGANIZATION IS SEQUENTIAL.\n"
                               "       DATA DIVISION.\n"
                               "       FILE SECTION.\n"
                               "       FD  IN-FILE.\n"
                               "       01  REC.\n");
    for (const NumericItem& item : kNumeric)
        p += QStringLiteral("           05  %1 PIC %2.\n")
                 .arg(QLatin1String(item.name), QLatin1String(item.form));
    p += QStringLiteral("       WORKING-STORAGE SECTION.\n"
                        "       01  AT-END PIC X VALUE \"N\".\n"
                        "       PROCEDURE DIVISION.\n"
                        "           OPEN INPUT IN-FILE\n"
                        "           PERFORM UNTIL AT-END = \"Y\"\n"
                        "             READ IN-FILE AT END MOVE \"Y\" TO AT-END\n"
                        "             NOT AT END\n");
    for (const NumericItem& item : kNumeric)
        p += QStringLiteral("               IF %1 IS NUMERIC DISPLAY \"Y\" WITH NO ADVANCING\n"
                            "               ELSE DISPLAY \"N\" WITH NO ADVANCING END-IF\n")
                 .arg(QLatin1String(item.name));
    p += QStringLiteral("               DISPLAY \" \"\n"
                        "             END-READ\n"
                        "           END-PERFORM\n"
                        "           CLOSE IN-FILE\n"
                        "           GOBACK.\n");
    return p;
}

// Good bytes and every kind of bad zoned and packed byte, a record each field.
const char* const kNumericRecords[] = {
    "12u"
    "123"
    "p12"
    "\x12\x3c"
    "\x12\x3f", // all good (ASCII signs)
    "12A"
    "12p"
    "A12"
    "\x12\x3a"
    "\x12\x3d", // a letter, a sign on unsigned, sign A, D unsigned
    "12}"
    "1 3"
    "}12"
    "\x1a\x3c"
    "\x12\x3c", // IBM's zone, a blank, a digit nibble A, C unsigned
    " 12"
    "12{"
    "12 "
    "\x12\x3f"
    "\x12\x3b", // a blank, IBM's zone unsigned, F signed, B
    "123"
    "12J"
    "J12"
    "\x12\x3e"
    "\xff\x3f", // plain digits, IBM's zones, sign E, nibble F
};

QString numericVerdicts(const QByteArray& data, const QStringList& options)
{
    return QString::fromLatin1(compileAndRun(readerProgram(), options, data, {}).printed);
}

QString ourVerdicts(const QByteArray& data, const repr::DataSettings& settings)
{
    std::vector<rec::Field> fields;
    qint64 offset = 0;
    for (const NumericItem& item : kNumeric) {
        const repr::Representation r = repr::parse(QString::fromLatin1(item.form)).value;
        fields.push_back({QLatin1String(item.name), offset, r});
        offset += r.size;
    }
    rec::RecordDecoder decoder(fields, settings);
    QString out;
    rec::DecodedRecord record;
    for (qint64 at = 0; at + offset <= data.size(); at += offset) {
        decoder.decode(data.constData() + at, offset, record);
        for (const rec::ValueSpan& v : record.values)
            out += v.fault ? QLatin1Char('N') : QLatin1Char('Y');
        out += QStringLiteral(" \n");
    }
    return out;
}

TEST(RecordCobc, FaultsAreTheFieldsIsNumericRefuses)
{
    QByteArray data;
    for (const char* r : kNumericRecords)
        data += QByteArray(r, 3 + 3 + 3 + 2 + 2);
    EXPECT_EQ(ourVerdicts(data, {}).toStdString(), numericVerdicts(data, {}).toStdString());
    repr::DataSettings ibmSigns;
    ibmSigns.zonedSigns = repr::ZonedSigns::Ebcdic;
    EXPECT_EQ(ourVerdicts(data, ibmSigns).toStdString(),
              numericVerdicts(data, {QStringLiteral("-fsign=EBCDIC")}).toStdString());
}

} // namespace
