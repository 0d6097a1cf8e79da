// Unit tests of the record layer: CONTINUE splitting, the SST's cuts, RK numbers, XF fields,
// widths, formula tokens, and the sheets the writer refuses.
#include "Records.h"
#include "FakeSheet.h"
#include "Formula.h"
#include "FormulaCompiler.h"
#include "RecordIds.h"
#include "RecordWriter.h"
#include "SharedStrings.h"
#include "WorkbookStream.h"
#include "XfTable.h"

#include "QxError.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace xls {
namespace {

struct Record {
    std::uint16_t id;
    QByteArray body;
    qsizetype position;
};

std::vector<Record> split(const QByteArray& data)
{
    std::vector<Record> out;
    qsizetype pos = 0;
    while (pos + 4 <= data.size()) {
        const auto id = qFromLittleEndian<std::uint16_t>(data.constData() + pos);
        const auto len = qFromLittleEndian<std::uint16_t>(data.constData() + pos + 2);
        out.push_back({id, data.mid(pos + 4, len), pos});
        pos += 4 + len;
    }
    EXPECT_EQ(pos, data.size());
    return out;
}

TEST(RecordWriter, LongBodyGoesOnInContinueRecords)
{
    RecordWriter w;
    QByteArray body(20000, 'a');
    body[8224] = 'b';
    w.record(0x1234, body);
    const auto recs = split(w.data());
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].id, 0x1234);
    EXPECT_EQ(recs[1].id, rec::Continue);
    EXPECT_EQ(recs[2].id, rec::Continue);
    EXPECT_EQ(recs[0].body.size(), 8224);
    EXPECT_EQ(recs[1].body.size(), 8224);
    EXPECT_EQ(recs[2].body.size(), 20000 - 2 * 8224);
    EXPECT_EQ(recs[1].body[0], 'b');
}

TEST(RecordWriter, BodyOverTheLimitIsRefused)
{
    RecordWriter w;
    w.begin(0x1234);
    w.zeros(8225);
    EXPECT_THROW(w.end(), std::logic_error);
}

// The SST's strings read back across CONTINUE records, checking each cut on the way.
std::vector<QString> readSst(const QByteArray& data)
{
    const auto recs = split(data);
    EXPECT_EQ(recs[0].id, rec::Sst);
    std::size_t r = 0;
    qsizetype pos = 8;
    const auto unique = qFromLittleEndian<std::uint32_t>(recs[0].body.constData() + 4);
    std::vector<QString> out;
    for (std::uint32_t i = 0; i < unique; ++i) {
        if (pos == recs[r].body.size()) {
            ++r;
            pos = 0;
        }
        const QByteArray* b = &recs[r].body;
        const auto cch = qFromLittleEndian<std::uint16_t>(b->constData() + pos);
        int unit = (*b)[pos + 2] & 1 ? 2 : 1;
        EXPECT_GE(b->size() - pos, 3 + (cch ? unit : 0)) << "header cut, string " << i;
        pos += 3;
        QString s;
        while (s.size() < cch) {
            if (pos == b->size()) {
                b = &recs[++r].body;
                EXPECT_EQ(recs[r].id, rec::Continue);
                unit = (*b)[0] & 1 ? 2 : 1;
                pos = 1;
            }
            const qsizetype n = std::min<qsizetype>(cch - s.size(), (b->size() - pos) / unit);
            EXPECT_GT(n, 0) << "a character cut, string " << i;
            if (n == 0)
                return out;
            for (qsizetype k = 0; k < n; ++k) {
                s += unit == 2 ? QChar(qFromLittleEndian<std::uint16_t>(b->constData() + pos))
                               : QChar(uchar((*b)[pos]));
                pos += unit;
            }
        }
        out.push_back(s);
    }
    EXPECT_EQ(r + 1, recs.size());
    EXPECT_EQ(pos, recs.back().body.size());
    return out;
}

// A first 8-bit string of length n puts the second string's header at body offset 8 + 3 + n.
TEST(SharedStrings, CutsFallBetweenCharactersAndAfterHeaders)
{
    const QString wide = QString(6000, QChar(u'あ'));
    // room left in the first record when the second string starts: 8224 - (8 + 3 + n)
    for (int roomLeft : {0, 1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(roomLeft);
        const int n = 8224 - 8 - 3 - roomLeft;
        SharedStrings strings;
        strings.add(QString(n, QLatin1Char('a')));
        strings.add(wide);
        strings.add(QStringLiteral("後"));
        strings.add(QString());
        RecordWriter w;
        writeSst(w, strings, stringsPerBucket(strings.uniqueCount()));
        const auto back = readSst(w.data());
        ASSERT_EQ(back.size(), 4u);
        EXPECT_EQ(back[0].size(), n);
        EXPECT_EQ(back[1], wide);
        EXPECT_EQ(back[2], QStringLiteral("後"));
        EXPECT_EQ(back[3], QString());
        for (const Record& r : split(w.data()))
            EXPECT_LE(r.body.size(), RecordWriter::MaxBody);
    }
}

TEST(SharedStrings, ExtSstPointsAtBucketStarts)
{
    SharedStrings strings;
    for (int i = 0; i < 3000; ++i)
        strings.add(QStringLiteral("文字列%1").arg(i));
    strings.add(QStringLiteral("文字列1")); // a second use
    EXPECT_EQ(strings.uniqueCount(), 3000u);
    EXPECT_EQ(strings.totalCount(), 3001u);
    const int per = stringsPerBucket(strings.uniqueCount());
    EXPECT_EQ(per, 24); // at most 128 buckets
    RecordWriter w;
    w.zeros(10); // the SST never starts at 0 in a real stream
    const auto buckets = writeSst(w, strings, per);
    ASSERT_EQ(buckets.size(), 125u);
    for (const SstBucket& b : buckets) {
        const QByteArray& d = w.data();
        const qsizetype recordStart = qsizetype(b.streamPosition) - b.recordOffset;
        const auto id = qFromLittleEndian<std::uint16_t>(d.constData() + recordStart);
        EXPECT_TRUE(id == rec::Sst || id == rec::Continue);
    }
    EXPECT_EQ(stringsPerBucket(0), 8);
    EXPECT_EQ(stringsPerBucket(1024), 8);
}

double fromRk(std::uint32_t rk)
{
    double v;
    if (rk & 2) {
        v = double(std::int32_t(rk) >> 2);
    } else {
        const std::uint64_t bits = std::uint64_t(rk & ~3u) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return rk & 1 ? v / 100 : v;
}

TEST(Records, RkHoldsWhatItCanExactly)
{
    const struct {
        double value;
        bool rk;
    } cases[] = {
        {0, true},          {1, true},         {-7, true},           {536870911, true}, // 2^29 - 1
        {-536870912, true}, {536870912, true}, {0.1, true},          {3.25, true},
        {0.5, true},        {12.34, true},     {1234567.891, false}, {1.0 / 3, false},
        {1e300, false},     {NAN, false},      {INFINITY, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::uint32_t rk = 0;
        EXPECT_EQ(toRk(c.value, rk), c.rk);
        if (c.rk) {
            EXPECT_EQ(fromRk(rk), c.value);
        }
    }
}

TEST(XfFields, BordersFillsAndAlignmentPackAsTheFileHoldsThem)
{
    wb::CellFormat f;
    f.left.lineStyle = f.right.lineStyle = f.top.lineStyle = f.bottom.lineStyle =
        wb::LineStyle::Continuous;
    f.top.colorIndex = wb::ColorIndex::Red;
    f.interior.colorIndex = wb::ColorIndex::Yellow;
    f.interior.pattern = wb::Pattern::Solid;
    f.alignment = {wb::HorizontalAlignment::Center,
                   wb::VerticalAlignment::Center,
                   false,
                   wb::Orientation{90},
                   0,
                   true};
    const XfData xf = cellXf(f, 5);
    EXPECT_EQ(xf.font, 5);
    EXPECT_EQ(xf.alignment, 0x12); // centred both ways
    EXPECT_EQ(xf.rotation, 90);
    EXPECT_EQ(xf.indentShrink, 0x10);
    EXPECT_EQ(xf.border1 & 0xFFFF, 0x1111u);   // four thin edges
    EXPECT_EQ((xf.border1 >> 16) & 0x7F, 64u); // left: automatic colour
    EXPECT_EQ(xf.border2 & 0x7F, 10u);         // top: palette colour 3 is the file's 10
    EXPECT_EQ(xf.border2 >> 26, 1u);           // solid
    EXPECT_EQ(xf.fillColours, 13 | 65 << 7);   // yellow (6) is the file's 13
    EXPECT_EQ(xf.usedAttributes, 0x08 | 0x10 | 0x20 | 0x40);

    EXPECT_EQ(fileColour(wb::ColorIndex::Yellow, 64), 13);
    EXPECT_EQ(fileColour(wb::ColorIndex{56}, 64), 63);
    EXPECT_EQ(fileColour(wb::ColorIndex::Automatic, 64), 64);
    EXPECT_EQ(fileColour(wb::ColorIndex{57}, 64), 64);
    const wb::CellFormat plain;
    EXPECT_EQ(cellXf(plain, 0), XfData{});
}

TEST(XfFields, LineStylesByStyleAndWeight)
{
    const struct {
        wb::LineStyle style;
        wb::BorderWeight weight;
        int file;
    } cases[] = {
        {wb::LineStyle::Continuous, wb::BorderWeight::Hairline, 7},
        {wb::LineStyle::Continuous, wb::BorderWeight::Thin, 1},
        {wb::LineStyle::Continuous, wb::BorderWeight::Medium, 2},
        {wb::LineStyle::Continuous, wb::BorderWeight::Thick, 5},
        {wb::LineStyle::Dash, wb::BorderWeight::Thin, 3},
        {wb::LineStyle::Dash, wb::BorderWeight::Medium, 8},
        {wb::LineStyle::Dot, wb::BorderWeight::Thin, 4},
        {wb::LineStyle::Double, wb::BorderWeight::Thick, 6},
        {wb::LineStyle::DashDot, wb::BorderWeight::Thin, 9},
        {wb::LineStyle::DashDot, wb::BorderWeight::Medium, 10},
        {wb::LineStyle::DashDotDot, wb::BorderWeight::Thin, 11},
        {wb::LineStyle::DashDotDot, wb::BorderWeight::Medium, 12},
        {wb::LineStyle::SlantDashDot, wb::BorderWeight::Medium, 13},
        {wb::LineStyle::None, wb::BorderWeight::Thin, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wb::fileLineStyle(c.style, c.weight), c.file)
            << int(c.style) << " " << int(c.weight);
    }
}

TEST(XfTable, FontFourIsSkippedAndFormatsShareXfs)
{
    test::FakeSheet s;
    wb::CellFormat small;
    small.font.size = 8;
    const int a = s.intern(small);
    wb::CellFormat smallBold = small;
    smallBold.font.bold = true;
    const int b = s.intern(smallBold);
    XfTable t(s);
    EXPECT_EQ(t.xfOf(0), XfTable::DefaultCellXf);
    EXPECT_EQ(t.xfOf(a), 16);
    EXPECT_EQ(t.xfOf(b), 17);
    EXPECT_EQ(t.xfOf(a), 16);
    EXPECT_EQ(t.xfs()[16].font, 5);
    EXPECT_EQ(t.xfs()[17].font, 6);
    ASSERT_EQ(t.fonts().size(), 6u); // four standard fonts, then fonts 5 and 6
    EXPECT_EQ(t.fonts()[4].size, 8.0);
    EXPECT_EQ(t.xfs().size(), 18u);
    EXPECT_THROW(t.xfOf(99), qx::Error);
}

TEST(XfTable, NumberFormatsAreBuiltInOrCustomAndPartOfTheXf)
{
    test::FakeSheet s;
    auto withCode = [&s](const char* code) {
        wb::CellFormat f;
        f.numberFormat = QString::fromUtf8(code);
        return s.intern(f);
    };
    const struct {
        const char* code;
        int index;
    } cases[] = {
        {"General", 0},
        {"general", 0},
        {"", 0},
        {"0", 1},
        {"0.00", 2},
        {"#,##0", 3},
        {"#,##0.00", 4},
        {"0%", 9},
        {"0.00%", 10},
        {"0.00E+00", 11},
        {"@", 49},
        // Dates and times are custom: the built-in date formats show in the reader's locale.
        {"yyyy/m/d", 164},
        {"yyyy\"年\"m\"月\"d\"日\"", 165},
        {"h:mm", 166},
        {"m/d/yy", 167},
        {"yyyy/m/d", 164},
    };
    std::vector<int> ids;
    for (const auto& c : cases)
        ids.push_back(withCode(c.code));
    // Formats that differ only in their number format are distinct XFs.
    wb::CellFormat boxed;
    boxed.left.lineStyle = wb::LineStyle::Continuous;
    wb::CellFormat boxedDate = boxed;
    boxedDate.numberFormat = QStringLiteral("yyyy/m/d");
    const int boxedId = s.intern(boxed), boxedDateId = s.intern(boxedDate);

    XfTable t(s);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].code);
        const std::uint16_t xf = t.xfOf(ids[i]);
        EXPECT_EQ(t.xfs()[xf].numberFormat, cases[i].index);
        EXPECT_EQ((t.xfs()[xf].usedAttributes & 0x04) != 0, cases[i].index != 0);
        // General in any spelling is the default cell XF.
        if (cases[i].index == 0) {
            EXPECT_EQ(xf, XfTable::DefaultCellXf);
        }
    }
    const auto& custom = t.numberFormats().custom(); // each custom code once
    ASSERT_EQ(custom.size(), 4u);
    EXPECT_EQ(custom[1].code, QStringLiteral("yyyy\"年\"m\"月\"d\"日\""));
    EXPECT_EQ(custom[3].index, 167);
    EXPECT_NE(t.xfOf(boxedId), t.xfOf(boxedDateId));
    EXPECT_EQ(t.xfs()[t.xfOf(boxedDateId)].numberFormat, 164);
}

TEST(XfTable, NumberFormatLongerThanTheFileHoldsIsRefused)
{
    test::FakeSheet s;
    wb::CellFormat f;
    f.numberFormat = QString(255, u'0');
    const int fits = s.intern(f);
    f.numberFormat = QString(256, u'0');
    const int tooLong = s.intern(f);
    XfTable t(s);
    EXPECT_NO_THROW(t.xfOf(fits));
    EXPECT_THROW(t.xfOf(tooLong), qx::Error);
}

TEST(XfTable, TooManyFormatsAreRefused)
{
    test::FakeSheet s;
    for (int i = 0; i < XfTable::MaxXfs; ++i) {
        wb::CellFormat f;
        f.alignment.indent = i % 16;
        f.font.size = 6 + i / 16;
        s.intern(f);
    }
    XfTable t(s);
    EXPECT_THROW(
        {
            for (int id = 0; id < s.formatCount(); ++id)
                t.xfOf(id);
        },
        qx::Error);
    EXPECT_EQ(int(t.xfs().size()), XfTable::MaxXfs);
}

QByteArray tokensOf(const char* formula, int row = 1, int column = 1)
{
    return compileFormula(fx::Formula::parse(QString::fromUtf8(formula)), row, column).toHex();
}

QByteArray hexOf(const char* spaced)
{
    return QByteArray(spaced).replace(' ', "");
}

TEST(Formulas, TokensInReversePolishWithTheirClasses)
{
    // Typed in cell A1.
    const struct {
        const char* formula;
        const char* tokens;
    } cases[] = {
        {"=RC[1]*2", "440000 01c0 1e0200 05"},
        {"=R1C1+1", "440000 0000 1e0100 03"},
        {"=SUM(RC:R[1]C[1])", "25 0000 0100 00c0 01c0 42 01 0400"},
        {"=-2^2", "1e0200 13 1e0200 07"},
        {"=+1", "1e0100 12"},
        {"=\"ab\"&\"c\"", "17 02 00 6162 17 01 00 63 08"},
        {"=\"小\"", "17 01 01 0f5c"},
        {"=10%", "1e0a00 14"},
        {"=(1+2)*3", "1e0100 1e0200 03 15 1e0300 05"},
        {"=ROUND(1.5,0)", "1f 000000000000f83f 1e0000 41 1b00"},
        {"=IF(RC,1,2)", "440000 00c0 1902 0700 1e0100 1908 0a00 1e0200 1908 0300 42 03 0100"},
        {"=IF(RC,1)", "440000 00c0 1902 0700 1e0100 1908 0300 42 02 0100"},
        {"=TRUE", "1d 01"},
        {"=#N/A", "1c 2a"},
        {"=RC<>RC[1]", "440000 00c0 440000 01c0 0e"},
        {"=LEFT(RC,)", "440000 00c0 16 42 02 7300"},
        {"=1-2*3/4>=5", "1e0100 1e0200 1e0300 05 1e0400 06 04 1e0500 0c"},
        {"=1<2", "1e0100 1e0200 09"},
        {"=1<=2", "1e0100 1e0200 0a"},
        {"=1=2", "1e0100 1e0200 0b"},
        {"=1>2", "1e0100 1e0200 0d"},
        {"=70000", "1f 000000000017f140"},
        // Volatile functions are marked first, so readers recalculate them.
        {"=TODAY()", "1901 0000 41 dd00"},
        {"=NOW()+1", "1901 0000 41 4a00 1e0100 03"},
        // Unknown functions and names are the constant #NAME?, their arguments dropped.
        {"=FOO()", "1c 1d"},
        {"=FOO(1,R1C1)+1", "1c 1d 1e0100 03"},
        {"=NOPE", "1c 1d"},
        {"=ISERROR(FOO())", "1c 1d 41 0300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(tokensOf(c.formula), hexOf(c.tokens));
    }
}

TEST(Formulas, ReferencesHoldTheCellTheyNameWithTheirRelativeFlags)
{
    // Typed in cell C3 (row 3, column 3).
    const struct {
        const char* formula;
        const char* tokens;
    } cases[] = {
        {"=R[-1]C*2", "440100 02c0 1e0200 05"},
        {"=R1C1", "440000 0000"},
        {"=R1C", "440000 0240"}, // row absolute, column relative
        {"=RC1", "440200 0080"}, // row relative, column absolute
        {"=R3C3:R4C4", "450200 0300 0200 0300"},
        {"=SUM(R[-2]C[-2]:R[1]C[1])", "25 0000 0300 00c0 03c0 42 01 0400"},
        // Corners of mixed kinds are put in order once the cell is known: R5C above R[-1]C.
        {"=SUM(R5C:R[-1]C)", "25 0100 0400 02c0 0240 42 01 0400"},
        // Whole columns and rows span the sheet.
        {"=SUM(C1)", "25 0000 ffff 0000 0000 42 01 0400"},
        {"=SUM(R[-1])", "25 0100 0100 0080 ff80 42 01 0400"},
        {"=SUM(R1C1:R2C2:R3C3)", "25 0000 0100 0000 0100 24 0200 0200 11 42 01 0400"},
        // A relative reference that leaves the sheet is a #REF! reference of the same class.
        {"=R[-3]C", "4a 00000000"},
        {"=RC[-3]+1", "4a 00000000 1e0100 03"},
        {"=SUM(R[-5]C:RC)", "2b 0000000000000000 42 01 0400"},
        {"=R[65534]C", "4a 00000000"},
        {"=R[65533]C", "44ffff 02c0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(tokensOf(c.formula, 3, 3), hexOf(c.tokens));
    }
}

TEST(WorkbookStream, SheetsTheFormatCannotHoldAreRefused)
{
    const struct {
        const char* what;
        void (*spoil)(test::FakeSheet&);
    } cases[] = {
        {"long sheet name", [](test::FakeSheet& s) { s.sheetName = QString(32, u'a'); }},
        {"sheet name with colon", [](test::FakeSheet& s) { s.sheetName = QStringLiteral("a:b"); }},
        {"empty sheet name", [](test::FakeSheet& s) { s.sheetName.clear(); }},
        {"text too long", [](test::FakeSheet& s) { s.setText(1, 1, QString(32768, u'x')); }},
        {"row outside the sheet", [](test::FakeSheet& s) { s.setNumber(65537, 1, 1); }},
        {"column outside the sheet", [](test::FakeSheet& s) { s.setNumber(1, 257, 1); }},
        {"row view with its values out of column order",
         [](test::FakeSheet& s) {
             s.setNumber(40, 5, 1);
             s.setNumber(40, 6, 2);
             std::swap(s.rows[40].values[0], s.rows[40].values[1]);
         }},
        {"row view with one column twice",
         [](test::FakeSheet& s) {
             s.setNumber(2, 3, 1);
             s.rows[2].values.push_back(s.rows[2].values.back());
         }},
        {"merge outside the sheet",
         [](test::FakeSheet& s) {
             s.merges.push_back({1, 1, 2, 300});
         }},
        {"header too long", [](test::FakeSheet& s) { s.setup.centerHeader = QString(300, u'h'); }},
        {"print area", [](test::FakeSheet& s) { s.setup.printArea = QStringLiteral("A1:B2"); }},
        {"print titles",
         [](test::FakeSheet& s) { s.setup.printTitleRows = QStringLiteral("$1:$2"); }},
        {"page breaks out of order",
         [](test::FakeSheet& s) {
             s.setup.horizontalPageBreaks = {80, 40};
         }},
        {"page break twice",
         [](test::FakeSheet& s) {
             s.setup.horizontalPageBreaks = {40, 40};
         }},
        {"page break above the first row",
         [](test::FakeSheet& s) { s.setup.horizontalPageBreaks = {0}; }},
        {"page break after the last row",
         [](test::FakeSheet& s) { s.setup.horizontalPageBreaks = {65536}; }},
        {"more page breaks than the file holds",
         [](test::FakeSheet& s) {
             for (int r = 1; r <= 1027; ++r)
                 s.setup.horizontalPageBreaks.push_back(r);
         }},
        {"formula that does not read",
         [](test::FakeSheet& s) {
             s.setFormula(1, 1, QStringLiteral("=ROUND(1)"), test::numberValue(0));
         }},
        {"formula of another sheet",
         [](test::FakeSheet& s) {
             s.setFormula(1, 1, QStringLiteral("=Sheet2!R1C1"), test::numberValue(0));
         }},
        {"formula longer than its record",
         [](test::FakeSheet& s) {
             QString f = QStringLiteral("=\"") + QString(255, u'字') + u'"';
             for (int i = 0; i < 4; ++i)
                 f += f.mid(1).prepend(u'&');
             s.setFormula(1, 1, f, test::textValue({}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::FakeSheet s;
        c.spoil(s);
        EXPECT_THROW(workbookStream(s), qx::Error);
    }
    test::FakeSheet ok;
    ok.setText(1, 1, QString(32767, u'x'));
    ok.sheetName = QString(31, u'a');
    for (int r = 1; r <= 1025; ++r)
        ok.setup.horizontalPageBreaks.push_back(r);
    ok.setup.horizontalPageBreaks.push_back(65535);
    EXPECT_NO_THROW(workbookStream(ok));
}

std::vector<Record> sheetRecords(const test::FakeSheet& s)
{
    auto recs = split(workbookStream(s));
    const auto eof =
        std::find_if(recs.begin(), recs.end(), [](const Record& r) { return r.id == rec::Eof; });
    return std::vector<Record>(eof + 1, recs.end());
}

// The cached result of each kind in the FORMULA record's value field, the text in a STRING
// record after it, and the flag that has the reader calculate the formula again.
TEST(WorkbookStream, FormulaRecordsHoldTheirCachedResults)
{
    const struct {
        const char* what;
        wb::CellValue result;
        const char* value;  // the 8 bytes of the value field
        const char* string; // the STRING record's body, if one follows
    } cases[] = {
        {"number", test::numberValue(2.5), "0000000000000440", nullptr},
        {"text", test::textValue(QStringLiteral("ab")), "000000000000ffff", "02000061 62"},
        {"wide text", test::textValue(QStringLiteral("受注")), "000000000000ffff",
         "020001 d753 e86c"},
        {"empty text", test::textValue({}), "030000000000ffff", nullptr},
        {"true", test::booleanValue(true), "010001000000ffff", nullptr},
        {"false", test::booleanValue(false), "010000000000ffff", nullptr},
        {"error", test::errorValue(wb::ErrorCode::Div0), "020007000000ffff", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::FakeSheet s;
        s.setFormula(2, 3, QStringLiteral("=R[-1]C"), c.result);
        const auto recs = sheetRecords(s);
        auto f = std::find_if(recs.begin(), recs.end(),
                              [](const Record& r) { return r.id == rec::Formula; });
        ASSERT_NE(f, recs.end());
        // row 1, column 2, XF 15; value; flags: calculate on load; chn; tokens
        EXPECT_EQ(f->body.toHex(), hexOf("0100 0200 0f00") + hexOf(c.value) +
                                       hexOf("0100 00000000 0500 440000 02c0"));
        const auto next = f + 1;
        if (c.string) {
            ASSERT_EQ(next->id, rec::String);
            EXPECT_EQ(next->body.toHex(), hexOf(c.string));
        } else {
            EXPECT_NE(next->id, rec::String);
        }
    }
}

// The globals tell readers that no engine they know calculated the results, so they calculate
// every formula when they open the file.
TEST(WorkbookStream, GlobalsAskForAFullCalculationOnLoad)
{
    test::FakeSheet s;
    s.setFormula(1, 1, QStringLiteral("=1+2"), test::numberValue(3));
    const auto recs = split(workbookStream(s));
    auto recalc = std::find_if(recs.begin(), recs.end(),
                               [](const Record& r) { return r.id == rec::RecalcId; });
    ASSERT_NE(recalc, recs.end());
    EXPECT_EQ(recalc->body.toHex(), QByteArray("c101000000000000"));
    auto boundSheet = std::find_if(recs.begin(), recs.end(),
                                   [](const Record& r) { return r.id == rec::BoundSheet; });
    auto sst =
        std::find_if(recs.begin(), recs.end(), [](const Record& r) { return r.id == rec::Sst; });
    EXPECT_LT(boundSheet, recalc);
    EXPECT_LT(recalc, sst);
}

TEST(WorkbookStream, FormulaThatCannotBeSavedNamesItsCell)
{
    test::FakeSheet s;
    s.setFormula(3, 28, QStringLiteral("=ROUND(1)"), test::numberValue(0));
    try {
        workbookStream(s);
        ADD_FAILURE() << "saved";
    } catch (const qx::Error& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("AB3"))) << e.what();
        EXPECT_TRUE(e.description().contains(QStringLiteral("ROUND"))) << e.what();
    }
}

TEST(WorkbookStream, FormattedEmptyCellsRunTogether)
{
    test::FakeSheet s;
    wb::CellFormat boxed;
    boxed.bottom.lineStyle = wb::LineStyle::Continuous;
    const int id = s.intern(boxed);
    for (int c = 2; c <= 200; ++c)
        s.setFormat(3, c, id);
    s.setFormat(3, 202, id); // alone
    s.setNumber(4, 1, 1);
    int mulBlanks = 0, blanks = 0;
    for (const Record& r : sheetRecords(s)) {
        if (r.id == rec::MulBlank) {
            ++mulBlanks;
            EXPECT_EQ(r.body.size(), 4 + 2 * 199 + 2);
        }
        blanks += r.id == rec::Blank;
        if (r.id == rec::Dimensions) {
            EXPECT_EQ(r.body.toHex(), QByteArray("02000000040000000000ca000000"));
        }
    }
    EXPECT_EQ(mulBlanks, 1);
    EXPECT_EQ(blanks, 1);
}

// ROW records come in blocks of 32 rows, each before the cells of its rows; rows with a height
// but no cells get theirs in their block, before, between and after the blocks with cells.
TEST(WorkbookStream, RowRecordsPrecedeTheCellsOfTheirBlock)
{
    test::FakeSheet s;
    s.heights = {{1, 20}, {40, 21}, {70, 22}, {5000, 23}};
    for (int row = 65; row <= 70; ++row)
        s.setNumber(row, 3, row);
    s.setNumber(300, 1, 1);
    std::vector<int> rows;
    std::vector<std::pair<int, int>> heights;
    int lastCellRow = -1;
    for (const Record& r : sheetRecords(s)) {
        const int row = qFromLittleEndian<std::uint16_t>(r.body.constData());
        if (r.id == rec::Row) {
            rows.push_back(row);
            heights.push_back({row, qFromLittleEndian<std::uint16_t>(r.body.constData() + 6)});
            EXPECT_TRUE(lastCellRow < 0 || row / 32 > lastCellRow / 32)
                << "ROW after the cells of its block";
        }
        if (r.id == rec::Rk)
            lastCellRow = row;
    }
    EXPECT_EQ(rows, (std::vector<int>{0, 39, 64, 65, 66, 67, 68, 69, 299, 4999}));
    EXPECT_EQ(heights[0].second, 400);
    EXPECT_EQ(heights[1].second, 420);
    EXPECT_EQ(heights[2].second, 270);
    EXPECT_EQ(heights[7].second, 440);
    EXPECT_EQ(heights[9].second, 460);
}

// A break after row r is kept as row r counted from 0, the first row of the next page, across
// every column; the record stands after WSBOOL and before the header, and only when there are
// breaks.
TEST(WorkbookStream, PageBreaksFollowTheSheetOptions)
{
    test::FakeSheet s;
    s.setup.horizontalPageBreaks = {40, 80, 65535};
    const auto recs = sheetRecords(s);
    std::vector<std::uint16_t> ids;
    for (const Record& r : recs)
        ids.push_back(r.id);
    const auto at = std::find(ids.begin(), ids.end(), rec::HorizontalPageBreaks);
    ASSERT_NE(at, ids.end());
    ASSERT_NE(at, ids.begin());
    EXPECT_EQ(*(at - 1), rec::WsBool);
    EXPECT_EQ(*(at + 1), rec::Header);
    EXPECT_EQ(recs[std::size_t(at - ids.begin())].body.toHex(), QByteArray("0300"
                                                                           "28000000ff00"
                                                                           "50000000ff00"
                                                                           "ffff0000ff00"));

    test::FakeSheet none;
    for (const Record& r : sheetRecords(none))
        EXPECT_NE(r.id, rec::HorizontalPageBreaks);
}

TEST(WorkbookStream, SelectionKeepsItsActiveCell)
{
    test::FakeSheet s;
    s.selected = {2, 3, 4, 5};
    s.active = {2, 3};
    const auto recs = sheetRecords(s);
    auto sel = std::find_if(recs.begin(), recs.end(),
                            [](const Record& r) { return r.id == rec::Selection; });
    ASSERT_NE(sel, recs.end());
    EXPECT_EQ(sel->body.toHex(), QByteArray("030100020000000100010003000204"));
    // an active cell outside the selection would not open cleanly: it becomes the selection
    s.active = {9, 9};
    const auto again = sheetRecords(s);
    sel = std::find_if(again.begin(), again.end(),
                       [](const Record& r) { return r.id == rec::Selection; });
    EXPECT_EQ(sel->body.toHex(), QByteArray("030800080000000100080008000808"));
}

} // namespace
} // namespace xls
