// The number format that typed input gives the cells it goes into: a General cell takes on the
// format the input's spelling implies ("12%" shows as a percentage, "2026/12/18" as a date).
#include "TypedInput.h"
#include "Worksheet.h"

#include <set>

namespace wb {

void Worksheet::applyInputFormat(const CellRect& rect, const QString& numberFormat, bool isDateTime)
{
    if (numberFormat.isEmpty())
        return;
    auto found = std::find(m_inputFormats.begin(), m_inputFormats.end(), numberFormat);
    if (found == m_inputFormats.end())
        found = m_inputFormats.insert(found, numberFormat);
    const qint64 key = (found - m_inputFormats.begin()) * 2 + (isDateTime ? 1 : 0);

    // A cell keeps a number format of its own for a number; a date or time replaces any
    // format that would not show it as a date or time.
    const FormatEditFn edit = [&](CellFormat& f) {
        if (f.numberFormat == u"General" || (isDateTime && !isDateTimeFormat(f.numberFormat)))
            f.numberFormat = numberFormat;
    };
    const std::vector<int> areas = m_merges.intersecting(rect);
    if (areas.empty()) {
        editFormats(rect, {OpInputFormat, key}, edit);
        return;
    }
    // The value of a merged area is in its top-left cell, and so is the format that shows it.
    std::set<CellRef> targets;
    for (int r = rect.top; r <= rect.bottom; ++r) {
        for (int c = rect.left; c <= rect.right; ++c) {
            const auto area = m_merges.areaAt(r, c);
            targets.insert(area ? CellRef{area->top, area->left} : CellRef{r, c});
        }
    }
    for (const CellRef& cell : targets)
        editFormats({cell.row, cell.column, cell.row, cell.column}, {OpInputFormat, key}, edit);
}

} // namespace wb
