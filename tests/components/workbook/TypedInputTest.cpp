// Typed input: what text entered into a cell becomes.
#include "TypedInput.h"
#include "QxError.h"
#include "SheetSnapshot.h"

#include <gtest/gtest.h>

using namespace wb;
using Kind = CellValue::Kind;

TEST(TypedInput, ReadsNumbersTextAndLiteralText)
{
    const struct {
        const char* input;
        Kind kind;
        double number;
        const char* text;
    } cases[] = {
        {"", Kind::Empty, 0, ""},           {"0", Kind::Number, 0, ""},
        {"'0", Kind::Text, 0, "0"},         {"'", Kind::Text, 0, ""},
        {"''", Kind::Text, 0, "'"},         {"128", Kind::Number, 128, ""},
        {"007", Kind::Number, 7, ""},       {"-12.5", Kind::Number, -12.5, ""},
        {"+3", Kind::Number, 3, ""},        {".5", Kind::Number, 0.5, ""},
        {"5.", Kind::Number, 5, ""},        {"1e3", Kind::Number, 1000, ""},
        {"2.5E-1", Kind::Number, 0.25, ""}, {"-0", Kind::Number, 0, ""},
        {"'128", Kind::Text, 0, "128"},     {"12abc", Kind::Text, 0, "12abc"},
        {"abc", Kind::Text, 0, "abc"},      {"ファイル名", Kind::Text, 0, "ファイル名"},
        {" 12", Kind::Text, 0, " 12"},      {"1e", Kind::Text, 0, "1e"},
        {"e5", Kind::Text, 0, "e5"},        {".", Kind::Text, 0, "."},
        {"-", Kind::Text, 0, "-"},          {"1.2.3", Kind::Text, 0, "1.2.3"},
        {"1e999", Kind::Text, 0, "1e999"},  {"'=1+2", Kind::Text, 0, "=1+2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const CellValue value = readTypedInput(QString::fromUtf8(c.input));
        EXPECT_EQ(value.kind, c.kind);
        EXPECT_EQ(value.number, c.number);
        EXPECT_EQ(value.text, QString::fromUtf8(c.text));
    }
}

TEST(TypedInput, FormulasAreRefusedNotStoredAsText)
{
    for (const char* input : {"=", "=1+2", "=SUM(R1C1:R2C1)", "=\"abc\""}) {
        SCOPED_TRACE(input);
        try {
            readTypedInput(QString::fromLatin1(input));
            ADD_FAILURE() << "no error";
        } catch (const qx::Error& e) {
            EXPECT_TRUE(e.description().contains(u"数式"));
        }
    }
}

TEST(TypedInput, TextUpToWhatACellHolds)
{
    EXPECT_EQ(readTypedInput(QString(MaxCellText, u'x')).text.size(), MaxCellText);
    EXPECT_EQ(readTypedInput(u'\'' + QString(MaxCellText, u'x')).text.size(), MaxCellText);
    EXPECT_THROW(readTypedInput(QString(MaxCellText + 1, u'x')), qx::Error);
    EXPECT_THROW(readTypedInput(u'\'' + QString(MaxCellText + 1, u'x')), qx::Error);
}

TEST(TypedInput, NumbersEnteredAsNumbers)
{
    EXPECT_EQ(numberInput(10).kind, Kind::Number);
    EXPECT_EQ(numberInput(10).number, 10);
    EXPECT_FALSE(std::signbit(numberInput(-0.0).number));
    EXPECT_THROW(numberInput(std::nan("")), qx::Error);
    EXPECT_THROW(numberInput(HUGE_VAL), qx::Error);
}
