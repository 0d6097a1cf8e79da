// The typing rule of the field cells: what each column's cells take, the text they keep, and the
// CSV import's words for what they refuse; the field grid takes by the same rule.
#include "FieldCells.h"
#include "LayoutDocument.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    int column;
    const char16_t* given;
    const char16_t* kept;    // the cell's text when taken
    const char16_t* refusal; // the CSV import's words when refused; empty when taken
};

const Case kCases[] = {
    {doc::ColKey, u"1", u"1", u""},
    {doc::ColKey, u"0", u"0", u""},
    {doc::ColKey, u"", u"", u""},
    // Only サイズ reads full-width digits: a full-width one is no tick.
    {doc::ColKey, u"１", nullptr, u"「１」は 1（チェックあり）か 0 か空で書きます。"},
    {doc::ColKey, u" 1", nullptr, u"「 1」は 1（チェックあり）か 0 か空で書きます。"},
    {doc::ColType, u"Boolen", u"Boolen", u""},
    // A type name is taken only as listed.
    {doc::ColType, u"text", nullptr,
     u"「text」は一覧（Boolen, Date, Double, Integer, Long, Single, Memo, Text, Variant）に"
     u"ありません。"},
    {doc::ColSize, u"99999", u"99999", u""},
    {doc::ColSize, u"１０", u"10", u""},
    {doc::ColSize, u"0９", u"09", u""},
    {doc::ColSize, u"100000", nullptr, u"「100000」は 0 から 99999 までの整数ではありません。"},
    {doc::ColSize, u"１２ａ", nullptr, u"「１２ａ」は 0 から 99999 までの整数ではありません。"},
    // 形式 is never refused and keeps what was typed; its parser reads the full-width forms.
    {doc::ColForm, u"ｓ９（４）　ｃｏｍｐ", u"ｓ９（４）　ｃｏｍｐ", u""},
    {doc::ColForm, u"Q(4)", u"Q(4)", u""},
    {doc::ColName, u"項目１", u"項目１", u""},
    {doc::ColGroup, u"=A1", u"=A1", u""},
};

TEST(FieldCells, EachColumnTakesKeepsAndRefusesByItsRule)
{
    const auto grid = doc::makeFieldGrid();
    for (const Case& c : kCases) {
        const QString given = QString::fromUtf16(c.given);
        SCOPED_TRACE(QStringLiteral("column %1 「%2」").arg(c.column).arg(given).toStdString());
        const bool taken = c.kept != nullptr;
        EXPECT_EQ(doc::fieldCellTakes(c.column, given), taken);
        EXPECT_EQ(doc::fieldCellRefusal(c.column, given), QString::fromUtf16(c.refusal));
        // The field grid's cells take by the same rule.
        EXPECT_EQ(grid->acceptsText(c.column, given), taken);
        if (taken) {
            EXPECT_EQ(doc::fieldCellText(c.column, given), QString::fromUtf16(c.kept));
            EXPECT_EQ(grid->inputText(c.column, given), QString::fromUtf16(c.kept));
        }
    }
}

// The 形式 typed with the input method on is read as the picture it shows.
TEST(FieldCells, FormIsReadByTheRepresentationParser)
{
    const repr::FieldCheck check = doc::formCheck(2, QStringLiteral("ｓ９（４）　ｃｏｍｐ"),
                                                  QStringLiteral("Long"), QStringLiteral(" 4 "));
    EXPECT_EQ(check.status, repr::FieldCheck::SizeDiffers);
    EXPECT_EQ(check.message,
              QStringLiteral("行 2: 形式 S9(4) COMP は 2 バイト、サイズは 4 バイトです"));
    EXPECT_EQ(
        doc::formHint(2, QString(), QStringLiteral("Integer"), QStringLiteral("0")).placeholder,
        QString()); // no size, nothing assumed
}

TEST(FieldCells, ARefusedEditIsWordedForTheStatusLine)
{
    EXPECT_EQ(doc::editRefusal(3, doc::ColSize, QStringLiteral("12a")),
              QStringLiteral("行 3 のサイズ「12a」は入力できません（「a」は数字ではありません）。"
                             "0 から 99999 の整数を入力してください。"));
    EXPECT_EQ(
        doc::editRefusal(12, doc::ColSize, QString(25, QLatin1Char('7'))),
        QStringLiteral("行 12 のサイズ「77777777777777777777…」は入力できません（25 桁あります"
                       "（5 桁まで））。0 から 99999 の整数を入力してください。"));
    EXPECT_EQ(doc::editRefusal(2, doc::ColType, QStringLiteral("Txt")),
              QStringLiteral("行 2 のタイプ「Txt」は入力できません。"));
}

} // namespace
