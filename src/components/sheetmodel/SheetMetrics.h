// Column widths and row heights in the units the workbook files keep. The column width rules are
// the spreadsheet application's (ColumnMetrics.h): 0.8 characters of the 11-point
// "ＭＳ Ｐゴシック" are 10 pixels, 320 in an .xls file.
#pragma once

#include "ColumnMetrics.h"

#include <cstdint>

namespace wb {

// COLINFO's width in an .xls file: 1/256 of mdw, padding included; at most 255 characters.
std::uint16_t columnWidthUnits(double characters, int mdw);

// A row height in twips (13.5 points are 270); at most 409.5 points. Both formats keep row
// heights in these steps.
int rowHeightTwips(double points);

// ---- The column widths an .xlsx file written through libxlsxwriter keeps ----
//
// The file keeps a width in characters of the standard font's digit, to 1/256, and the
// spreadsheet application shows a kept width w as trunc((256 w + trunc(128 / mdw)) / 256 × mdw)
// pixels. libxlsxwriter takes a width in pixels and keeps it as pixels of a 7-pixel digit (its
// own default font's): trunc(pixels × 256 / 7) / 256, whatever the standard font. So a column
// is given to it as the pixel count whose kept width the application shows as wide as the .xls
// shows the column: 0.8 characters of the 11-point "ＭＳ Ｐゴシック" are 10 pixels in the .xls
// (1.25 characters kept); libxlsxwriter is given 9 pixels, keeps 1.28515625 characters, and the
// application shows those as 10 pixels again.

// The pixels to give libxlsxwriter for a column `characters` wide: the fewest whose kept width
// the application shows at least as wide as the .xls shows it (some pixel counts no kept width
// of libxlsxwriter's shows; the next wider one is taken).
inline int xlsxColumnPixels(double characters, int mdw)
{
    const int target = columnWidthPixels(characters, mdw);
    auto shown = [mdw](int pixels) {
        const int kept = pixels * 256 / 7;
        return (kept + 128 / mdw) * mdw / 256;
    };
    int pixels = target * 7 / mdw;
    while (pixels > 0 && shown(pixels) > target)
        --pixels;
    while (shown(pixels) < target)
        ++pixels;
    return pixels;
}

// The width in characters an .xlsx file keeps for a column `characters` wide.
inline double xlsxStoredColumnWidth(double characters, int mdw)
{
    // The whole 256ths that the library keeps: the integer division truncates on purpose.
    // NOLINTNEXTLINE(bugprone-integer-division)
    return (xlsxColumnPixels(characters, mdw) * 256 / 7) / 256.0;
}

} // namespace wb
