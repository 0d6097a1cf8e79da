// The code page component: every single byte, and every byte pair of the double-byte pages,
// read as ICU's own tool uconv reads it; the backslash and the tilde kept; a fresh state for
// every field; undecodable bytes and broken shift structure reported at their offsets.
#include "CodePage.h"
#include "Converter.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace {

using cp::CodePage;
using cp::Problem;

// One field of the table, and how our converter and uconv read it.
struct Unit {
    QByteArray bytes;
};

// The single bytes, and the byte sequences of the double-byte range, that a page's table tests
// (every pair of each lead byte; every JIS X 0212 triple of EUC-JP).
// Each is a field of its own; shift-out and shift-in, which are state and no character, are
// tested on their own below.
std::vector<Unit> unitsOf(CodePage page, char separator)
{
    std::vector<Unit> units;
    const cp::CodePageInfo& info = cp::codePageInfo(page);
    for (int b = 0; b < 256; ++b) {
        if (char(b) == separator)
            continue;
        if (info.form == cp::Form::Mixed && (b == 0x0E || b == 0x0F))
            continue;
        units.push_back({QByteArray(1, char(b))});
    }
    const auto pairs = [&](int leadFrom, int leadTo, int trailFrom, int trailTo, QByteArray prefix,
                           QByteArray suffix) {
        for (int lead = leadFrom; lead <= leadTo; ++lead)
            for (int trail = trailFrom; trail <= trailTo; ++trail)
                units.push_back({prefix + char(lead) + char(trail) + suffix});
    };
    switch (page) {
    case CodePage::ShiftJis:
        pairs(0x81, 0x9F, 0x40, 0xFC, {}, {});
        pairs(0xE0, 0xFC, 0x40, 0xFC, {}, {});
        break;
    case CodePage::EucJp:
        pairs(0xA1, 0xFE, 0xA1, 0xFE, {}, {});
        pairs(0x8E, 0x8E, 0xA1, 0xFE, {}, {});
        pairs(0xA1, 0xFE, 0xA1, 0xFE, QByteArray(1, '\x8F'), {}); // JIS X 0212
        break;
    case CodePage::Utf8:
        pairs(0xC2, 0xDF, 0x80, 0xBF, {}, {});
        break;
    default:
        if (info.form == cp::Form::Mixed)
            pairs(0x40, 0xFE, 0x40, 0xFE, QByteArray(1, cp::ShiftOut), QByteArray(1, cp::ShiftIn));
        break;
    }
    return units;
}

// uconv's reading of the units, each followed by the separator: one text a unit, undecodable
// bytes written as %XHH.
QStringList uconvReading(const char* icuName, const std::vector<Unit>& units, char separator)
{
    QByteArray input;
    for (const Unit& u : units)
        input += u.bytes + separator;
    QProcess uconv;
    uconv.start(QStringLiteral("uconv"),
                {QStringLiteral("-f"), QLatin1String(icuName), QStringLiteral("-t"),
                 QStringLiteral("UTF-8"), QStringLiteral("--from-callback"),
                 QStringLiteral("escape-icu")});
    if (!uconv.waitForStarted(10000))
        return {QStringLiteral("uconv did not start (is icu-devtools installed?)")};
    uconv.write(input);
    uconv.closeWriteChannel();
    uconv.waitForFinished(60000);
    QStringList pieces = QString::fromUtf8(uconv.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (!pieces.isEmpty() && pieces.back().isEmpty())
        pieces.removeLast();
    return pieces;
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// Decodes each unit as a field of its own and compares it with uconv's reading: the same text
// where uconv read it all, a fault where uconv escaped bytes (and the rest of the text alike);
// the check alone agrees. Stops after ten mismatches.
void compareWithUconv(cp::Converter& converter, const cp::CodePageInfo& info,
                      const std::vector<Unit>& units, char separator)
{
    const QStringList expected = uconvReading(info.icuName, units, separator);
    ASSERT_EQ(qsizetype(units.size()), expected.size()) << expected.value(0).toStdString();
    QString text;
    std::vector<Problem> problems, checked;
    int mismatches = 0;
    for (size_t i = 0; i < units.size() && mismatches < 10; ++i) {
        const QByteArray& bytes = units[i].bytes;
        const bool ok = converter.decode(bytes.constData(), bytes.size(), text, problems);
        QString theirs = expected[qsizetype(i)];
        const bool theirsBad = theirs.contains(QLatin1String("%X"));
        theirs.remove(QRegularExpression(QStringLiteral("%X[0-9A-F]{2}")));
        QString ours = text;
        ours.remove(QChar(0xFFFD));
        if (ok == theirsBad || ours != theirs) {
            ++mismatches;
            ADD_FAILURE() << hex(bytes).toStdString() << ": ours \"" << text.toStdString() << "\" ("
                          << (ok ? "good" : "bad") << "), uconv \""
                          << expected[qsizetype(i)].toStdString() << "\"";
        }
        EXPECT_EQ(converter.check(bytes.constData(), bytes.size(), checked), ok);
        EXPECT_EQ(checked.size(), problems.size());
    }
}

class UconvTable : public testing::TestWithParam<cp::CodePageInfo> {};

TEST_P(UconvTable, EveryByteAndBytePairReadsAsUconvReadsIt)
{
    const cp::CodePageInfo& info = GetParam();
    cp::Converter converter(info.page);
    const char separator = info.ebcdic ? '\x25' : '\n'; // LF in each
    ASSERT_EQ(converter.decode(QByteArray(1, separator)), QStringLiteral("\n"));
    const std::vector<Unit> units = unitsOf(info.page, separator);
    compareWithUconv(converter, info, units, separator);
    // Fields of several characters, good and bad ones side by side.
    std::vector<Unit> fields;
    for (size_t i = 0; i < units.size(); i += 7) {
        fields.push_back({});
        for (size_t k = i; k < std::min(units.size(), i + 7); ++k)
            fields.back().bytes += units[k].bytes;
    }
    compareWithUconv(converter, info, fields, separator);
}

INSTANTIATE_TEST_SUITE_P(CodePages, UconvTable,
                         testing::ValuesIn(cp::codePages().begin(), cp::codePages().end()),
                         [](const testing::TestParamInfo<cp::CodePageInfo>& param) {
                             QString name = QLatin1String(param.param.name);
                             name.replace(QLatin1Char('-'), QLatin1Char('_'));
                             return name.toStdString();
                         });

TEST(CodePage, BackslashAndTildeKeptThroughEveryPage)
{
    // glibc's iconv reads IBM-930's 0x5B and 0xA1 as backslash and tilde, then writes them back
    // as U+00A5 and U+203E; ICU's ibm-930_P120-1999 gives the backslash and the tilde bytes of
    // their own (0xB2 and 0xA0 of IBM-290's table), so both survive the way there and back.
    for (const cp::CodePageInfo& info : cp::codePages()) {
        cp::Converter c(info.page);
        std::vector<Problem> problems;
        const QByteArray bytes = c.encode(u"\\~", &problems);
        EXPECT_TRUE(problems.empty()) << info.name;
        EXPECT_EQ(c.decode(bytes), QStringLiteral("\\~")) << info.name;
    }
    cp::Converter sjis(CodePage::ShiftJis);
    EXPECT_EQ(sjis.decode(QByteArray("\x5C\x7E")), QStringLiteral("\\~"));
    cp::Converter ibm930(CodePage::Ibm930);
    EXPECT_EQ(ibm930.decode(QByteArray("\x5B\xB2\xA0\xA1")), QString::fromUtf8("¥\\~‾"));
}

TEST(CodePage, AFieldEndingInsideShiftOutDoesNotChangeTheNext)
{
    cp::Converter c(CodePage::Ibm930);
    QString text;
    std::vector<Problem> problems;
    EXPECT_FALSE(c.decode("\xC1\x0E\x45\x41", 4, text, problems));
    EXPECT_EQ(text, QString::fromUtf8("A一"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, Problem::ShiftOutUnclosed);
    EXPECT_EQ(problems[0].offset, 1);
    // The next field starts in single-byte mode: C1 C2 is "AB", not one double-byte character.
    EXPECT_TRUE(c.decode("\xC1\xC2", 2, text, problems));
    EXPECT_EQ(text, QStringLiteral("AB"));
    EXPECT_TRUE(problems.empty());
    // Encoding, too, starts every text afresh and closes its double-byte run.
    EXPECT_EQ(c.encode(u"一"), QByteArray("\x0E\x45\x41\x0F"));
    EXPECT_EQ(c.encode(u"A"), QByteArray("\xC1"));
}

struct ProblemCase {
    const char* name;
    CodePage page;
    QByteArray bytes;
    QByteArray text;                                  // UTF-8, U+FFFD where a byte is not read
    std::vector<std::pair<Problem::Kind, int>> found; // kind and offset
};

using P = Problem;
const ProblemCase kProblemCases[] = {
    {"sjis_lead_byte_then_space",
     CodePage::ShiftJis,
     "A\x81 B",
     "A\xEF\xBF\xBD B",
     {{P::Undecodable, 1}}},
    {"sjis_unassigned_pair",
     CodePage::ShiftJis,
     "AB\x85\x40",
     "AB\xEF\xBF\xBD",
     {{P::Undecodable, 2}}},
    {"sjis_field_ends_in_lead_byte",
     CodePage::ShiftJis,
     "AB\x82",
     "AB\xEF\xBF\xBD",
     {{P::Undecodable, 2}}},
    {"utf8_broken_sequence",
     CodePage::Utf8,
     "\xE3\x81\x82\xE3\x81",
     "あ\xEF\xBF\xBD",
     {{P::Undecodable, 3}}},
    {"ascii_eighth_bit", CodePage::Ascii, "ab\xB1", "ab\xEF\xBF\xBD", {{P::Undecodable, 2}}},
    {"euc_bad_trail", CodePage::EucJp, "a\xA4\x20z", "a\xEF\xBF\xBD z", {{P::Undecodable, 1}}},
    {"ibm930_unassigned_pair",
     CodePage::Ibm930,
     "\xC1\x0E\x45\x41\xFF\xFF\x0F\xC1",
     "A一\xEF\xBF\xBD"
     "A",
     {{P::Undecodable, 4}}},
    {"ibm930_odd_run",
     CodePage::Ibm930,
     "\x0E\x45\x41\x45\x0F\xC1",
     "一\xEF\xBF\xBD"
     "A",
     {{P::OddDoubleBytes, 3}}},
    {"ibm939_shift_in_alone", CodePage::Ibm939, "\x81\x0F\x82", "ab", {{P::ShiftInUnopened, 1}}},
    {"ibm1390_nested_shift_out",
     CodePage::Ibm1390,
     "\x0E\x45\x41\x0E\x45\x41\x0F",
     "一一",
     {{P::ShiftOutNested, 3}}},
    {"ibm1399_unclosed_odd_run",
     CodePage::Ibm1399,
     "\x81\x0E\x45",
     "a\xEF\xBF\xBD",
     {{P::ShiftOutUnclosed, 1}, {P::OddDoubleBytes, 2}}},
    {"ibm037_control_bytes",
     CodePage::Ibm037,
     QByteArray("\xC1\x00\x0E", 3),
     QByteArray("A\x00\x0E", 3),
     {{P::Control, 1}, {P::Control, 2}}},
    {"ibm930_control_in_icu_path",
     CodePage::Ibm930,
     "\x0E\x45\x41\x0F\x05",
     "一\t",
     {{P::Control, 4}}},
};

TEST(CodePage, ProblemsReportedAtTheirOffsets)
{
    cp::Converter* last = nullptr;
    std::map<CodePage, std::unique_ptr<cp::Converter>> converters;
    for (const ProblemCase& c : kProblemCases) {
        auto& conv = converters[c.page];
        if (!conv)
            conv = std::make_unique<cp::Converter>(c.page);
        last = conv.get();
        QString text;
        std::vector<Problem> problems;
        const bool ok = last->decode(c.bytes.constData(), c.bytes.size(), text, problems);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.name;
        std::vector<std::pair<Problem::Kind, int>> found;
        for (const Problem& p : problems)
            found.emplace_back(p.kind, p.offset);
        EXPECT_EQ(found, c.found) << c.name;
        const bool faults = std::any_of(c.found.begin(), c.found.end(),
                                        [](const auto& f) { return f.first != P::Control; });
        EXPECT_EQ(ok, !faults) << c.name;
    }
}

TEST(CodePage, ProblemTexts)
{
    Problem p;
    p.kind = Problem::Undecodable;
    p.length = 1;
    p.bytes[0] = 0x3F;
    EXPECT_EQ(cp::problemText(p, 17), QStringLiteral("変換できないバイト 0x3F（バイト 17）"));
    p.length = 2;
    p.bytes[1] = 0xA0;
    EXPECT_EQ(cp::problemText(p, 3), QStringLiteral("変換できないバイト 0x3F 0xA0（バイト 3）"));
    p.kind = Problem::Control;
    p.character = 0x1A;
    EXPECT_EQ(cp::problemText(p, 5), QStringLiteral("制御文字 U+001A（バイト 5）"));
}

TEST(CodePage, EncodeReportsCharactersThePageHasNot)
{
    cp::Converter c(CodePage::ShiftJis);
    std::vector<Problem> problems;
    const QByteArray bytes = c.encode(u"受注😀番号", &problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, Problem::Unmappable);
    EXPECT_EQ(problems[0].offset, 2);
    EXPECT_EQ(problems[0].character, char32_t(0x1F600));
    EXPECT_EQ(c.decode(bytes.left(4)), QStringLiteral("受注"));
}

TEST(CodePage, NamesInTheFileAndAliases)
{
    std::set<QString> names;
    for (const cp::CodePageInfo& info : cp::codePages()) {
        EXPECT_EQ(&cp::codePageInfo(info.page), &info);
        EXPECT_EQ(cp::codePageNamed(QString::fromLatin1(info.name)), info.page);
        EXPECT_TRUE(names.insert(QString::fromLatin1(info.name).toUpper()).second);
    }
    EXPECT_EQ(cp::codePageNamed(u"cp932"), CodePage::ShiftJis);
    EXPECT_EQ(cp::codePageNamed(u" windows-31j "), CodePage::ShiftJis);
    EXPECT_EQ(cp::codePageNamed(u"ibm930"), CodePage::Ibm930);
    EXPECT_EQ(cp::codePageNamed(u"IBM-037"), CodePage::Ibm037);
    EXPECT_EQ(cp::codePageNamed(u"KOI8-R"), std::nullopt);
    EXPECT_EQ(cp::DefaultCodePage, CodePage::ShiftJis);
}

} // namespace
