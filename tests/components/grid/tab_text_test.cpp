// Tab-separated text of cell blocks: what other programs put on the clipboard and read from it.
#include "TabText.h"

#include <gtest/gtest.h>

using grid::fromTabText;
using grid::toTabText;
using Rows = std::vector<QStringList>;

TEST(TabText, ReadsWhatSpreadsheetsAndEditorsWrite)
{
    const struct {
        const char* text;
        Rows rows;
    } cases[] = {
        {"", {}},
        {"a", {{"a"}}},
        {"a\tb\nc\td", {{"a", "b"}, {"c", "d"}}},
        {"a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}},
        {"a\rb", {{"a"}, {"b"}}},
        {"\t\n\t", {{"", ""}, {"", ""}}},
        {"a\n\nb", {{"a"}, {""}, {"b"}}},
        {"\"x\ny\"\tz", {{"x\ny", "z"}}},
        {"\"a\"\"b\"\t\"t\tab\"", {{"a\"b", "t\tab"}}},
        {"say \"hi\"\t1", {{"say \"hi\"", "1"}}}, // a quote inside a cell is plain text
        {"\"ab\"cd\te", {{"abcd", "e"}}},         // text after the closing quote stays
        {"\"open", {{"open"}}},                   // an unclosed quote runs to the end
        {"\"\"", {{""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fromTabText(QString::fromUtf8(c.text)), c.rows);
    }
}

TEST(TabText, WritesQuotesOnlyWhereACellNeedsThem)
{
    const Rows rows{{"plain", "t\tab", "l\nine"}, {"q\"uote", "", "受注 😀"}};
    EXPECT_EQ(toTabText(rows),
              QStringLiteral("plain\t\"t\tab\"\t\"l\nine\"\n\"q\"\"uote\"\t\t受注 😀"));
    EXPECT_EQ(fromTabText(toTabText(rows)), rows);
}
