// The read-only face of a worksheet that file writers consume. The engine's sheet implements it;
// writers, renderers and their tests depend on nothing else of the engine.
//
// Every reader reads the cells the same way, a row at a time:
//
//     for (int row = 1; row <= sheet.rowViewCount(); ++row) {
//         const wb::SheetContent::RowView view = sheet.rowView(row);
//         // view.formats[c - 1]: the format id of column c, for c <= view.formats.size()
//         //                      (every later column has id 0);
//         // view.values:         (column, value) pairs, by increasing column.
//     }
//
// or, cell by cell over the same views, with sheet.forEachCell(visit). Formats are plain values
// (Format.h) fetched by id with format(id); equal formats have equal ids.
#pragma once

#include "Format.h"

#include <map>
#include <span>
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

    // The cells of one row (from 1). The cells a row shows are the columns with a value or a
    // format id other than 0. The cell of a merged area other than its top-left is empty but
    // keeps its own format (its borders draw the area's outline).
    //  1. formats[c - 1] is the format id of column c; columns past formats.size() have id 0.
    //  2. values holds (column from 1, value) pairs with strictly increasing columns; no value
    //     is of kind Empty. A value's column may lie past formats.size().
    //  3. The spans stay valid until the sheet changes.
    struct RowView {
        std::span<const int> formats;
        std::span<const std::pair<int, CellValue>> values;
    };
    // The number of rows from row 1 that rowView shows; every later row is empty.
    virtual int rowViewCount() const = 0;
    virtual RowView rowView(int row) const = 0;

    // Calls visit(row, column, value, formatId) for every cell the row views show, in row order,
    // then column order within a row; an empty cell comes with an empty value.
    template <typename Visit> void forEachCell(Visit&& visit) const;

    // Merged areas, none overlapping another, in no particular order.
    virtual std::vector<CellRect> mergedAreas() const = 0;

    virtual const PageSetup& pageSetup() const = 0;

    // What the sheet had selected when it was saved, and its active cell.
    virtual CellRect selection() const = 0;
    virtual CellRef activeCell() const = 0;
};

template <typename Visit> void SheetContent::forEachCell(Visit&& visit) const
{
    static const CellValue empty;
    const int rows = rowViewCount();
    for (int row = 1; row <= rows; ++row) {
        const RowView view = rowView(row);
        auto value = view.values.begin();
        const int formatted = static_cast<int>(view.formats.size());
        for (int column = 1; column <= formatted; ++column) {
            const int id = view.formats[static_cast<std::size_t>(column - 1)];
            if (value != view.values.end() && value->first == column) {
                visit(row, column, value->second, id);
                ++value;
            } else if (id != 0) {
                visit(row, column, empty, id);
            }
        }
        for (; value != view.values.end(); ++value)
            visit(row, value->first, value->second, 0);
    }
}

} // namespace wb
