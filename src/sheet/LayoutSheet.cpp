// The eight sheet-drawing primitives: each selects its rectangle, then makes a fixed list of
// settings on the selection in a fixed order. A run of format settings on the selection is made
// as one batch (FormatEditBatch), with the result of making them one by one.
#include "LayoutSheet.h"

#include "QxError.h"

using namespace wb;

Application& LayoutSheet::application()
{
    if (!Exl_Book)
        throw qx::Error(QStringLiteral("レイアウトシートのブックが作成されていません。"));
    return Exl_Book->Application();
}

void LayoutSheet::selectRect(Row top, Column left, Row bottom, Column right)
{
    Application& app = application();
    app.Range(app.Cells(top.value, left.value), app.Cells(bottom.value, right.value)).Select();
}

void LayoutSheet::drawBox()
{
    const Range sel = application().Selection();
    sel.Borders(xlDiagonalDown).setLineStyle(LineStyle::None);
    sel.Borders(xlDiagonalUp).setLineStyle(LineStyle::None);
    for (int edge : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight}) {
        RangeBorder border = sel.Borders(edge);
        border.setLineStyle(LineStyle::Continuous);
        border.setWeight(BorderWeight::Thin);
        border.setColorIndex(ColorIndex::Automatic);
    }
    sel.Borders(xlInsideVertical).setLineStyle(LineStyle::None);
}

void LayoutSheet::mergeSelection(HorizontalAlignment horizontal, VerticalAlignment vertical,
                                 Orientation orientation, bool shrink)
{
    Range sel = application().Selection();
    FormatEditBatch alignment(sel);
    sel.setHorizontalAlignment(horizontal);
    sel.setVerticalAlignment(vertical);
    sel.setWrapText(false);
    sel.setOrientation(orientation);
    sel.setAddIndent(false);
    sel.setShrinkToFit(shrink);
    alignment.finish();
    sel.setMergeCells(true);
}

void LayoutSheet::writeFontOfSelection()
{
    const Range sel = application().Selection();
    FormatEditBatch fontSettings(sel);
    RangeFont f = sel.Font();
    f.setName(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setSize(8);
    f.setStrikethrough(false);
    f.setSuperscript(false);
    f.setSubscript(false);
    f.setOutlineFont(false);
    f.setShadow(false);
    f.setUnderline(Underline::None);
    f.setColorIndex(ColorIndex::Automatic);
    fontSettings.finish();
}

void LayoutSheet::Exl_CellCenter(Row y1, Column x1, Row y2, Column x2)
{
    selectRect(y1, x1, y2, x2);
    mergeSelection(HorizontalAlignment::Center, VerticalAlignment::Bottom, Orientation{0}, false);
}

void LayoutSheet::Exl_MakeBoxC(Row y1, Column x1, Row y2, Column x2)
{
    selectRect(y1, x1, y2, x2);
    drawBox();
}

void LayoutSheet::Exl_PaintColor(Row y1, Column x1, Row y2, Column x2)
{
    selectRect(y1, x1, y2, x2);
    const Range sel = application().Selection();
    FormatEditBatch fill(sel);
    RangeInterior interior = sel.Interior();
    interior.setColorIndex(ColorIndex::Yellow); // colour 6 of the standard palette
    interior.setPattern(Pattern::Solid);
    fill.finish();
}

void LayoutSheet::Exl_MakeLineC(Column x1, Row y1, Column x2, Row y2)
{
    selectRect(y1, x1, y2, x2);
    const Range sel = application().Selection();
    for (int edge : {xlEdgeTop, xlEdgeBottom, xlEdgeRight}) {
        RangeBorder border = sel.Borders(edge);
        border.setLineStyle(LineStyle::Continuous);
        border.setWeight(BorderWeight::Thin);
        border.setColorIndex(ColorIndex::Automatic);
    }
}

void LayoutSheet::Exl_MakeRect(Column x1, Row y1, Column x2, Row y2)
{
    selectRect(y1, x1, y2, x2);
    mergeSelection(HorizontalAlignment::Center, VerticalAlignment::Center, Orientation{90}, true);
}

void LayoutSheet::Exl_WriteDataC(Column wPosX, Row wPosY, const QString& wStr)
{
    Application& app = application();
    app.Cells(wPosY.value, wPosX.value).Select();
    app.ActiveCell().setFormulaR1C1(wStr);
    writeFontOfSelection();
}

void LayoutSheet::Exl_WriteDataC(Column wPosX, Row wPosY, double wNumber)
{
    Application& app = application();
    app.Cells(wPosY.value, wPosX.value).Select();
    app.ActiveCell().setFormulaR1C1(wNumber);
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
    mergeSelection(HorizontalAlignment::General, VerticalAlignment::Bottom, Orientation{0}, false);
}

void LayoutSheet::Exl_Makebox(const QString& wStr)
{
    application().Range(wStr).Select();
    drawBox();
}
