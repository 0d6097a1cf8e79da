// The eight sheet-drawing primitives: what each leaves on the sheet, its argument order, the
// key-field fill that comes out of selection widening, and refused calls.
#include "LayoutSheet.h"

#include "Address.h"
#include "QxError.h"
#include "SheetPicture.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace wb;

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Row = LayoutSheet::Row;
using Column = LayoutSheet::Column;

// Which arguments each primitive takes: its row and column in its own order, and nothing else,
// so that a call with the two swapped, or with bare numbers, does not build.
#define QX_TAKES(primitive)                                                                        \
    template <typename... A> constexpr bool primitive##Takes = requires(LayoutSheet & s, A... a)   \
    {                                                                                              \
        s.primitive(a...);                                                                         \
    };
QX_TAKES(Exl_CellCenter)
QX_TAKES(Exl_MakeBoxC)
QX_TAKES(Exl_PaintColor)
QX_TAKES(Exl_MakeLineC)
QX_TAKES(Exl_MakeRect)
QX_TAKES(Exl_WriteDataC)
#undef QX_TAKES

// Row first.
static_assert(Exl_CellCenterTakes<Row, Column, Row, Column>);
static_assert(!Exl_CellCenterTakes<Column, Row, Column, Row>);
static_assert(!Exl_CellCenterTakes<int, int, int, int>);
static_assert(Exl_MakeBoxCTakes<Row, Column, Row, Column>);
static_assert(!Exl_MakeBoxCTakes<Column, Row, Column, Row>);
static_assert(Exl_PaintColorTakes<Row, Column, Row, Column>);
static_assert(!Exl_PaintColorTakes<Column, Row, Column, Row>);
// Column first.
static_assert(Exl_MakeLineCTakes<Column, Row, Column, Row>);
static_assert(!Exl_MakeLineCTakes<Row, Column, Row, Column>);
static_assert(!Exl_MakeLineCTakes<int, int, int, int>);
static_assert(Exl_MakeRectTakes<Column, Row, Column, Row>);
static_assert(!Exl_MakeRectTakes<Row, Column, Row, Column>);
static_assert(Exl_WriteDataCTakes<Column, Row, QString>);
static_assert(Exl_WriteDataCTakes<Column, Row, double>);
static_assert(!Exl_WriteDataCTakes<Row, Column, QString>);
static_assert(!Exl_WriteDataCTakes<int, int, double>);

class PrimitivesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout.Exl_Book = std::make_unique<Workbook>();
        // The generation run's preparation of the whole sheet.
        Application& app = layout.Exl_Book->Application();
        app.Cells().Select();
        app.Selection().setColumnWidth(0.8);
        app.Selection().setRowHeight(13.5);
        app.Selection().Clear();
    }

    Worksheet& sheet() { return layout.Exl_Book->sheet(); }
    const CellFormat& at(int row, int column) { return sheet().cellFormat(row, column); }
    QString lines(const char* a1)
    {
        return sheetPicture(sheet(), QString::fromLatin1(a1)).section(QStringLiteral("lines\n"), 1);
    }
    bool allCells(const CellRect& r, const std::function<bool(const CellFormat&)>& test)
    {
        for (int row = r.top; row <= r.bottom; ++row)
            for (int column = r.left; column <= r.right; ++column)
                if (!test(at(row, column)))
                    return false;
        return true;
    }
    std::vector<CellRect> merged()
    {
        auto areas = sheet().mergedAreas();
        std::sort(areas.begin(), areas.end(), [](const CellRect& a, const CellRect& b) {
            return std::tie(a.top, a.left) < std::tie(b.top, b.left);
        });
        return areas;
    }

    LayoutSheet layout;
};

const Border Thin{LineStyle::Continuous, BorderWeight::Thin, ColorIndex::Automatic};

} // namespace

TEST_F(PrimitivesTest, WriteDataWithAndWithoutAMergeRectangle)
{
    // A cell with an alignment of its own shows that an unmerged write leaves it alone.
    layout.Exl_Book->Application()
        .Range(QStringLiteral("R2"))
        .setHorizontalAlignment(HorizontalAlignment::Right);
    const struct {
        const char* cell;
        const char* mergeRect;
        const char* text;
        CellValue::Kind kind;
        HorizontalAlignment horizontal;
        const char* selection;
    } cases[] = {
        {"B2", "", "ファイル名", CellValue::Kind::Text, HorizontalAlignment::General, "B2"},
        {"R2", "", "ファイルID", CellValue::Kind::Text, HorizontalAlignment::Right, "R2"},
        {"B3", "B3:Q3", "ORDERS", CellValue::Kind::Text, HorizontalAlignment::General, "B3:Q3"},
        {"AG3", "AG3:AP3", "128", CellValue::Kind::Number, HorizontalAlignment::General, "AG3:AP3"},
        {"AQ3", "AQ3:BF3", "", CellValue::Kind::Empty, HorizontalAlignment::General, "AQ3:BF3"},
        {"CI3", "CI3:CR3", "'1.0", CellValue::Kind::Text, HorizontalAlignment::General, "CI3:CR3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        layout.Exl_WriteData(QString::fromLatin1(c.cell), QString::fromLatin1(c.mergeRect),
                             QString::fromUtf8(c.text));
        const CellRect cell = parseA1(QString::fromLatin1(c.cell));
        EXPECT_EQ(sheet().cellValue(cell.top, cell.left).kind, c.kind);
        EXPECT_EQ(at(cell.top, cell.left).alignment.horizontal, c.horizontal);
        EXPECT_EQ(at(cell.top, cell.left).alignment.vertical, VerticalAlignment::Bottom);
        EXPECT_EQ(rectAddress(sheet().selection()), QString::fromLatin1(c.selection));
        const auto area = sheet().mergeAreaAt(cell.top, cell.left);
        if (*c.mergeRect) {
            ASSERT_TRUE(area.has_value());
            EXPECT_EQ(rectAddress(*area), QString::fromLatin1(c.mergeRect));
            EXPECT_TRUE(allCells(*area, [](const CellFormat& f) {
                return f.alignment == Alignment{HorizontalAlignment::General,
                                                VerticalAlignment::Bottom,
                                                false,
                                                Orientation{0},
                                                0,
                                                false};
            }));
        } else {
            EXPECT_FALSE(area.has_value());
        }
    }
    EXPECT_EQ(sheet().cellValue(3, 33).number, 128.0);
    EXPECT_EQ(sheet().cellValue(3, 87).text, QStringLiteral("1.0"));
    // Fonts are left to the workbook's standard font.
    EXPECT_EQ(at(2, 2).font, sheet().standardFont());
}

TEST_F(PrimitivesTest, OneCellRectanglesStaySingleCellsButTakeTheSettings)
{
    layout.Exl_CellCenter(Row(5), Column(5), Row(5), Column(5));
    layout.Exl_MakeRect(Column(7), Row(9), Column(7), Row(9)); // column 7, row 9
    EXPECT_TRUE(sheet().mergedAreas().empty());
    EXPECT_EQ(at(5, 5).alignment, (Alignment{HorizontalAlignment::Center, VerticalAlignment::Bottom,
                                             false, Orientation{0}, 0, false}));
    EXPECT_EQ(at(9, 7).alignment, (Alignment{HorizontalAlignment::Center, VerticalAlignment::Center,
                                             false, Orientation{90}, 0, true}));
    EXPECT_EQ(sheet().selection(), (CellRect{9, 7, 9, 7}));
}

TEST_F(PrimitivesTest, CellCenterAndMakeRectMergeWithTheirAlignments)
{
    layout.Exl_CellCenter(Row(13), Column(7), Row(13), Column(16));
    layout.Exl_MakeRect(Column(7), Row(8), Column(16), Row(12));
    EXPECT_EQ(merged(), (std::vector<CellRect>{{8, 7, 12, 16}, {13, 7, 13, 16}}));
    EXPECT_TRUE(allCells({13, 7, 13, 16}, [](const CellFormat& f) {
        return f.alignment == Alignment{HorizontalAlignment::Center,
                                        VerticalAlignment::Bottom,
                                        false,
                                        Orientation{0},
                                        0,
                                        false};
    }));
    EXPECT_TRUE(allCells({8, 7, 12, 16}, [](const CellFormat& f) {
        return f.alignment == Alignment{HorizontalAlignment::Center,
                                        VerticalAlignment::Center,
                                        false,
                                        Orientation{90},
                                        0,
                                        true};
    }));
}

TEST_F(PrimitivesTest, BoxRemovesInnerVerticalLinesAndKeepsHorizontalOnes)
{
    // A grid of lines drawn before the box, through the engine.
    const Range grid = layout.Exl_Book->Application().Range(QStringLiteral("B2:E4"));
    grid.Borders(xlInsideVertical).setLineStyle(LineStyle::Continuous);
    grid.Borders(xlInsideHorizontal).setLineStyle(LineStyle::Continuous);
    grid.Borders(xlDiagonalUp).setLineStyle(LineStyle::Continuous);
    layout.Exl_MakeBoxC(Row(2), Column(3), Row(4), Column(5)); // C2:E4, rows first
    EXPECT_EQ(lines("C1:E5"), QStringLiteral("         \n"
                                             "   . . . \n"
                                             "  +-+-+-+\n"
                                             "  |. . .|\n"
                                             "  +-+-+-+\n"
                                             "  |. . .|\n"
                                             "  +-+-+-+\n"
                                             "  |. . .|\n"
                                             "  +-+-+-+\n"
                                             "   . . . \n"
                                             "         \n"));
    // Column B keeps its diagonal, and the line between B and C is now the box's edge.
    EXPECT_TRUE(at(2, 2).diagonalUp.visible());
    EXPECT_EQ(at(2, 2).right, Thin);

    // The same through A1 text; the diagonals inside the box go.
    grid.Borders(xlInsideVertical).setLineStyle(LineStyle::Continuous);
    layout.Exl_Makebox(QStringLiteral("B2:D3"));
    EXPECT_EQ(lines("B2:D3"), QStringLiteral("  +-+-+-+\n"
                                             "  |. . .|\n"
                                             "  +-+-+-+\n"
                                             "  |. . .|\n"
                                             "  +-+-+-+\n"));
    EXPECT_TRUE(at(4, 2).diagonalUp.visible());
}

TEST_F(PrimitivesTest, LineBesideABoxKeepsTheBoxRightEdge)
{
    layout.Exl_MakeBoxC(Row(5), Column(2), Row(6), Column(6));   // B5:F6
    layout.Exl_MakeLineC(Column(7), Row(5), Column(10), Row(6)); // columns 7 to 10, rows 5 to 6
    EXPECT_EQ(lines("B5:J6"), QStringLiteral("  +-+-+-+-+-+-+-+-+-+\n"
                                             "  |. . . . .|. . . .|\n"
                                             "  +         +       +\n"
                                             "  |. . . . .|. . . .|\n"
                                             "  +-+-+-+-+-+-+-+-+-+\n"));
    EXPECT_EQ(at(5, 7).left, Thin); // the box's right edge is the line's left side
    EXPECT_EQ(at(5, 6).right, Thin);
    EXPECT_EQ(at(5, 10).right, Thin);
}

TEST_F(PrimitivesTest, WriteDataCTakesTextAndNumbers)
{
    layout.Exl_WriteDataC(Column(7), Row(5), QStringLiteral("'0"));
    layout.Exl_WriteDataC(Column(8), Row(5), 0.0);
    layout.Exl_WriteDataC(Column(9), Row(5), QStringLiteral("0"));
    layout.Exl_WriteDataC(Column(10), Row(5), 7);
    layout.Exl_WriteDataC(Column(2), Row(7), QStringLiteral("項目"));
    const struct {
        int column;
        CellValue::Kind kind;
        double number;
        const char* text;
    } cases[] = {{7, CellValue::Kind::Text, 0, "0"},
                 {8, CellValue::Kind::Number, 0, ""},
                 {9, CellValue::Kind::Number, 0, ""},
                 {10, CellValue::Kind::Number, 7, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const CellValue& v = sheet().cellValue(5, c.column);
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(v.number, c.number);
        EXPECT_EQ(v.text, QString::fromLatin1(c.text));
    }
    EXPECT_EQ(sheet().cellValue(7, 2).text, QStringLiteral("項目"));
    const Font font = at(7, 2).font;
    EXPECT_EQ(font, (Font{QStringLiteral("ＭＳ Ｐゴシック"), 8, false, false, false, false, false,
                          false, false, Underline::None, ColorIndex::Automatic}));
    EXPECT_EQ(at(7, 2).alignment, Alignment{});
    EXPECT_EQ(sheet().selection(), (CellRect{7, 2, 7, 2}));
}

TEST_F(PrimitivesTest, WriteDataCIntoAMergedAreaShowsInTheArea)
{
    layout.Exl_MakeBoxC(Row(5), Column(7), Row(5), Column(16));
    layout.Exl_CellCenter(Row(5), Column(7), Row(5), Column(16));
    layout.Exl_WriteDataC(Column(16), Row(5), QStringLiteral("'9")); // the last cell of the area
    EXPECT_EQ(sheet().cellValue(5, 7).text, QStringLiteral("9"));
    EXPECT_TRUE(sheet().cellValue(5, 16).isEmpty());
    EXPECT_EQ(sheet().selection(), (CellRect{5, 7, 5, 16}));
    // Alignment, borders and merging are not touched; the font covers the area.
    EXPECT_EQ(at(5, 7).alignment.horizontal, HorizontalAlignment::Center);
    EXPECT_EQ(at(5, 7).left, Thin);
    EXPECT_EQ(at(5, 16).right, Thin);
    EXPECT_EQ(at(5, 12).font.size, 8.0);
    EXPECT_EQ(merged(), (std::vector<CellRect>{{5, 7, 5, 16}}));
}

TEST_F(PrimitivesTest, TheTwoArgumentOrdersOnTheSameNumbers)
{
    layout.Exl_MakeBoxC(Row(3), Column(5), Row(10), Column(6)); // rows 3 to 10, columns 5 to 6
    EXPECT_EQ(at(3, 5).top, Thin);
    EXPECT_EQ(at(10, 6).bottom, Thin);
    EXPECT_EQ(at(7, 5).left, Thin);
    EXPECT_EQ(at(7, 6).right, Thin);
    EXPECT_FALSE(at(7, 5).right.visible());
    layout.Exl_Book->Application().Cells().Clear();

    layout.Exl_MakeLineC(Column(3), Row(5), Column(10), Row(6)); // columns 3 to 10, rows 5 to 6
    EXPECT_TRUE(allCells({5, 3, 5, 10}, [](const CellFormat& f) { return f.top == Thin; }));
    EXPECT_TRUE(allCells({6, 3, 6, 10}, [](const CellFormat& f) { return f.bottom == Thin; }));
    EXPECT_EQ(at(5, 10).right, Thin);
    EXPECT_FALSE(at(5, 3).left.visible());
    EXPECT_EQ(sheet().selection(), (CellRect{5, 3, 6, 10}));
    layout.Exl_Book->Application().Cells().Clear();

    layout.Exl_CellCenter(Row(3), Column(5), Row(10), Column(6));
    layout.Exl_MakeRect(Column(3), Row(12), Column(10), Row(13)); // columns 3 to 10, rows 12 to 13
    layout.Exl_PaintColor(Row(20), Column(5), Row(27), Column(6));
    EXPECT_EQ(merged(), (std::vector<CellRect>{{3, 5, 10, 6}, {12, 3, 13, 10}}));
    EXPECT_EQ(sheetPicture(sheet(), QStringLiteral("E20:F27"))
                  .section(QStringLiteral("fills\n"), 1)
                  .section(QStringLiteral("lines"), 0, 0),
              QStringLiteral("  E20:F20 6\n  E21:F21 6\n  E22:F22 6\n  E23:F23 6\n"
                             "  E24:F24 6\n  E25:F25 6\n  E26:F26 6\n  E27:F27 6\n"));
}

TEST_F(PrimitivesTest, HeaderColumnsByLetters)
{
    const struct {
        const char* rect;
        int left, right;
    } cases[] = {{"B2:Q2", 2, 17}, {"R2:AF2", 18, 32}, {"CI2:CR2", 87, 96}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rect);
        layout.Exl_Makebox(QString::fromLatin1(c.rect));
        EXPECT_EQ(at(2, c.left).left, Thin);
        EXPECT_EQ(at(2, c.right).right, Thin);
        EXPECT_FALSE(at(2, c.right + 1).right.visible());
    }
    EXPECT_EQ(columnLetters(17), QStringLiteral("Q"));
    EXPECT_EQ(columnLetters(32), QStringLiteral("AF"));
    EXPECT_EQ(columnLetters(96), QStringLiteral("CR"));
}

// A key field of 10 bytes on one line (columns 7 to 16, line block from row 5), drawn as the
// field-box stage draws it: the fill rectangle cuts the name area and widens to it.
TEST_F(PrimitivesTest, KeyFieldFillOnOneLineWidensOverNameTypeAndSize)
{
    const int T = 5, cb = 7, ce = 16;
    layout.Exl_MakeLineC(Column(ce), Row(T + 2), Column(ce), Row(T + 9));
    layout.Exl_MakeRect(Column(cb), Row(T + 3), Column(ce), Row(T + 7));
    layout.Exl_WriteDataC(Column(ce), Row(T + 7), QStringLiteral("受注番号"));
    layout.Exl_PaintColor(Row(T + 7), Column(ce), Row(T + 9), Column(ce));
    EXPECT_EQ(sheet().selection(), (CellRect{T + 3, cb, T + 9, ce}));
    layout.Exl_CellCenter(Row(T + 8), Column(cb), Row(T + 8), Column(ce));
    layout.Exl_WriteDataC(Column(ce), Row(T + 8), QStringLiteral("X"));
    layout.Exl_CellCenter(Row(T + 9), Column(cb), Row(T + 9), Column(ce));
    layout.Exl_WriteDataC(Column(ce), Row(T + 9), QStringLiteral("10"));

    EXPECT_TRUE(allCells({T + 3, cb, T + 9, ce}, [](const CellFormat& f) {
        return f.interior == Interior{ColorIndex::Yellow, Pattern::Solid};
    }));
    EXPECT_FALSE(at(T + 2, ce).interior.pattern == Pattern::Solid);
    EXPECT_FALSE(at(T + 9, cb - 1).interior.pattern == Pattern::Solid);
    EXPECT_EQ(sheet().cellValue(T + 3, cb).text, QStringLiteral("受注番号"));
    EXPECT_EQ(sheet().cellValue(T + 8, cb).text, QStringLiteral("X"));
    EXPECT_EQ(sheet().cellValue(T + 9, cb).number, 10.0);
    EXPECT_EQ(merged(),
              (std::vector<CellRect>{
                  {T + 3, cb, T + 7, ce}, {T + 8, cb, T + 8, ce}, {T + 9, cb, T + 9, ce}}));
    EXPECT_EQ(at(T + 5, ce).right, Thin); // the boundary line
}

// A key field of 10 bytes from byte 95: name areas in columns 101 to 106 of the first line and
// 7 to 10 of the next line are yellow; the type and size cells of the first segment are not.
TEST_F(PrimitivesTest, KeyFieldFillOverTwoLinesCoversTheNameAreasOnly)
{
    const int T = 5, cb = 101, T2 = 17, ce = 10;
    layout.Exl_MakeLineC(Column(ce), Row(T2 + 2), Column(ce), Row(T2 + 9));
    layout.Exl_MakeRect(Column(cb), Row(T + 3), Column(106), Row(T + 7));
    layout.Exl_WriteDataC(Column(cb), Row(T + 7), QStringLiteral("金額"));
    layout.Exl_PaintColor(Row(T + 6), Column(cb), Row(T + 6), Column(106));
    layout.Exl_CellCenter(Row(T + 8), Column(cb), Row(T + 8), Column(106));
    layout.Exl_WriteDataC(Column(cb), Row(T + 8), QStringLiteral("9"));
    layout.Exl_CellCenter(Row(T + 9), Column(cb), Row(T + 9), Column(106));
    layout.Exl_WriteDataC(Column(cb), Row(T + 9), QStringLiteral("10"));
    layout.Exl_CellCenter(Row(T2 + 3), Column(7), Row(T2 + 7), Column(ce));
    layout.Exl_PaintColor(Row(T2 + 3), Column(7), Row(T2 + 7), Column(ce));

    const auto yellow = [](const CellFormat& f) {
        return f.interior == Interior{ColorIndex::Yellow, Pattern::Solid};
    };
    const auto plain = [](const CellFormat& f) { return f.interior == Interior{}; };
    EXPECT_TRUE(allCells({T + 3, cb, T + 7, 106}, yellow));
    EXPECT_TRUE(allCells({T + 8, cb, T + 9, 106}, plain));
    EXPECT_TRUE(allCells({T2 + 3, 7, T2 + 7, ce}, yellow));
    EXPECT_TRUE(allCells({T2 + 3, ce + 1, T2 + 7, ce + 1}, plain));
    EXPECT_EQ(sheet().cellValue(T + 3, cb).text, QStringLiteral("金額"));
    EXPECT_TRUE(sheet().cellValue(T2 + 3, 7).isEmpty());
}

TEST_F(PrimitivesTest, RefusedCallsRaiseErrorsAndLeaveTheSheet)
{
    layout.Exl_MakeBoxC(Row(5), Column(2), Row(6), Column(6));
    layout.Exl_WriteDataC(Column(2), Row(7), QStringLiteral("項目"));
    const QString before = sheetPicture(sheet(), sheet().usedRect());

    EXPECT_THROW(layout.Exl_WriteData(QStringLiteral("B0"), QString(), QStringLiteral("x")),
                 qx::Error);
    EXPECT_THROW(layout.Exl_WriteData(QStringLiteral("IW3"), QString(), QStringLiteral("x")),
                 qx::Error);
    EXPECT_THROW(layout.Exl_Makebox(QStringLiteral("B2:")), qx::Error);
    EXPECT_THROW(layout.Exl_Makebox(QStringLiteral("B2:CR")), qx::Error);
    EXPECT_THROW(layout.Exl_MakeBoxC(Row(0), Column(2), Row(6), Column(6)), qx::Error);
    EXPECT_THROW(layout.Exl_MakeLineC(Column(257), Row(1), Column(257), Row(1)), qx::Error);
    EXPECT_THROW(layout.Exl_CellCenter(Row(65536), Column(1), Row(65537), Column(1)), qx::Error);
    EXPECT_THROW(layout.Exl_MakeRect(Column(1), Row(1), Column(1), Row(70000)), qx::Error);
    EXPECT_THROW(layout.Exl_PaintColor(Row(-1), Column(1), Row(1), Column(1)), qx::Error);
    EXPECT_THROW(layout.Exl_WriteDataC(Column(0), Row(7), QStringLiteral("x")), qx::Error);
    EXPECT_THROW(layout.Exl_WriteDataC(Column(2), Row(7), QString(MaxCellText + 1, u'x')),
                 qx::Error);
    EXPECT_EQ(sheetPicture(sheet(), sheet().usedRect()), before);
    EXPECT_EQ(sheet().cellValue(7, 2).text, QStringLiteral("項目"));

    // A refused step ends the primitive there; the steps before it stay, as the application
    // leaves them.
    EXPECT_EQ(sheet().selection(), (CellRect{7, 2, 7, 2}));
    EXPECT_THROW(layout.Exl_WriteDataC(Column(2), Row(8), QStringLiteral("=1+")), qx::Error);
    EXPECT_TRUE(sheet().cellValue(8, 2).isEmpty());
    EXPECT_EQ(sheet().selection(), (CellRect{8, 2, 8, 2}));
    EXPECT_THROW(
        layout.Exl_WriteData(QStringLiteral("B3"), QStringLiteral("B3:"), QStringLiteral("x")),
        qx::Error);
    EXPECT_EQ(sheet().cellValue(3, 2).text, QStringLiteral("x"));
    EXPECT_FALSE(sheet().mergeAreaAt(3, 2).has_value());
}

TEST(Primitives, OutsideARunThereIsNoWorkbook)
{
    LayoutSheet layout;
    EXPECT_THROW(layout.Exl_MakeBoxC(Row(1), Column(1), Row(1), Column(1)), qx::Error);
    EXPECT_THROW(layout.Exl_WriteData(QStringLiteral("B2"), QString(), QStringLiteral("x")),
                 qx::Error);
}
