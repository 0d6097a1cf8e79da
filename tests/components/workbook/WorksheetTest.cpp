// The sheet model through the object model: selection, merging, typed input, borders with
// shared edges, fills, whole-sheet settings, the order of cells for writers, refused calls.
#include "QxError.h"
#include "SheetPicture.h"
#include "SheetSnapshot.h"
#include "Workbook.h"

#include <gtest/gtest.h>

using namespace wb;

namespace {

class SheetTest : public ::testing::Test {
protected:
    Workbook book;
    Application& app = book.Application();
    Worksheet& sheet = book.sheet();

    void merge(const char* a1) { app.Range(QString::fromLatin1(a1)).setMergeCells(true); }
    void box(const CellRect& r)
    {
        const Range range(sheet, r);
        for (int edge : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight})
            range.Borders(edge).setLineStyle(LineStyle::Continuous);
    }
};

} // namespace

TEST_F(SheetTest, ANewSheetIsEmptyWithA1Selected)
{
    EXPECT_EQ(sheet.name(), QStringLiteral("Sheet1"));
    EXPECT_EQ(sheet.selection(), (CellRect{1, 1, 1, 1}));
    EXPECT_EQ(sheet.activeCell(), (CellRef{1, 1}));
    EXPECT_EQ(sheet.formatCount(), 1);
    EXPECT_EQ(sheet.format(0), CellFormat{});
    EXPECT_EQ(sheet.standardFont().name, QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_TRUE(sheet.mergedAreas().empty());
    int cells = 0;
    sheet.forEachCell([&](int, int, const CellValue&, int) { ++cells; });
    EXPECT_EQ(cells, 0);
}

TEST_F(SheetTest, SelectionWidensToHoldCutMergedAreasWhole)
{
    merge("C3:E5");
    merge("F5:G8");
    merge("B10:D10");
    const struct {
        const char* select;
        const char* selection;
    } cases[] = {
        {"A1", "A1"},         {"D4", "C3:E5"},      {"E5", "C3:E5"}, {"B2:C3", "B2:E5"},
        {"C3:E5", "C3:E5"},   {"E5:F5", "C3:G8"},   {"G8", "F5:G8"}, {"A9:B10", "A9:D10"},
        {"A1:Z20", "A1:Z20"}, {"D8:D10", "B8:D10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.select);
        app.Range(QString::fromLatin1(c.select)).Select();
        EXPECT_EQ(app.Selection().address(), QString::fromLatin1(c.selection));
        const CellRect sel = sheet.selection();
        EXPECT_EQ(sheet.activeCell(), (CellRef{sel.top, sel.left}));
        EXPECT_EQ(app.ActiveCell().rect(), (CellRect{sel.top, sel.left, sel.top, sel.left}));
    }
}

TEST_F(SheetTest, ContentWrittenToAMergedAreaLandsInItsTopLeftCell)
{
    merge("C3:E5");
    app.Cells(5, 5).Select(); // E5, the bottom-right cell
    app.ActiveCell().setFormulaR1C1(QStringLiteral("名前"));
    EXPECT_EQ(sheet.cellValue(3, 3).text, QStringLiteral("名前"));
    EXPECT_TRUE(sheet.cellValue(5, 5).isEmpty());
    // Written straight to a cell that is not the top-left one, too.
    app.Cells(4, 4).setFormulaR1C1(42.0);
    EXPECT_EQ(sheet.cellValue(3, 3).number, 42.0);
    EXPECT_TRUE(sheet.cellValue(4, 4).isEmpty());
    EXPECT_EQ(app.Cells(5, 4).value().number, 42.0);
    // Emptying any of its cells empties the area.
    app.Cells(5, 4).setFormulaR1C1(QString());
    EXPECT_TRUE(sheet.cellValue(3, 3).isEmpty());
}

TEST_F(SheetTest, MergingKeepsTheTopLeftContentOnly)
{
    app.Range(QStringLiteral("B2")).setFormulaR1C1(QStringLiteral("keep"));
    app.Range(QStringLiteral("C2")).setFormulaR1C1(QStringLiteral("drop"));
    app.Range(QStringLiteral("B3")).setFormulaR1C1(QStringLiteral("1"));
    app.Range(QStringLiteral("E2")).setFormulaR1C1(QStringLiteral("outside"));
    merge("B2:D3");
    EXPECT_EQ(sheet.cellValue(2, 2).text, QStringLiteral("keep"));
    EXPECT_TRUE(sheet.cellValue(2, 3).isEmpty());
    EXPECT_TRUE(sheet.cellValue(3, 2).isEmpty());
    EXPECT_EQ(sheet.cellValue(2, 5).text, QStringLiteral("outside"));
    EXPECT_EQ(sheet.mergeAreaAt(3, 4), (CellRect{2, 2, 3, 4}));
    EXPECT_TRUE(app.Range(QStringLiteral("D3")).mergeCells());
    EXPECT_EQ(app.Range(QStringLiteral("D3")).MergeArea().address(), QStringLiteral("B2:D3"));
}

TEST_F(SheetTest, MergingOverMergedAreasTakesThemIn)
{
    merge("B2:C3");
    merge("E2:F2");
    merge("C3:E3"); // cuts both: the result holds both whole
    ASSERT_EQ(sheet.mergedAreas().size(), 1u);
    EXPECT_EQ(sheet.mergedAreas().front(), (CellRect{2, 2, 3, 6}));
    merge("A1"); // one cell stays one cell
    EXPECT_FALSE(sheet.mergeAreaAt(1, 1).has_value());
    app.Range(QStringLiteral("D2")).setMergeCells(false);
    EXPECT_TRUE(sheet.mergedAreas().empty());
}

TEST_F(SheetTest, AnEdgeIsSharedWithTheNeighbouringCell)
{
    const Range b2 = app.Range(QStringLiteral("B2"));
    b2.Borders(xlEdgeRight).setLineStyle(LineStyle::Continuous);
    b2.Borders(xlEdgeBottom).setLineStyle(LineStyle::Double);
    b2.Borders(xlEdgeLeft).setWeight(BorderWeight::Medium); // a weight alone draws a line
    b2.Borders(xlEdgeTop).setColorIndex(ColorIndex::Red);
    EXPECT_TRUE(sheet.cellFormat(2, 2).right.visible());
    EXPECT_EQ(sheet.cellFormat(2, 3).left, sheet.cellFormat(2, 2).right);
    EXPECT_EQ(sheet.cellFormat(3, 2).top.lineStyle, LineStyle::Double);
    EXPECT_EQ(sheet.cellFormat(2, 1).right,
              (Border{LineStyle::Continuous, BorderWeight::Medium, ColorIndex::Automatic}));
    EXPECT_EQ(sheet.cellFormat(1, 2).bottom,
              (Border{LineStyle::Continuous, BorderWeight::Thin, ColorIndex::Red}));
    // Removing it from the other side removes the one line.
    app.Range(QStringLiteral("C2")).Borders(xlEdgeLeft).setLineStyle(LineStyle::None);
    EXPECT_FALSE(sheet.cellFormat(2, 2).right.visible());
    EXPECT_EQ(sheet.cellFormat(2, 2).right, Border{});
    app.Range(QStringLiteral("A2")).Borders(xlEdgeRight).setColorIndex(ColorIndex::None);
    EXPECT_FALSE(sheet.cellFormat(2, 2).left.visible());
}

TEST_F(SheetTest, EveryCellOfARowOrColumnEdgeGetsTheLine)
{
    box({3, 2, 5, 4});
    EXPECT_EQ(sheetPicture(sheet, QStringLiteral("A2:E6")).section(QStringLiteral("lines\n"), 1),
              QStringLiteral("             \n"
                             "   . . . . . \n"
                             "    +-+-+-+  \n"
                             "   .|. . .|. \n"
                             "    +     +  \n"
                             "   .|. . .|. \n"
                             "    +     +  \n"
                             "   .|. . .|. \n"
                             "    +-+-+-+  \n"
                             "   . . . . . \n"
                             "             \n"));
}

TEST_F(SheetTest, EdgesOnTheSheetsFirstRowAndColumnHaveNoNeighbourOutsideIt)
{
    // The top edge of row 1 and the left edge of column 1 are the cells' own lines alone; the
    // same for clearing a range there, which takes its outline.
    box({1, 1, 2, 3});
    EXPECT_EQ(sheetPicture(sheet, QStringLiteral("A1:D3")).section(QStringLiteral("lines\n"), 1),
              QStringLiteral("  +-+-+-+  \n"
                             "  |. . .|. \n"
                             "  +     +  \n"
                             "  |. . .|. \n"
                             "  +-+-+-+  \n"
                             "   . . . . \n"
                             "           \n"));
    app.Range(QStringLiteral("A1:B2")).Clear();
    EXPECT_EQ(sheet.formatId(1, 1), 0);
    EXPECT_TRUE(sheet.cellFormat(1, 3).top.visible());
    EXPECT_FALSE(sheet.cellFormat(1, 3).left.visible());
    EXPECT_FALSE(sheet.cellFormat(3, 1).top.visible());
    EXPECT_EQ(sheet.formatId(0, 0), 0);
}

TEST_F(SheetTest, InsideLinesBetweenColumnsAndRows)
{
    const Range r = app.Range(QStringLiteral("B2:D3"));
    r.Borders(xlInsideVertical).setLineStyle(LineStyle::Continuous);
    r.Borders(xlInsideHorizontal).setLineStyle(LineStyle::Continuous);
    EXPECT_TRUE(sheet.cellFormat(2, 2).right.visible());
    EXPECT_TRUE(sheet.cellFormat(2, 3).right.visible());
    EXPECT_FALSE(sheet.cellFormat(2, 4).right.visible());
    EXPECT_FALSE(sheet.cellFormat(2, 2).left.visible());
    EXPECT_TRUE(sheet.cellFormat(2, 2).bottom.visible());
    EXPECT_FALSE(sheet.cellFormat(3, 2).bottom.visible());
    r.Borders(xlInsideVertical).setLineStyle(LineStyle::None);
    EXPECT_FALSE(sheet.cellFormat(2, 2).right.visible());
    EXPECT_TRUE(sheet.cellFormat(2, 2).bottom.visible());
    // One column has no inside vertical line.
    app.Range(QStringLiteral("F2:F4"))
        .Borders(xlInsideVertical)
        .setLineStyle(LineStyle::Continuous);
    EXPECT_EQ(sheet.formatId(2, 6), 0);
}

TEST_F(SheetTest, DiagonalsAndFills)
{
    const Range r = app.Range(QStringLiteral("B2:C2"));
    r.Borders(xlDiagonalDown).setLineStyle(LineStyle::Continuous);
    EXPECT_TRUE(sheet.cellFormat(2, 3).diagonalDown.visible());
    r.Borders(xlDiagonalDown).setLineStyle(LineStyle::None);
    EXPECT_EQ(sheet.formatId(2, 2), 0);

    r.Interior().setColorIndex(ColorIndex::Yellow);
    EXPECT_EQ(sheet.cellFormat(2, 2).interior, (Interior{ColorIndex::Yellow, Pattern::Solid}));
    r.Interior().setPattern(Pattern::Solid);
    EXPECT_EQ(sheet.cellFormat(2, 3).interior, (Interior{ColorIndex::Yellow, Pattern::Solid}));
    r.Interior().setColorIndex(ColorIndex::None);
    EXPECT_EQ(sheet.formatId(2, 2), 0);
    app.Range(QStringLiteral("D2")).Interior().setPattern(Pattern::Solid);
    EXPECT_EQ(sheet.cellFormat(2, 4).interior, (Interior{ColorIndex::White, Pattern::Solid}));
}

TEST_F(SheetTest, EqualFormatsShareOneId)
{
    app.Range(QStringLiteral("B2:C3")).setHorizontalAlignment(HorizontalAlignment::Center);
    app.Range(QStringLiteral("F9")).setHorizontalAlignment(HorizontalAlignment::Center);
    EXPECT_EQ(sheet.formatCount(), 2);
    EXPECT_EQ(sheet.formatId(2, 2), 1);
    EXPECT_EQ(sheet.formatId(9, 6), 1);
    EXPECT_EQ(sheet.format(1).alignment.horizontal, HorizontalAlignment::Center);
    app.Range(QStringLiteral("F9")).setHorizontalAlignment(HorizontalAlignment::General);
    EXPECT_EQ(sheet.formatId(9, 6), 0);
}

TEST_F(SheetTest, AlignmentAndFontMembers)
{
    const Range r = app.Range(QStringLiteral("B2"));
    r.setHorizontalAlignment(HorizontalAlignment::Center);
    r.setVerticalAlignment(VerticalAlignment::Center);
    r.setWrapText(true);
    r.setOrientation(Orientation::Upward);
    r.setIndentLevel(3);
    r.setShrinkToFit(true);
    EXPECT_EQ(r.format().alignment,
              (Alignment{HorizontalAlignment::Center, VerticalAlignment::Center, true,
                         Orientation{90}, 3, true}));
    r.setAddIndent(false);
    r.setOrientation(Orientation{-45});
    EXPECT_EQ(r.format().alignment.indent, 0);
    EXPECT_EQ(r.format().alignment.orientation, Orientation{-45});

    RangeFont font = r.Font();
    font.setName(QStringLiteral("IPAGothic"));
    font.setSize(8);
    font.setBold(true);
    font.setItalic(true);
    font.setStrikethrough(true);
    font.setSuperscript(true);
    font.setSubscript(true); // clears superscript
    font.setOutlineFont(true);
    font.setShadow(true);
    font.setUnderline(Underline::Single);
    font.setColorIndex(ColorIndex::Blue);
    const Font f = r.format().font;
    EXPECT_EQ(f, (Font{QStringLiteral("IPAGothic"), 8, true, true, true, false, true, true, true,
                       Underline::Single, ColorIndex::Blue}));
}

// Orientation takes whole degrees from -90 to 90 and the four named values; a cell keeps the
// named values as their angles, except the stacked letters of Vertical, which have none.
TEST_F(SheetTest, OrientationsAsTheObjectModelTakesThem)
{
    const struct {
        Orientation given;
        std::optional<Orientation> kept; // nullopt: refused
    } cases[] = {
        {Orientation{0}, Orientation{0}},          {Orientation{90}, Orientation{90}},
        {Orientation{-90}, Orientation{-90}},      {Orientation{45}, Orientation{45}},
        {Orientation::Horizontal, Orientation{0}}, {Orientation::Upward, Orientation{90}},
        {Orientation::Downward, Orientation{-90}}, {Orientation::Vertical, Orientation::Vertical},
        {Orientation{91}, std::nullopt},           {Orientation{-91}, std::nullopt},
        {Orientation{-4167}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.given));
        const Range r = app.Range(QStringLiteral("C3"));
        r.setOrientation(Orientation{30});
        if (c.kept) {
            r.setOrientation(c.given);
            EXPECT_EQ(r.format().alignment.orientation, *c.kept);
        } else {
            EXPECT_THROW(r.setOrientation(c.given), qx::Error);
            EXPECT_EQ(r.format().alignment.orientation, Orientation{30});
        }
    }
}

TEST_F(SheetTest, RefusedValuesChangeNothing)
{
    box({2, 2, 4, 4});
    merge("B2:C2");
    app.Range(QStringLiteral("B2")).setFormulaR1C1(QStringLiteral("x"));
    const QString before = sheetSnapshot(sheet);
    const Range r = app.Range(QStringLiteral("B2:D4"));
    EXPECT_THROW(r.setHorizontalAlignment(HorizontalAlignment{0}), qx::Error);
    EXPECT_THROW(r.setVerticalAlignment(VerticalAlignment{-4131}), qx::Error); // left
    EXPECT_THROW(r.setOrientation(Orientation{91}), qx::Error);
    EXPECT_THROW(r.setIndentLevel(16), qx::Error);
    EXPECT_THROW(r.Borders(4), qx::Error);
    EXPECT_THROW(r.Borders(13), qx::Error);
    EXPECT_THROW(r.Borders(xlEdgeLeft).setLineStyle(LineStyle{7}), qx::Error);
    EXPECT_THROW(r.Borders(xlEdgeLeft).setWeight(BorderWeight{3}), qx::Error);
    EXPECT_THROW(r.Borders(xlEdgeLeft).setColorIndex(ColorIndex{57}), qx::Error);
    EXPECT_THROW(r.Interior().setColorIndex(ColorIndex{0}), qx::Error);
    EXPECT_THROW(r.Interior().setPattern(Pattern{2}), qx::Error);
    EXPECT_THROW(r.Interior().setPattern(Pattern::Gray50), qx::Error);
    EXPECT_THROW(r.Font().setSize(0.5), qx::Error);
    EXPECT_THROW(r.Font().setName(QString()), qx::Error);
    EXPECT_THROW(r.Font().setUnderline(Underline{1}), qx::Error);
    EXPECT_THROW(r.Font().setColorIndex(ColorIndex::None), qx::Error);
    EXPECT_THROW(r.setColumnWidth(256), qx::Error);
    EXPECT_THROW(r.setColumnWidth(-1), qx::Error);
    EXPECT_THROW(r.setRowHeight(410), qx::Error);
    EXPECT_THROW(r.setFormulaR1C1(QStringLiteral("=Sheet2!R3C2")), qx::Error);
    EXPECT_THROW(r.setFormulaR1C1(QString(MaxCellText + 1, u'a')), qx::Error);
    EXPECT_THROW(r.setFormulaR1C1(std::nan("")), qx::Error);
    EXPECT_EQ(sheetSnapshot(sheet), before);
    EXPECT_EQ(sheet.cellValue(2, 2).text, QStringLiteral("x"));
}

TEST_F(SheetTest, BadAddressesRaiseErrorsAndChangeNothing)
{
    box({2, 2, 4, 4});
    app.Range(QStringLiteral("C3")).Select();
    const QString before = sheetSnapshot(sheet);
    for (const char* text : {"", "B0", "B2:", "IW2", "A65537", "2B", "B2:C"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(app.Range(QString::fromLatin1(text)).Select(), qx::Error);
    }
    const struct {
        int row, column;
    } cells[] = {{0, 1}, {1, 0}, {65537, 1}, {1, 257}, {-3, -3}};
    for (const auto& c : cells) {
        EXPECT_THROW(app.Cells(c.row, c.column), qx::Error);
        EXPECT_THROW(app.Range(app.Cells(1, 1), app.Cells(c.row, c.column)), qx::Error);
    }
    EXPECT_NO_THROW(app.Cells(65536, 256));
    EXPECT_EQ(sheetSnapshot(sheet), before);
}

TEST_F(SheetTest, WholeSheetSettingsAreSheetDefaults)
{
    app.Range(QStringLiteral("C1:D1")).setColumnWidth(20);
    app.Range(QStringLiteral("A5")).setRowHeight(30);
    box({2, 2, 40, 106});
    merge("B2:D3");
    app.Range(QStringLiteral("B2")).setFormulaR1C1(QStringLiteral("x"));
    const int formats = sheet.formatCount();

    app.Cells().Select();
    EXPECT_EQ(sheet.selection(), (CellRect{1, 1, MaxRows, MaxColumns}));
    app.Selection().setColumnWidth(0.8);
    app.Selection().setRowHeight(13.5);
    app.Selection().Clear();

    EXPECT_EQ(sheet.defaultColumnWidth(), 0.8);
    EXPECT_EQ(sheet.defaultRowHeight(), 13.5);
    EXPECT_TRUE(sheet.columnWidths().empty());
    EXPECT_TRUE(sheet.rowHeights().empty());
    EXPECT_TRUE(sheet.mergedAreas().empty());
    int cells = 0;
    sheet.forEachCell([&](int, int, const CellValue&, int) { ++cells; });
    EXPECT_EQ(cells, 0);
    EXPECT_EQ(sheet.formatCount(), formats); // no format per cell of the sheet

    // Widths and heights apart from the default, on columns and rows of a range.
    app.Range(QStringLiteral("B2:C9")).setColumnWidth(3);
    app.Range(QStringLiteral("B2:C3")).setRowHeight(0.8 * 10);
    EXPECT_EQ(sheet.columnWidths(), (std::map<int, double>{{2, 3.0}, {3, 3.0}}));
    EXPECT_EQ(sheet.rowHeights(), (std::map<int, double>{{2, 8.0}, {3, 8.0}}));
    EXPECT_EQ(app.Range(QStringLiteral("C7")).columnWidth(), 3.0);
    EXPECT_EQ(app.Range(QStringLiteral("D7")).columnWidth(), 0.8);
    app.Range(QStringLiteral("B1")).setColumnWidth(0.8);
    EXPECT_EQ(sheet.columnWidths(), (std::map<int, double>{{3, 3.0}}));
}

TEST_F(SheetTest, TheWholeSheetTakesNoFormatPerCell)
{
    const QString before = sheetSnapshot(sheet);
    EXPECT_THROW(app.Cells().setHorizontalAlignment(HorizontalAlignment::Center), qx::Error);
    EXPECT_THROW(app.Cells().Interior().setColorIndex(ColorIndex::Yellow), qx::Error);
    EXPECT_THROW(app.Cells().setFormulaR1C1(QStringLiteral("1")), qx::Error);
    // Settings that leave an unformatted cell as it is cost nothing and are allowed.
    EXPECT_NO_THROW(app.Cells().Borders(xlInsideVertical).setLineStyle(LineStyle::None));
    EXPECT_NO_THROW(app.Cells().setFormulaR1C1(QString()));
    EXPECT_EQ(sheetSnapshot(sheet), before);
}

TEST_F(SheetTest, ClearingARangeTakesItsOutlineAndMergedAreas)
{
    box({2, 2, 3, 3});
    box({2, 4, 3, 4});
    merge("B2:C3");
    app.Range(QStringLiteral("B2")).setFormulaR1C1(QStringLiteral("x"));
    app.Range(QStringLiteral("B2:C3")).Clear();
    EXPECT_TRUE(sheet.mergedAreas().empty());
    EXPECT_TRUE(sheet.cellValue(2, 2).isEmpty());
    EXPECT_EQ(sheet.formatId(2, 2), 0);
    // The shared edge was the cleared range's as well: the neighbour shows no line there.
    EXPECT_FALSE(sheet.cellFormat(2, 4).left.visible());
    EXPECT_TRUE(sheet.cellFormat(2, 4).right.visible());
    EXPECT_FALSE(sheet.cellFormat(1, 2).bottom.visible());

    app.Range(QStringLiteral("D2")).setFormulaR1C1(QStringLiteral("y"));
    app.Range(QStringLiteral("D2")).ClearContents();
    EXPECT_TRUE(sheet.cellValue(2, 4).isEmpty());
    EXPECT_TRUE(sheet.cellFormat(2, 4).right.visible());
}

TEST_F(SheetTest, CellsReachWritersInRowThenColumnOrder)
{
    merge("B2:D2");
    box({2, 2, 2, 4});
    app.Range(QStringLiteral("B2")).setFormulaR1C1(QStringLiteral("x"));
    app.Range(QStringLiteral("Z1")).setFormulaR1C1(QStringLiteral("1"));
    app.Range(QStringLiteral("A3")).setFormulaR1C1(QStringLiteral("2"));
    app.Range(QStringLiteral("IV65536")).Interior().setColorIndex(ColorIndex::Yellow);
    QStringList seen;
    sheet.forEachCell([&](int row, int column, const CellValue& value, int formatId) {
        seen << QStringLiteral("%1:%2:%3")
                    .arg(cellAddress(row, column))
                    .arg(static_cast<int>(value.kind))
                    .arg(formatId != 0);
    });
    // Z1 has a value and no format; B1..D1 and B3..D3 carry the outline; A2 and E2 the sides.
    EXPECT_EQ(seen.join(u' '),
              QStringLiteral("B1:0:1 C1:0:1 D1:0:1 Z1:1:0 A2:0:1 B2:2:1 C2:0:1 D2:0:1 E2:0:1 "
                             "A3:1:0 B3:0:1 C3:0:1 D3:0:1 IV65536:0:1"));
}

TEST_F(SheetTest, PictureShowsValuesMergedAreasFillsAndLines)
{
    box({2, 2, 3, 4});
    merge("B2:D2");
    app.Range(QStringLiteral("B2")).setFormulaR1C1(QStringLiteral("名前"));
    app.Range(QStringLiteral("C3")).setFormulaR1C1(QStringLiteral("12"));
    app.Range(QStringLiteral("B3:C3")).Interior().setColorIndex(ColorIndex::Yellow);
    app.Range(QStringLiteral("D3")).Borders(xlDiagonalUp).setLineStyle(LineStyle::Continuous);
    app.Range(QStringLiteral("C2")).Borders(xlEdgeBottom).setWeight(BorderWeight::Medium);
    EXPECT_EQ(sheetPicture(sheet, QStringLiteral("B2:D3")), QStringLiteral("B2:D3\n"
                                                                           "values\n"
                                                                           "  B2 \"名前\"\n"
                                                                           "  C3 12\n"
                                                                           "merged\n"
                                                                           "  B2:D2\n"
                                                                           "fills\n"
                                                                           "  B3:C3 6\n"
                                                                           "lines\n"
                                                                           "  +-+-+-+\n"
                                                                           "  |. . .|\n"
                                                                           "  + +=+ +\n"
                                                                           "  |# # /|\n"
                                                                           "  +-+-+-+\n"));
}
