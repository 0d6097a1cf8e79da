// Range and its Borders, Font and Interior: checks each value, then edits the sheet.
#include "Range.h"

#include "Address.h"
#include "EngineErrors.h"
#include "Formula.h"
#include "TypedInput.h"
#include "Worksheet.h"

#include <bit>
#include <cmath>

namespace wb {

namespace {

bool isPaletteIndex(int index)
{
    return index >= 1 && index <= 56;
}

bool isOneOf(int value, std::initializer_list<int> allowed)
{
    for (int a : allowed) {
        if (value == a)
            return true;
    }
    return false;
}

} // namespace

Range::Range(Worksheet& sheet, const CellRect& rect) : m_sheet(&sheet), m_rect(rect)
{
    checkCell(rect.top, rect.left);
    checkCell(rect.bottom, rect.right);
    if (rect.top > rect.bottom || rect.left > rect.right)
        throw errors::badReference(QStringLiteral("R%1C%2:R%3C%4")
                                       .arg(rect.top)
                                       .arg(rect.left)
                                       .arg(rect.bottom)
                                       .arg(rect.right));
}

QString Range::address() const
{
    return rectAddress(m_rect);
}

void Range::Select() const
{
    m_sheet->checkOpen();
    m_sheet->select(m_rect);
}

void Range::Copy() const
{
    m_sheet->checkOpen();
    m_sheet->copy(m_rect);
}

void Range::Clear() const
{
    m_sheet->checkOpen();
    m_sheet->clear(m_rect);
}

void Range::ClearContents() const
{
    m_sheet->checkOpen();
    m_sheet->writeValue(m_rect, CellValue{});
}

void Range::setColumnWidth(double width) const
{
    m_sheet->checkOpen();
    if (!std::isfinite(width) || width < 0.0 || width > 255.0)
        throw errors::badValue("ColumnWidth", width);
    m_sheet->setColumnWidth(m_rect, width);
}

double Range::columnWidth() const
{
    m_sheet->checkOpen();
    return m_sheet->columnWidth(m_rect.left);
}

void Range::setRowHeight(double height) const
{
    m_sheet->checkOpen();
    if (!std::isfinite(height) || height < 0.0 || height > 409.0)
        throw errors::badValue("RowHeight", height);
    m_sheet->setRowHeight(m_rect, height);
}

double Range::rowHeight() const
{
    m_sheet->checkOpen();
    return m_sheet->rowHeight(m_rect.top);
}

void Range::setHorizontalAlignment(int alignment) const
{
    m_sheet->checkOpen();
    if (!isOneOf(alignment, {xlHAlignGeneral, xlHAlignLeft, xlHAlignCenter, xlHAlignRight, 5, 7,
                             -4130, -4117}))
        throw errors::badValue("HorizontalAlignment", alignment);
    m_sheet->editFormats(m_rect, {Worksheet::OpHorizontal, alignment},
                         [=](CellFormat& f) { f.alignment.horizontal = alignment; });
}

void Range::setVerticalAlignment(int alignment) const
{
    m_sheet->checkOpen();
    if (!isOneOf(alignment, {xlVAlignTop, xlVAlignCenter, xlVAlignBottom, -4130, -4117}))
        throw errors::badValue("VerticalAlignment", alignment);
    m_sheet->editFormats(m_rect, {Worksheet::OpVertical, alignment},
                         [=](CellFormat& f) { f.alignment.vertical = alignment; });
}

void Range::setWrapText(bool wrap) const
{
    m_sheet->checkOpen();
    m_sheet->editFormats(m_rect, {Worksheet::OpWrap, wrap},
                         [=](CellFormat& f) { f.alignment.wrapText = wrap; });
}

void Range::setOrientation(int degrees) const
{
    m_sheet->checkOpen();
    int angle = degrees;
    if (degrees == -4128) // xlHorizontal
        angle = 0;
    else if (degrees == -4171) // xlUpward
        angle = 90;
    else if (degrees == -4170) // xlDownward
        angle = -90;
    else if (degrees < -90 || degrees > 90)
        throw errors::badValue("Orientation", degrees);
    m_sheet->editFormats(m_rect, {Worksheet::OpOrientation, angle},
                         [=](CellFormat& f) { f.alignment.orientation = angle; });
}

void Range::setAddIndent(bool addIndent) const
{
    m_sheet->checkOpen();
    // The model keeps the indent level only; turning the indent off leaves none.
    if (!addIndent)
        m_sheet->editFormats(m_rect, {Worksheet::OpIndent, 0},
                             [](CellFormat& f) { f.alignment.indent = 0; });
}

void Range::setIndentLevel(int level) const
{
    m_sheet->checkOpen();
    if (level < 0 || level > 15)
        throw errors::badValue("IndentLevel", level);
    m_sheet->editFormats(m_rect, {Worksheet::OpIndent, level},
                         [=](CellFormat& f) { f.alignment.indent = level; });
}

void Range::setShrinkToFit(bool shrink) const
{
    m_sheet->checkOpen();
    m_sheet->editFormats(m_rect, {Worksheet::OpShrink, shrink},
                         [=](CellFormat& f) { f.alignment.shrinkToFit = shrink; });
}

void Range::setMergeCells(bool merge) const
{
    m_sheet->checkOpen();
    if (merge)
        m_sheet->merge(m_rect);
    else
        m_sheet->unmerge(m_rect);
}

bool Range::mergeCells() const
{
    m_sheet->checkOpen();
    return m_sheet->mergeAreaAt(m_rect.top, m_rect.left).has_value();
}

Range Range::MergeArea() const
{
    m_sheet->checkOpen();
    const auto area = m_sheet->mergeAreaAt(m_rect.top, m_rect.left);
    return Range(*m_sheet,
                 area ? *area : CellRect{m_rect.top, m_rect.left, m_rect.top, m_rect.left});
}

RangeBorder Range::Borders(int index) const
{
    m_sheet->checkOpen();
    return RangeBorder(*this, index);
}

RangeFont Range::Font() const
{
    m_sheet->checkOpen();
    return RangeFont(*this);
}

RangeInterior Range::Interior() const
{
    m_sheet->checkOpen();
    return RangeInterior(*this);
}

void Range::setFormulaR1C1(const QString& input) const
{
    m_sheet->checkOpen();
    TypedValue typed = readTypedInput(input);
    if (typed.value.kind == CellValue::Kind::Formula) {
        // A formula gives its cell the format of a date or time when its result is one
        // (=TODAY(), =DATE(...), =NOW()).
        const auto formula = Worksheet::parseFormula(typed.value.formula);
        typed.numberFormat = formula->numberFormatHint();
        typed.isDateTime = !typed.numberFormat.isEmpty();
        m_sheet->writeValue(m_rect, typed.value, formula);
    } else {
        m_sheet->writeValue(m_rect, typed.value);
    }
    m_sheet->applyInputFormat(m_rect, typed.numberFormat, typed.isDateTime);
}

void Range::setFormulaR1C1(double number) const
{
    m_sheet->checkOpen();
    const CellValue value = numberInput(number);
    m_sheet->writeValue(m_rect, value);
}

const CellValue& Range::value() const
{
    m_sheet->checkOpen();
    m_sheet->recalculate();
    const auto area = m_sheet->mergeAreaAt(m_rect.top, m_rect.left);
    return area ? m_sheet->cellValue(area->top, area->left)
                : m_sheet->cellValue(m_rect.top, m_rect.left);
}

const CellFormat& Range::format() const
{
    m_sheet->checkOpen();
    return m_sheet->cellFormat(m_rect.top, m_rect.left);
}

QString Range::dump() const
{
    return m_sheet->dump(m_rect);
}

// --- Borders --------------------------------------------------------------------------------

RangeBorder::RangeBorder(const Range& range, int index) : m_range(range), m_index(index)
{
    if (index < xlDiagonalDown || index > xlInsideHorizontal)
        throw errors::badValue("Borders", index);
}

void RangeBorder::setLineStyle(int style) const
{
    Worksheet& sheet = m_range.sheet();
    sheet.checkOpen();
    if (!isOneOf(style, {xlContinuous, xlNone, -4115, -4118, -4119, 4, 5, 13}))
        throw errors::badValue("LineStyle", style);
    sheet.editBorders(m_range.rect(), m_index, {Worksheet::OpLineStyle, style}, [=](Border& b) {
        if (style == xlNone)
            b = Border{}; // a missing line keeps no weight or colour
        else
            b.lineStyle = style;
    });
}

void RangeBorder::setWeight(int weight) const
{
    Worksheet& sheet = m_range.sheet();
    sheet.checkOpen();
    if (!isOneOf(weight, {xlHairline, xlThin, xlMedium, xlThick}))
        throw errors::badValue("Weight", weight);
    sheet.editBorders(m_range.rect(), m_index, {Worksheet::OpLineWeight, weight}, [=](Border& b) {
        if (!b.visible())
            b.lineStyle = xlContinuous;
        b.weight = weight;
    });
}

void RangeBorder::setColorIndex(int colorIndex) const
{
    Worksheet& sheet = m_range.sheet();
    sheet.checkOpen();
    if (!isPaletteIndex(colorIndex) && colorIndex != xlAutomatic && colorIndex != xlNone)
        throw errors::badValue("ColorIndex", colorIndex);
    sheet.editBorders(m_range.rect(), m_index, {Worksheet::OpLineColor, colorIndex},
                      [=](Border& b) {
                          if (colorIndex == xlNone) {
                              b = Border{};
                              return;
                          }
                          if (!b.visible())
                              b.lineStyle = xlContinuous;
                          b.colorIndex = colorIndex;
                      });
}

// --- Font -----------------------------------------------------------------------------------

void RangeFont::setName(const QString& name) const
{
    Worksheet& sheet = m_range.sheet();
    sheet.checkOpen();
    if (name.isEmpty() || name.size() > 255)
        throw errors::badValue("Font.Name", name);
    sheet.editFormats(m_range.rect(), {Worksheet::OpFontName, sheet.fontNameKey(name)},
                      [&](CellFormat& f) { f.font.name = name; });
}

void RangeFont::setSize(double points) const
{
    Worksheet& sheet = m_range.sheet();
    sheet.checkOpen();
    if (!std::isfinite(points) || points < 1.0 || points > 409.0)
        throw errors::badValue("Font.Size", points);
    sheet.editFormats(m_range.rect(), {Worksheet::OpFontSize, std::bit_cast<qint64>(points)},
                      [=](CellFormat& f) { f.font.size = points; });
}

void RangeFont::setBold(bool on) const
{
    m_range.sheet().checkOpen();
    m_range.sheet().editFormats(m_range.rect(), {Worksheet::OpBold, on},
                                [=](CellFormat& f) { f.font.bold = on; });
}

void RangeFont::setItalic(bool on) const
{
    m_range.sheet().checkOpen();
    m_range.sheet().editFormats(m_range.rect(), {Worksheet::OpItalic, on},
                                [=](CellFormat& f) { f.font.italic = on; });
}

void RangeFont::setStrikethrough(bool on) const
{
    m_range.sheet().checkOpen();
    m_range.sheet().editFormats(m_range.rect(), {Worksheet::OpStrikethrough, on},
                                [=](CellFormat& f) { f.font.strikethrough = on; });
}

void RangeFont::setSuperscript(bool on) const
{
    m_range.sheet().checkOpen();
    m_range.sheet().editFormats(m_range.rect(), {Worksheet::OpSuperscript, on}, [=](CellFormat& f) {
        f.font.superscript = on;
        if (on)
            f.font.subscript = false;
    });
}

void RangeFont::setSubscript(bool on) const
{
    m_range.sheet().checkOpen();
    m_range.sheet().editFormats(m_range.rect(), {Worksheet::OpSubscript, on}, [=](CellFormat& f) {
        f.font.subscript = on;
        if (on)
            f.font.superscript = false;
    });
}

void RangeFont::setOutlineFont(bool on) const
{
    m_range.sheet().checkOpen();
    m_range.sheet().editFormats(m_range.rect(), {Worksheet::OpOutline, on},
                                [=](CellFormat& f) { f.font.outline = on; });
}

void RangeFont::setShadow(bool on) const
{
    m_range.sheet().checkOpen();
    m_range.sheet().editFormats(m_range.rect(), {Worksheet::OpShadow, on},
                                [=](CellFormat& f) { f.font.shadow = on; });
}

void RangeFont::setUnderline(int underline) const
{
    Worksheet& sheet = m_range.sheet();
    sheet.checkOpen();
    if (!isOneOf(underline, {xlNone, 2, -4119, 4, 5}))
        throw errors::badValue("Font.Underline", underline);
    sheet.editFormats(m_range.rect(), {Worksheet::OpUnderline, underline},
                      [=](CellFormat& f) { f.font.underline = underline; });
}

void RangeFont::setColorIndex(int colorIndex) const
{
    Worksheet& sheet = m_range.sheet();
    sheet.checkOpen();
    if (!isPaletteIndex(colorIndex) && colorIndex != xlAutomatic)
        throw errors::badValue("Font.ColorIndex", colorIndex);
    sheet.editFormats(m_range.rect(), {Worksheet::OpFontColor, colorIndex},
                      [=](CellFormat& f) { f.font.colorIndex = colorIndex; });
}

// --- Interior -------------------------------------------------------------------------------

void RangeInterior::setColorIndex(int colorIndex) const
{
    Worksheet& sheet = m_range.sheet();
    sheet.checkOpen();
    if (!isPaletteIndex(colorIndex) && colorIndex != xlNone)
        throw errors::badValue("Interior.ColorIndex", colorIndex);
    sheet.editFormats(m_range.rect(), {Worksheet::OpFillColor, colorIndex}, [=](CellFormat& f) {
        if (colorIndex == xlNone) {
            f.interior = Interior{};
            return;
        }
        f.interior.colorIndex = colorIndex;
        if (f.interior.pattern == xlNone)
            f.interior.pattern = xlSolid;
    });
}

void RangeInterior::setPattern(int pattern) const
{
    Worksheet& sheet = m_range.sheet();
    sheet.checkOpen();
    if (pattern != xlSolid && pattern != xlNone)
        throw errors::badValue("Interior.Pattern", pattern);
    sheet.editFormats(m_range.rect(), {Worksheet::OpFillPattern, pattern}, [=](CellFormat& f) {
        if (pattern == xlNone) {
            f.interior = Interior{};
            return;
        }
        f.interior.pattern = xlSolid;
        if (f.interior.colorIndex == xlNone)
            f.interior.colorIndex = 2; // white
    });
}

} // namespace wb
