// The sheet's cell formats as libxlsxwriter formats: one lxw_format per format id of the sheet,
// made the first time a cell uses it. libxlsxwriter merges equal ones into the file's font, fill,
// border and cell-format tables when it writes them.
#pragma once

#include "Format.h"
#include "WriterChecks.h"

#include <xlsxwriter.h>

#include <vector>

namespace wb {
class SheetContent;
}

namespace xlsx {

// The RGB colour (0xRRGGBB) of a colour (1 to 56) of the spreadsheet's standard palette; -1 for
// Automatic and None.
int paletteColour(wb::ColorIndex colorIndex);

// Invariants:
//  1. The workbook's default format (its Normal style, the format of every cell written without
//     one) has the sheet's standard font, set before any other format exists.
//  2. format(id) is nullptr exactly for the formats that equal the default format.
class XlsxFormats {
public:
    // Gives the workbook's default format the sheet's standard font. Throws qx::Error when the
    // font cannot be stored.
    XlsxFormats(lxw_workbook* workbook, const wb::SheetContent& sheet);

    // The libxlsxwriter format of a format id of the sheet, nullptr for the default format.
    // Throws qx::Error for an id the sheet does not have or a format the file cannot hold.
    lxw_format* format(int id)
    {
        if (id < 0 || std::size_t(id) >= m_made.size()) [[unlikely]]
            wb::refuseUnknownFormat(id);
        if (!m_made[std::size_t(id)])
            make(id);
        return m_formats[std::size_t(id)];
    }

    // True when an empty cell of this format still shows something: a border, a fill, or a font
    // other than the standard font. Only such empty cells are written.
    bool showsWhenEmpty(int id)
    {
        format(id);
        return m_shows[std::size_t(id)];
    }

private:
    void make(int id);

    lxw_workbook* m_workbook;
    const wb::SheetContent& m_sheet;
    std::vector<lxw_format*> m_formats; // by format id
    std::vector<bool> m_made, m_shows;
};

} // namespace xlsx
