// The 形式 grammar as a table (kinds, digits, scale, sign, bytes, normalised text, and the
// reasons and positions of texts it refuses), the derived table, and the check of a row.
#include "DerivedRepresentation.h"
#include "Representation.h"
#include "RepresentationCases.h"

#include <gtest/gtest.h>

namespace {

using repr::Kind;

TEST(Representation, GoodTexts)
{
    for (const cases::Good& c : cases::kGood) {
        SCOPED_TRACE(c.text);
        const repr::ParseResult r = repr::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(r.ok) << r.reason.toStdString() << " at " << r.position;
        EXPECT_EQ(r.value.kind, c.kind);
        EXPECT_EQ(r.value.digits, c.digits);
        EXPECT_EQ(r.value.scale, c.scale);
        EXPECT_EQ(r.value.isSigned, c.isSigned);
        EXPECT_EQ(r.value.size, c.size);
        EXPECT_EQ(r.value.normalised().toStdString(), c.normalised);
        EXPECT_FALSE(r.value.derived);
        // The normalised text reads back to the same representation.
        const repr::ParseResult again = repr::parse(r.value.normalised());
        ASSERT_TRUE(again.ok);
        EXPECT_EQ(again.value.normalised(), r.value.normalised());
        EXPECT_EQ(again.value.size, r.value.size);
        EXPECT_EQ(again.value.signPosition, r.value.signPosition);
        EXPECT_EQ(again.value.signSeparate, r.value.signSeparate);
    }
}

TEST(Representation, SignAndMaskDetails)
{
    const repr::Representation leading = repr::parse(u"S9(5) SIGN LEADING SEPARATE").value;
    EXPECT_EQ(leading.signPosition, repr::SignPosition::Leading);
    EXPECT_TRUE(leading.signSeparate);
    const repr::Representation trailing = repr::parse(u"S9(5)").value;
    EXPECT_EQ(trailing.signPosition, repr::SignPosition::Trailing);
    EXPECT_FALSE(trailing.signSeparate);
    EXPECT_EQ(repr::parse(u"ZZZ,ZZ9.99-").value.mask, QStringLiteral("ZZZ,ZZ9.99-"));
    EXPECT_EQ(repr::parse(u"Z(3)9V99CR").value.mask, QStringLiteral("ZZZ999CR"));
    EXPECT_EQ(repr::parse(u"X(3)B0").value.mask, QStringLiteral("XXXB0"));
    EXPECT_TRUE(repr::parse(u"X(3)").value.mask.isEmpty());
    // Blanks around, a tab between the words, full-width blanks of a Japanese keyboard.
    EXPECT_EQ(repr::parse(u"  PIC\tS9(3)\u3000COMP-3  ").value.normalised(),
              QStringLiteral("S9(3) COMP-3"));
    // Full-width forms typed with the input method on.
    EXPECT_EQ(repr::parse(u"ｐｉｃ　Ｓ９（７）Ｖ９９　ＣＯＭＰ－３").value.normalised(),
              QStringLiteral("S9(7)V99 COMP-3"));
    EXPECT_EQ(repr::parse(u"Ｘ（Ｑ）").position, 2);
}

TEST(Representation, RefusedTextsSayWhyAndWhere)
{
    for (const cases::Bad& c : cases::kBad) {
        SCOPED_TRACE(c.text);
        const repr::ParseResult r = repr::parse(QString::fromUtf8(c.text));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason.toStdString(), c.reason);
        EXPECT_EQ(r.position, c.position);
    }
}

struct DerivedCase {
    const char* type;
    qint64 size;
    Kind kind;
    const char* normalised;
    const char* copybook;
};

TEST(Representation, DerivedTable)
{
    const DerivedCase table[] = {
        {"Text", 10, Kind::Alphanumeric, "X(10)", "PIC X(10)"},
        {"Memo", 1, Kind::Alphanumeric, "X", "PIC X"},
        {"Variant", 2, Kind::Alphanumeric, "XX", "PIC XX"},
        {"", 4, Kind::Alphanumeric, "X(4)", "PIC X(4)"},
        {"Currency", 4, Kind::Alphanumeric, "X(4)", "PIC X(4)"},
        {"Integer", 4, Kind::TextInteger, "整数 4 文字", "PIC -(3)9"},
        {"long", 9, Kind::TextInteger, "整数 9 文字", "PIC -(8)9"},
        {"Long", 1, Kind::TextInteger, "整数 1 文字", "PIC 9"},
        {"Single", 7, Kind::TextDecimal, "数値 7 文字", "PIC X(7)"},
        {"Double", 12, Kind::TextDecimal, "数値 12 文字", "PIC X(12)"},
        {"Date", 8, Kind::TextDate, "日付 YYYYMMDD", "PIC 9(8)"},
        {"Date", 6, Kind::TextDate, "日付 YYMMDD", "PIC 9(6)"},
        {" Date ", 10, Kind::TextDate, "日付 YYYY/MM/DD", "PIC X(10)"},
        {"Date", 7, Kind::Alphanumeric, "X(7)", "PIC X(7)"},
        {"Boolen", 1, Kind::TextBoolean, "0 か 1", "PIC 9"},
        {"Boolen", 2, Kind::Alphanumeric, "XX", "PIC XX"},
    };
    for (const DerivedCase& c : table) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.size));
        const repr::Representation v = repr::derive(QString::fromUtf8(c.type), c.size);
        EXPECT_TRUE(v.derived);
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(v.size, c.size);
        EXPECT_EQ(v.normalised().toStdString(), c.normalised);
        EXPECT_EQ(v.copybookText().toStdString(), c.copybook);
    }
    EXPECT_EQ(repr::derive(u"Date", 8).dateForm, repr::DateForm::Yyyymmdd);
    EXPECT_EQ(repr::derive(u"Date", 10).dateForm, repr::DateForm::YyyymmddMarked);
}

TEST(Representation, CheckOfARow)
{
    using repr::FieldCheck;
    const FieldCheck derived = repr::checkField(1, u"  ", u"Long", 8);
    EXPECT_EQ(derived.status, FieldCheck::Derived);
    EXPECT_EQ(derived.value.kind, Kind::TextInteger);
    EXPECT_TRUE(derived.message.isEmpty());

    const FieldCheck good = repr::checkField(2, u"pic s9(7) comp-3", u"Long", 4);
    EXPECT_EQ(good.status, FieldCheck::Understood);
    EXPECT_TRUE(good.ok());

    const FieldCheck differs = repr::checkField(5, u"S9(7) COMP-3", u"Long", 5);
    EXPECT_EQ(differs.status, FieldCheck::SizeDiffers);
    EXPECT_FALSE(differs.ok());
    EXPECT_EQ(differs.message,
              QStringLiteral("行 5: 形式 S9(7) COMP-3 は 4 バイト、サイズは 5 バイトです"));

    const FieldCheck unknownSize = repr::checkField(6, u"X(3)", u"Text", std::nullopt);
    EXPECT_EQ(unknownSize.status, FieldCheck::Understood);

    const FieldCheck bad = repr::checkField(7, u"  S9(7) COMP-9", u"Long", 4);
    EXPECT_EQ(bad.status, FieldCheck::NotUnderstood);
    EXPECT_EQ(bad.message, QStringLiteral("行 7: 形式「S9(7) COMP-9」は読めません（7 文字目: "
                                          "「COMP-9」は読めません）"));
}

} // namespace
