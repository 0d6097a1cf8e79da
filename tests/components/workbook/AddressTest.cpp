// Column letters and A1 references.
#include "Address.h"
#include "QxError.h"
#include "SheetSnapshot.h"

#include <gtest/gtest.h>

using namespace wb;

TEST(Address, ColumnLettersCountInBase26WithoutZero)
{
    const struct {
        int column;
        const char* letters;
    } cases[] = {{1, "A"},    {2, "B"},    {17, "Q"},   {26, "Z"},  {27, "AA"},
                 {32, "AF"},  {52, "AZ"},  {53, "BA"},  {87, "CI"}, {96, "CR"},
                 {106, "DB"}, {107, "DC"}, {255, "IU"}, {256, "IV"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        EXPECT_EQ(columnLetters(c.column), QString::fromLatin1(c.letters));
        EXPECT_EQ(columnNumber(QString::fromLatin1(c.letters)), c.column);
        EXPECT_EQ(columnNumber(QString::fromLatin1(c.letters).toLower()), c.column);
    }
}

TEST(Address, ColumnsOffTheSheetAreRefused)
{
    EXPECT_THROW(columnLetters(0), qx::Error);
    EXPECT_THROW(columnLetters(257), qx::Error);
    for (const char* text : {"", "IW", "ZZ", "AAAA", "A1", "Ä"})
        EXPECT_EQ(columnNumber(QString::fromUtf8(text)), 0) << text;
}

TEST(Address, ReadsCellsAndRectangles)
{
    const struct {
        const char* text;
        CellRect rect;
    } cases[] = {
        {"B2", {2, 2, 2, 2}},
        {"B2:Q2", {2, 2, 2, 17}},
        {"CI3:CR3", {3, 87, 3, 96}},
        {"$B$2", {2, 2, 2, 2}},
        {"b2:q3", {2, 2, 3, 17}},
        {"Q3:B2", {2, 2, 3, 17}},
        {"A1:IV65536", {1, 1, 65536, 256}},
        {"AG2:AP2", {2, 33, 2, 42}},
        {"B2:B2", {2, 2, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseA1(QString::fromLatin1(c.text)), c.rect);
    }
}

TEST(Address, RefusesTextThatIsNoReference)
{
    for (const char* text : {"", "B", "2", "B0", "2B", "B2:", ":B2", "B2:C3:D4", " B2", "B2 ",
                             "B-2", "B2.5", "$$B2", "AAAA1", "B2,C3", "Ｂ２", "R1C1x"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parseA1(QString::fromUtf8(text)), qx::Error);
    }
}

TEST(Address, RefusesReferencesOutsideTheSheet)
{
    for (const char* text : {"IW1", "A65537", "A1:IW2", "XFD1048576"}) {
        SCOPED_TRACE(text);
        try {
            parseA1(QString::fromLatin1(text));
            ADD_FAILURE() << "no error";
        } catch (const qx::Error& e) {
            EXPECT_TRUE(e.description().contains(u"範囲外")) << e.what();
        }
    }
}

TEST(Address, WritesAddresses)
{
    EXPECT_EQ(cellAddress(2, 2), QStringLiteral("B2"));
    EXPECT_EQ(rectAddress({2, 2, 2, 17}), QStringLiteral("B2:Q2"));
    EXPECT_EQ(rectAddress({5, 96, 5, 96}), QStringLiteral("CR5"));
    EXPECT_THROW(cellAddress(0, 1), qx::Error);
    EXPECT_THROW(cellAddress(1, 257), qx::Error);
}
