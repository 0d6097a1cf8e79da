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

// The value, if its property's table holds it.
template <typename E> E known(E value, const char* member)
{
    if (!isKnownValue(value))
        throw errors::badValue(member, static_cast<int>(value));
    return value;
}

qint64 keyOf(auto value)
{
    return static_cast<qint64>(value);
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

void Range::setHorizontalAlignment(HorizontalAlignment alignment) const
{
    m_sheet->checkOpen();
    known(alignment, "HorizontalAlignment");
    m_sheet->editRangeFormats(m_rect, {Worksheet::OpHorizontal, keyOf(alignment)},
                              [=](CellFormat& f) { f.alignment.horizontal = alignment; });
}

void Range::setVerticalAlignment(VerticalAlignment alignment) const
{
    m_sheet->checkOpen();
    known(alignment, "VerticalAlignment");
    m_sheet->editRangeFormats(m_rect, {Worksheet::OpVertical, keyOf(alignment)},
                              [=](CellFormat& f) { f.alignment.vertical = alignment; });
}

void Range::setWrapText(bool wrap) const
{
    m_sheet->checkOpen();
    m_sheet->editRangeFormats(m_rect, {Worksheet::OpWrap, wrap},
                              [=](CellFormat& f) { f.alignment.wrapText = wrap; });
}

void Range::setOrientation(Orientation orientation) const
{
    m_sheet->checkOpen();
    const std::optional<Orientation> kept = cellOrientation(orientation);
    if (!kept)
        throw errors::badValue("Orientation", static_cast<int>(orientation));
    m_sheet->editRangeFormats(m_rect, {Worksheet::OpOrientation, keyOf(*kept)},
                              [=](CellFormat& f) { f.alignment.orientation = *kept; });
}

void Range::setAddIndent(bool addIndent) const
{
    m_sheet->checkOpen();
    // The model keeps the indent level only; turning the indent off leaves none.
    if (!addIndent)
        m_sheet->editRangeFormats(m_rect, {Worksheet::OpIndent, 0},
                                  [](CellFormat& f) { f.alignment.indent = 0; });
}

void Range::setIndentLevel(int level) const
{
    m_sheet->checkOpen();
    if (level < 0 || level > 15)
        throw errors::badValue("IndentLevel", level);
    m_sheet->editRangeFormats(m_rect, {Worksheet::OpIndent, level},
                              [=](CellFormat& f) { f.alignment.indent = level; });
}

void Range::setShrinkToFit(bool shrink) const
{
    m_sheet->checkOpen();
    m_sheet->editRangeFormats(m_rect, {Worksheet::OpShrink, shrink},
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

// --- Borders --------------------------------------------------------------------------------

RangeBorder::RangeBorder(const Range& range, int index) : m_range(range), m_index(index)
{
    if (index < xlDiagonalDown || index > xlInsideHorizontal)
        throw errors::badValue("Borders", index);
}

void RangeBorder::setLineStyle(LineStyle style) const
{
    Worksheet& sheet = m_range.sheet();
    sheet.checkOpen();
    known(style, "LineStyle");
    sheet.editBorders(m_range.rect(), m_index, {Worksheet::OpLineStyle, keyOf(style)},
                      [=](Border& b) {
                          if (style == LineStyle::None)
                              b = Border{}; // a missing line keeps no weight or colour
                          else
                              b.lineStyle = style;
                      });
}

void RangeBorder::setWeight(BorderWeight weight) const
{
    Worksheet& sheet = m_range.sheet();
    sheet.checkOpen();
    known(weight, "Weight");
    sheet.editBorders(m_range.rect(), m_index, {Worksheet::OpLineWeight, keyOf(weight)},
                      [=](Border& b) {
                          if (!b.visible())
                              b.lineStyle = LineStyle::Continuous;
                          b.weight = weight;
                      });
}

void RangeBorder::setColorIndex(ColorIndex colorIndex) const
{
    Worksheet& sheet = m_range.sheet();
    sheet.checkOpen();
    if (!isPaletteColor(colorIndex) && colorIndex != ColorIndex::Automatic &&
        colorIndex != ColorIndex::None)
        throw errors::badValue("ColorIndex", static_cast<int>(colorIndex));
    sheet.editBorders(m_range.rect(), m_index, {Worksheet::OpLineColor, keyOf(colorIndex)},
                      [=](Border& b) {
                          if (colorIndex == ColorIndex::None) {
                              b = Border{};
                              return;
                          }
                          if (!b.visible())
                              b.lineStyle = LineStyle::Continuous;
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
    sheet.editRangeFormats(m_range.rect(), {Worksheet::OpFontName, sheet.fontNameKey(name)},
                           [name](CellFormat& f) { f.font.name = name; });
}

void RangeFont::setSize(double points) const
{
    Worksheet& sheet = m_range.sheet();
    sheet.checkOpen();
    if (!std::isfinite(points) || points < 1.0 || points > 409.0)
        throw errors::badValue("Font.Size", points);
    sheet.editRangeFormats(m_range.rect(), {Worksheet::OpFontSize, std::bit_cast<qint64>(points)},
                           [=](CellFormat& f) { f.font.size = points; });
}

void RangeFont::setBold(bool on) const
{
    m_range.sheet().checkOpen();
    m_range.sheet().editRangeFormats(m_range.rect(), {Worksheet::OpBold, on},
                                     [=](CellFormat& f) { f.font.bold = on; });
}

void RangeFont::setItalic(bool on) const
{
    m_range.sheet().checkOpen();
    m_range.sheet().editRangeFormats(m_range.rect(), {Worksheet::OpItalic, on},
                                     [=](CellFormat& f) { f.font.italic = on; });
}

void RangeFont::setStrikethrough(bool on) const
{
    m_range.sheet().checkOpen();
    m_range.sheet().editRangeFormats(m_range.rect(), {Worksheet::OpStrikethrough, on},
                                     [=](CellFormat& f) { f.font.strikethrough = on; });
}

void RangeFont::setSuperscript(bool on) const
{
    m_range.sheet().checkOpen();
    m_range.sheet().editRangeFormats(m_range.rect(), {Worksheet::OpSuperscript, on},
                                     [=](CellFormat& f) {
                                         f.font.superscript = on;
                                         if (on)
                                             f.font.subscript = false;
                                     });
}

void RangeFont::setSubscript(bool on) const
{
    m_range.sheet().checkOpen();
    m_range.sheet().editRangeFormats(m_range.rect(), {Worksheet::OpSubscript, on},
                                     [=](CellFormat& f) {
                                         f.font.subscript = on;
                                         if (on)
                                             f.font.superscript = false;
                                     });
}

void RangeFont::setOutlineFont(bool on) const
{
    m_range.sheet().checkOpen();
    m_range.sheet().editRangeFormats(m_range.rect(), {Worksheet::OpOutline, on},
                                     [=](CellFormat& f) { f.font.outline = on; });
}

void RangeFont::setShadow(bool on) const
{
    m_range.sheet().checkOpen();
    m_range.sheet().editRangeFormats(m_range.rect(), {Worksheet::OpShadow, on},
                                     [=](CellFormat& f) { f.font.shadow = on; });
}

void RangeFont::setUnderline(Underline underline) const
{
    Worksheet& sheet = m_range.sheet();
    sheet.checkOpen();
    known(underline, "Font.Underline");
    sheet.editRangeFormats(m_range.rect(), {Worksheet::OpUnderline, keyOf(underline)},
                           [=](CellFormat& f) { f.font.underline = underline; });
}

void RangeFont::setColorIndex(ColorIndex colorIndex) const
{
    Worksheet& sheet = m_range.sheet();
    sheet.checkOpen();
    if (!isPaletteColor(colorIndex) && colorIndex != ColorIndex::Automatic)
        throw errors::badValue("Font.ColorIndex", static_cast<int>(colorIndex));
    sheet.editRangeFormats(m_range.rect(), {Worksheet::OpFontColor, keyOf(colorIndex)},
                           [=](CellFormat& f) { f.font.colorIndex = colorIndex; });
}

// --- Interior -------------------------------------------------------------------------------

void RangeInterior::setColorIndex(ColorIndex colorIndex) const
{
    Worksheet& sheet = m_range.sheet();
    sheet.checkOpen();
    if (!isPaletteColor(colorIndex) && colorIndex != ColorIndex::None)
        throw errors::badValue("Interior.ColorIndex", static_cast<int>(colorIndex));
    sheet.editRangeFormats(m_range.rect(), {Worksheet::OpFillColor, keyOf(colorIndex)},
                           [=](CellFormat& f) {
                               if (colorIndex == ColorIndex::None) {
                                   f.interior = Interior{};
                                   return;
                               }
                               f.interior.colorIndex = colorIndex;
                               if (f.interior.pattern == Pattern::None)
                                   f.interior.pattern = Pattern::Solid;
                           });
}

void RangeInterior::setPattern(Pattern pattern) const
{
    Worksheet& sheet = m_range.sheet();
    sheet.checkOpen();
    if (pattern != Pattern::Solid && pattern != Pattern::None)
        throw errors::badValue("Interior.Pattern", static_cast<int>(pattern));
    sheet.editRangeFormats(m_range.rect(), {Worksheet::OpFillPattern, keyOf(pattern)},
                           [=](CellFormat& f) {
                               if (pattern == Pattern::None) {
                                   f.interior = Interior{};
                                   return;
                               }
                               f.interior.pattern = Pattern::Solid;
                               if (f.interior.colorIndex == ColorIndex::None)
                                   f.interior.colorIndex = ColorIndex::White;
                           });
}

} // namespace wb
