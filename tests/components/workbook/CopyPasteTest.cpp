// Copy and paste: contents, merged areas, borders, fonts, fills and alignment of a block,
// pasted more than once from one copy; refused pastes change nothing.
#include "QxError.h"
#include "SheetPicture.h"
#include "SheetSnapshot.h"
#include "Workbook.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace wb;

namespace {

class CopyPasteTest : public ::testing::Test {
protected:
    Workbook book;
    Application& app = book.Application();
    Worksheet& sheet = book.sheet();

    // A 4 x 6 block at B2:G5: an outlined, merged, centred title with a value, a filled cell
    // in the 8-point font, a number, and a line on the right side of the block.
    void drawBlock()
    {
        const Range title = app.Range(QStringLiteral("B2:D3"));
        for (int edge : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight})
            title.Borders(edge).setLineStyle(LineStyle::Continuous);
        title.setHorizontalAlignment(HorizontalAlignment::Center);
        title.setMergeCells(true);
        app.Range(QStringLiteral("C3")).setFormulaR1C1(QStringLiteral("見出し"));
        app.Range(QStringLiteral("E4:F4")).setMergeCells(true);
        app.Range(QStringLiteral("E4")).setFormulaR1C1(QStringLiteral("'0"));
        app.Range(QStringLiteral("E4:F4")).Font().setSize(8);
        app.Range(QStringLiteral("B5")).setFormulaR1C1(7.0);
        app.Range(QStringLiteral("B5")).Interior().setColorIndex(ColorIndex::Yellow);
        app.Range(QStringLiteral("G2:G5")).Borders(xlEdgeRight).setLineStyle(LineStyle::Continuous);
    }

    // The picture of a rectangle without its first line (the address).
    QString picture(const CellRect& r) { return sheetPicture(sheet, r).section(u'\n', 1); }

    static QString relative(const QString& shown, int rowShift, int columnShift)
    {
        // The picture's addresses, moved by the shift: lets a pasted block be compared with its
        // source.
        QString out;
        for (const QString& line : shown.split(u'\n')) {
            QString moved = line;
            static const QRegularExpression address(QStringLiteral("\\b([A-Z]{1,3})(\\d+)\\b"));
            auto it = address.globalMatch(line);
            int delta = 0;
            while (it.hasNext()) {
                const auto m = it.next();
                const QString shifted = columnLetters(columnNumber(m.captured(1)) + columnShift) +
                                        QString::number(m.captured(2).toInt() + rowShift);
                moved.replace(m.capturedStart() + delta, m.capturedLength(), shifted);
                delta += static_cast<int>(shifted.size() - m.capturedLength());
            }
            out += moved + u'\n';
        }
        return out;
    }
};

} // namespace

TEST_F(CopyPasteTest, OneCopyPastesTheBlockAnyNumberOfTimes)
{
    drawBlock();
    const CellRect source{2, 2, 5, 7};
    const QString original = picture(source);
    ASSERT_TRUE(original.contains(QStringLiteral("B2 \"見出し\"")));

    app.Range(QStringLiteral("B2:G5")).Select();
    app.Selection().Copy();
    // Paste onto same-size selections, the first one partly over older content and merges.
    app.Range(QStringLiteral("J12:K13")).setMergeCells(true);
    app.Range(QStringLiteral("J12")).setFormulaR1C1(QStringLiteral("old"));
    app.Range(QStringLiteral("I11:N14")).Select();
    sheet.Paste();
    EXPECT_EQ(sheet.selection(), (CellRect{11, 9, 14, 14}));
    app.Range(QStringLiteral("B30:G33")).Select();
    sheet.Paste();
    // A single selected cell is the top-left corner of the paste.
    app.Range(QStringLiteral("P2")).Select();
    sheet.Paste();

    for (const auto& [rowShift, columnShift] : {std::pair{9, 7}, {28, 0}, {0, 14}}) {
        SCOPED_TRACE(rowShift);
        const CellRect pasted{2 + rowShift, 2 + columnShift, 5 + rowShift, 7 + columnShift};
        EXPECT_EQ(relative(picture(pasted), -rowShift, -columnShift), relative(original, 0, 0));
        EXPECT_EQ(sheet.cellFormat(pasted.top, pasted.left).alignment.horizontal,
                  HorizontalAlignment::Center);
        EXPECT_EQ(sheet.cellFormat(pasted.top + 2, pasted.left + 3).font.size, 8.0);
        EXPECT_EQ(sheet.cellValue(pasted.top + 2, pasted.left + 3).text, QStringLiteral("0"));
    }
    EXPECT_TRUE(sheet.cellValue(12, 10).isEmpty()); // the old value went with the old merge
    EXPECT_EQ(sheet.mergedAreas().size(), 8u);
    // The pasted outer lines are the neighbours' lines too.
    EXPECT_TRUE(sheet.cellFormat(12, 15).left.visible());
    EXPECT_TRUE(sheet.cellFormat(11, 8).right.visible());
}

TEST_F(CopyPasteTest, ThePasteIsWhatWasCopiedEvenAfterTheSourceChanged)
{
    drawBlock();
    app.Range(QStringLiteral("B2:G5")).Copy();
    const QString original = picture({2, 2, 5, 7});
    app.Range(QStringLiteral("B2:G5")).Clear();
    app.Range(QStringLiteral("B20:G23")).Select();
    sheet.Paste();
    EXPECT_EQ(relative(picture({20, 2, 23, 7}), -18, 0), relative(original, 0, 0));
}

// Rows pasted whole at the copied columns share their values until one of them changes: every
// kind of change to one copy shows in that copy alone.
TEST_F(CopyPasteTest, AChangeToOnePastedCopyLeavesTheOthersAsTheyWere)
{
    drawBlock();
    const QString original = picture({2, 2, 5, 7});
    app.Range(QStringLiteral("B2:G5")).Copy();
    app.Range(QStringLiteral("A31")).setFormulaR1C1(QStringLiteral("beside")); // no sharing there
    for (const char* at : {"B10", "B20", "B30", "E40"}) {
        app.Range(QString::fromLatin1(at)).Select();
        sheet.Paste();
    }
    app.Range(QStringLiteral("C11")).setFormulaR1C1(QStringLiteral("新しい見出し")); // to B10
    app.Range(QStringLiteral("B13")).setFormulaR1C1(QStringLiteral("=1+2"));
    app.Range(QStringLiteral("E12:F12")).Clear();
    app.Range(QStringLiteral("C23")).setFormulaR1C1(5.0);
    app.Range(QStringLiteral("B33")).ClearContents();
    sheet.recalculate();

    EXPECT_EQ(sheet.cellValue(10, 2).text, QStringLiteral("新しい見出し"));
    EXPECT_EQ(sheet.cellValue(13, 2).number, 3.0);
    EXPECT_TRUE(sheet.cellValue(12, 5).isEmpty());
    EXPECT_EQ(sheet.cellValue(23, 3).number, 5.0);
    EXPECT_TRUE(sheet.cellValue(33, 2).isEmpty());
    EXPECT_EQ(sheet.cellValue(31, 1).text, QStringLiteral("beside"));
    // The source and the copy nobody changed are still the block as drawn.
    EXPECT_EQ(picture({2, 2, 5, 7}), original);
    EXPECT_EQ(relative(picture({40, 5, 43, 10}), -38, -3), relative(original, 0, 0));
    // Each changed copy differs from the source only where it was changed.
    EXPECT_EQ(sheet.cellValue(20, 2).text, QStringLiteral("見出し"));
    EXPECT_EQ(sheet.cellValue(30, 2).text, QStringLiteral("見出し"));
    EXPECT_EQ(sheet.cellValue(13, 2).kind, CellValue::Kind::Formula);
    EXPECT_EQ(sheet.cellValue(23, 2).number, 7.0);
    EXPECT_EQ(sheet.cellValue(32, 5).text, QStringLiteral("0"));
}

TEST_F(CopyPasteTest, RefusedPastesChangeNothing)
{
    EXPECT_THROW(sheet.Paste(), qx::Error); // nothing copied yet
    drawBlock();
    app.Range(QStringLiteral("B2:G5")).Copy();
    app.Range(QStringLiteral("L20:M21")).setMergeCells(true);

    const struct {
        const char* select;
        const char* why;
    } cases[] = {
        {"B10:F13", "selection of another size"}, {"B10:H13", "selection of another size"},
        {"IU10", "paste past the last column"},   {"A65534", "paste past the last row"},
        {"M18", "paste that cuts a merged area"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        app.Range(QString::fromLatin1(c.select)).Select();
        const QString before = sheetSnapshot(sheet);
        EXPECT_THROW(sheet.Paste(), qx::Error);
        EXPECT_EQ(sheetSnapshot(sheet), before);
    }
}

TEST_F(CopyPasteTest, ACopyThatCutsAMergedAreaTakesThePartInside)
{
    app.Range(QStringLiteral("B2:E3")).setMergeCells(true);
    app.Range(QStringLiteral("B2")).setFormulaR1C1(QStringLiteral("x"));
    app.Range(QStringLiteral("C2:F3")).Copy();
    app.Range(QStringLiteral("C10")).Select();
    sheet.Paste();
    EXPECT_EQ(sheet.mergeAreaAt(10, 3), (CellRect{10, 3, 11, 5}));
    EXPECT_TRUE(sheet.cellValue(10, 3).isEmpty());
}

TEST_F(CopyPasteTest, TheWholeSheetCopiesOntoItself)
{
    drawBlock();
    app.Cells().Select();
    const QString before = sheetSnapshot(sheet);
    app.Selection().Copy();
    sheet.Paste();
    EXPECT_EQ(sheetSnapshot(sheet), before);
}
