// The read-only face of a worksheet that file writers consume. The engine's sheet implements it;
// writers and their tests depend on nothing else of the engine.
#pragma once

#include "Format.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace wb {

class SheetContent {
public:
    virtual ~SheetContent() = default;

    virtual QString name() const = 0; // "Sheet1"

    // The standard font of the workbook (the font of every cell nobody formatted).
    virtual const Font& standardFont() const = 0;

    // Column widths in characters of the standard font, row heights in points.
    virtual double defaultColumnWidth() const = 0;
    virtual double defaultRowHeight() const = 0;
    virtual const std::map<int, double>&
    columnWidths() const = 0; // columns set apart from the default
    virtual const std::map<int, double>& rowHeights() const = 0; // rows set apart from the default

    // Formats are interned: equal formats have equal ids, so writers de-duplicate by id.
    // Id 0 is the default format (standard font, no borders, no fill, general alignment).
    virtual int formatCount() const = 0;
    virtual const CellFormat& format(int id) const = 0;

    // Calls visit for every cell that holds a value or a format other than id 0, in row order,
    // then column order within a row. The cell of a merged area other than its top-left is
    // empty but keeps its own format (its borders draw the area's outline).
    using CellVisitor =
        std::function<void(int row, int column, const CellValue& value, int formatId)>;
    virtual void forEachCell(const CellVisitor& visit) const = 0;

    // The same cells a row at a time, for writers that read the whole sheet without a call per
    // cell: the format ids of the row's columns from column 1 (columns past formatCount have id
    // 0) and the row's values, sorted by column, none empty. The cells a row shows are the
    // columns with a value or a format id other than 0, as forEachCell visits them.
    struct RowView {
        const int* formats = nullptr;
        int formatCount = 0;
        const std::pair<int, CellValue>* values = nullptr; // column from 1, value
        int valueCount = 0;
    };
    // The number of rows from row 1 that rowView can show, every later row being empty; -1
    // when the sheet offers no row views, and readers use forEachCell.
    virtual int rowViewCount() const { return -1; }
    virtual RowView rowView(int row) const
    {
        (void)row;
        return {};
    }

    // Merged areas, none overlapping another, in no particular order.
    virtual std::vector<CellRect> mergedAreas() const = 0;

    virtual const PageSetup& pageSetup() const = 0;

    // What the sheet had selected when it was saved, and its active cell.
    virtual CellRect selection() const = 0;
    virtual CellRef activeCell() const = 0;
};

} // namespace wb
