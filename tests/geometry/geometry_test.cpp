// Number readings, byte placing and SetGpos's spans.
#include "LayoutDocument.h"
#include "NumberReading.h"
#include "QxError.h"
#include "RecordGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace geo;

TEST(NumberReading, LeadingValue)
{
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] =
        {
            {"", 0},        {"0", 0},     {"abc", 0},   {"12abc", 12}, {" 1 2 ", 12},
            {"\t3\n4", 34}, {"1.5", 1.5}, {"-7", -7},   {".5", 0.5},   {"1e3", 1000},
            {"2D2", 200},   {"1e", 1},    {"&H1F", 31}, {"&O17", 15},  {"1.2.3", 1.2},
            {"+", 0},       {"０", 0}, // full-width digits are not digits here
        };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(leadingValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(NumberReading, FullValue)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"10", 10.0}, {" 10 ", 10.0}, {"1.5", 1.5}, {"-3", -3.0}, {"1e2", 100.0}, {"12abc", {}},
        {"", {}},     {"abc", {}},    {"1 2", {}},  {"1e", {}},   {".", {}},      {"0.4", 0.4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fullValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(NumberReading, RoundsHalvesToEven)
{
    EXPECT_EQ(toInt16(0.4), 0);
    EXPECT_EQ(toInt16(0.5), 0);
    EXPECT_EQ(toInt16(1.5), 2);
    EXPECT_EQ(toInt16(2.5), 2);
    EXPECT_EQ(toInt16(-0.5), 0);
    EXPECT_EQ(toInt16(32767.4), 32767);
    EXPECT_EQ(toInt16(32767.5), std::nullopt);
    EXPECT_EQ(toInt16(-32768), -32768);
    EXPECT_EQ(toInt32(2147483647.0), 2147483647);
    EXPECT_EQ(toInt32(2147483648.0), std::nullopt);
    EXPECT_EQ(toInt32(NAN), std::nullopt);
}

TEST(Geometry, PlacesBytes)
{
    struct Case {
        int byte, page, line, column, top;
    };
    const Case cases[] = {
        {1, 0, 0, 7, 5},      {100, 0, 0, 106, 5}, {101, 0, 1, 7, 17},
        {200, 0, 1, 106, 17}, {201, 0, 2, 7, 29},  {300, 0, 2, 106, 29},
        {301, 1, 0, 7, 45},   {601, 2, 0, 7, 85},  {32767, 109, 0, 73, 4365},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pageOf(c.byte), c.page) << c.byte;
        EXPECT_EQ(lineOf(c.byte), c.line) << c.byte;
        EXPECT_EQ(columnOf(c.byte), c.column) << c.byte;
        EXPECT_EQ(topRowOf(c.byte), c.top) << c.byte;
        EXPECT_EQ(columnOf(c.byte), inLinePosition(c.byte) + 6) << c.byte;
    }
}

namespace {

struct Row {
    const char* group;
    const char* size;
};

RecordGeometry run(std::initializer_list<Row> rows)
{
    auto grid = doc::makeFieldGrid();
    int r = 1;
    for (const Row& row : rows) {
        grid->setCellText(r, doc::ColGroup, QString::fromUtf8(row.group));
        grid->setCellText(r, doc::ColSize, QString::fromUtf8(row.size));
        ++r;
    }
    RecordGeometry g;
    g.SetGpos(*grid);
    return g;
}

struct Span {
    const char* name;
    int first, last;
};

void expectSpans(const RecordGeometry& g, std::initializer_list<Span> spans)
{
    ASSERT_EQ(g.Grp_Count, static_cast<int>(spans.size()));
    int i = 0;
    for (const Span& s : spans) {
        EXPECT_EQ(g.Grp_Pos[i].name, QString::fromUtf8(s.name)) << "entry " << i;
        EXPECT_EQ(g.Grp_Pos[i].first, s.first) << "entry " << i;
        EXPECT_EQ(g.Grp_Pos[i].last, s.last) << "entry " << i;
        ++i;
    }
}

} // namespace

TEST(SetGpos, GroupsRunsAndSingleRows)
{
    const RecordGeometry g =
        run({{"A", "1"}, {"A", "2"}, {"", "3"}, {"B", "4"}, {"B", "5"}, {"A", "6"}});
    EXPECT_EQ(g.Rec_Total, 21);
    expectSpans(g, {{"A", 1, 3}, {"", 4, 6}, {"B", 7, 15}, {"A", 16, 21}});
    EXPECT_EQ(g.Grp_Pos[4].first, 22);
    EXPECT_EQ(g.Grp_Pos[4].last, 21);
}

TEST(SetGpos, EmptyGridAndEndOfList)
{
    RecordGeometry empty = run({});
    EXPECT_EQ(empty.Rec_Total, 0);
    EXPECT_EQ(empty.Grp_Count, 0);
    EXPECT_EQ(empty.Grp_Pos[0].first, 1);
    EXPECT_EQ(empty.Grp_Pos[0].last, 0);
    EXPECT_EQ(empty.pageCount(), 1);

    // The list ends at the first size whose leading value is 0; later sizes are ignored.
    for (const char* end : {"", "0", "abc"}) {
        const RecordGeometry g = run({{"", "5"}, {"", end}, {"", "7"}});
        EXPECT_EQ(g.Rec_Total, 5) << end;
        expectSpans(g, {{"", 1, 5}});
    }
}

TEST(SetGpos, GroupTextsCompareExactly)
{
    const RecordGeometry g = run({{"", "1"}, {"", "1"}, {"a", "1"}, {"A", "1"}, {"A ", "1"}});
    expectSpans(g, {{"", 1, 1}, {"", 2, 2}, {"a", 3, 3}, {"A", 4, 4}, {"A ", 5, 5}});
}

TEST(SetGpos, AllRowsFilled)
{
    auto grid = doc::makeFieldGrid();
    for (int r = 1; r <= 500; ++r)
        grid->setCellText(r, doc::ColSize, QStringLiteral("2"));
    RecordGeometry g;
    g.SetGpos(*grid);
    EXPECT_EQ(g.Rec_Total, 1000);
    EXPECT_EQ(g.Grp_Count, 500);
    EXPECT_EQ(g.Grp_Pos[499].last, 1000);
    EXPECT_EQ(g.Grp_Pos[500].first, 1001);
    EXPECT_EQ(g.Grp_Pos[500].last, 0);
    EXPECT_EQ(g.pageCount(), 4);
}

TEST(SetGpos, LongestRecord)
{
    const RecordGeometry g = run({{"G", "32000"}, {"G", "767"}});
    EXPECT_EQ(g.Rec_Total, 32767);
    EXPECT_EQ(g.pageCount(), 110);
    expectSpans(g, {{"G", 1, 32767}});
}

TEST(SetGpos, RefusesSizesThatDrawNoSensibleSheet)
{
    struct Case {
        std::initializer_list<Row> rows;
        const char* messagePart;
    };
    const Case cases[] = {
        {{{"", "4"}, {"", "12abc"}}, "2 行目"}, {{{"", "-3"}}, "1 行目"},
        {{{"", "2"}, {"", "2.5"}}, "2 行目"},   {{{"", "0.4"}}, "1 行目"},
        {{{"", "32767"}, {"", "1"}}, "32767"},  {{{"", "1e9"}}, "32767"},
    };
    for (const Case& c : cases) {
        try {
            run(c.rows);
            ADD_FAILURE() << "no error for " << c.messagePart;
        } catch (const qx::Error& e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.messagePart))) << e.what();
        }
    }
}
