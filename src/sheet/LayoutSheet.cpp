// The eight sheet-drawing primitives: each selects its rectangle, then makes a fixed list of
// settings on the selection in a fixed order.
#include "LayoutSheet.h"

#include "QxError.h"

using namespace wb;

Application& LayoutSheet::application()
{
    if (!Exl_Book)
        throw qx::Error(QStringLiteral("レイアウトシートのブックが作成されていません。"));
    return Exl_Book->Application();
}

void LayoutSheet::selectRect(int top, int left, int bottom, int right)
{
    Application& app = application();
    app.Range(app.Cells(top, left), app.Cells(bottom, right)).Select();
}

void LayoutSheet::drawBox()
{
    const Range sel = application().Selection();
    sel.Borders(xlDiagonalDown).setLineStyle(xlNone);
    sel.Borders(xlDiagonalUp).setLineStyle(xlNone);
    for (int edge : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight}) {
        RangeBorder border = sel.Borders(edge);
        border.setLineStyle(xlContinuous);
        border.setWeight(xlThin);
        border.setColorIndex(xlAutomatic);
    }
    sel.Borders(xlInsideVertical).setLineStyle(xlNone);
}

void LayoutSheet::mergeSelection(int horizontal, int vertical, int orientation, bool shrink)
{
    Range sel = application().Selection();
    sel.setHorizontalAlignment(horizontal);
    sel.setVerticalAlignment(vertical);
    sel.setWrapText(false);
    sel.setOrientation(orientation);
    sel.setAddIndent(false);
    sel.setShrinkToFit(shrink);
    sel.setMergeCells(true);
}

void LayoutSheet::writeFontOfSelection()
{
    const RangeFont font = application().Selection().Font();
    RangeFont f = font;
    f.setName(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setSize(8);
    f.setStrikethrough(false);
    f.setSuperscript(false);
    f.setSubscript(false);
    f.setOutlineFont(false);
    f.setShadow(false);
    f.setUnderline(xlNone);
    f.setColorIndex(xlAutomatic);
}

void LayoutSheet::Exl_CellCenter(int y1, int x1, int y2, int x2)
{
    selectRect(y1, x1, y2, x2);
    mergeSelection(xlHAlignCenter, xlVAlignBottom, 0, false);
}

void LayoutSheet::Exl_MakeBoxC(int y1, int x1, int y2, int x2)
{
    selectRect(y1, x1, y2, x2);
    drawBox();
}

void LayoutSheet::Exl_PaintColor(int y1, int x1, int y2, int x2)
{
    selectRect(y1, x1, y2, x2);
    RangeInterior interior = application().Selection().Interior();
    interior.setColorIndex(6); // yellow of the standard palette
    interior.setPattern(xlSolid);
}

void LayoutSheet::Exl_MakeLineC(int x1, int y1, int x2, int y2)
{
    selectRect(y1, x1, y2, x2);
    const Range sel = application().Selection();
    for (int edge : {xlEdgeTop, xlEdgeBottom, xlEdgeRight}) {
        RangeBorder border = sel.Borders(edge);
        border.setLineStyle(xlContinuous);
        border.setWeight(xlThin);
        border.setColorIndex(xlAutomatic);
    }
}

void LayoutSheet::Exl_MakeRect(int x1, int y1, int x2, int y2)
{
    selectRect(y1, x1, y2, x2);
    mergeSelection(xlHAlignCenter, xlVAlignCenter, 90, true);
}

void LayoutSheet::Exl_WriteDataC(int wPosX, int wPosY, const QString& wStr)
{
    Application& app = application();
    app.Cells(wPosY, wPosX).Select();
    app.ActiveCell().setFormulaR1C1(wStr);
    writeFontOfSelection();
}

void LayoutSheet::Exl_WriteDataC(int wPosX, int wPosY, double wStr)
{
    Application& app = application();
    app.Cells(wPosY, wPosX).Select();
    app.ActiveCell().setFormulaR1C1(wStr);
    writeFontOfSelection();
}

void LayoutSheet::Exl_WriteData(const QString& wPos, const QString& mPos, const QString& wStr)
{
    Application& app = application();
    app.Range(wPos).Select();
    app.ActiveCell().setFormulaR1C1(wStr);
    if (mPos.isEmpty())
        return;
    app.Range(mPos).Select();
    mergeSelection(xlHAlignGeneral, xlVAlignBottom, 0, false);
}

void LayoutSheet::Exl_Makebox(const QString& wStr)
{
    application().Range(wStr).Select();
    drawBox();
}
