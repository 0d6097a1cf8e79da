// How the spreadsheet application turns a column width in characters of the standard font into
// pixels and points, and the width a workbook file keeps for it.
//
// At 96 dpi a width of w characters is w × (mdw + 5) pixels below one character and w × mdw + 5
// pixels from one character on (5 pixels of padding), truncated; mdw is the maximum digit width
// of the standard font in pixels. A file keeps the pixels in characters of mdw, to 1/256. For the
// 11-point "ＭＳ Ｐゴシック" mdw is 8 pixels (a half-width digit of its 15-pixel em), so 0.8
// characters are 10 pixels, 7.5 points, and 1.25 characters (320/256) in the file.
#pragma once

#include "Format.h"

#include <algorithm>
#include <cmath>

namespace wb {

// The maximum digit width in pixels at 96 dpi of a Japanese gothic face with half-width digits:
// half its em in whole pixels, rounded up (8 for 11 points, 7 for 10 points).
inline int maximumDigitWidth(const Font& font)
{
    const int em = int(std::lround(font.size * 96.0 / 72.0));
    return std::max(1, (em + 1) / 2);
}

// The pixels at 96 dpi of a column `characters` wide (0 to 255).
inline int columnWidthPixels(double characters, int mdw)
{
    characters = std::clamp(characters, 0.0, 255.0);
    // A small allowance keeps 0.8 × 13 = 10.4 from landing a hair under a whole pixel elsewhere.
    constexpr double eps = 1e-9;
    return int(characters < 1.0 ? std::floor(characters * (mdw + 5) + eps)
                                : std::floor(characters * mdw + 5 + eps));
}

// The points the spreadsheet application prints a column `characters` wide in: its pixels at
// 96 to the inch.
inline double columnWidthPoints(double characters, const Font& standard)
{
    return columnWidthPixels(characters, maximumDigitWidth(standard)) * 72.0 / 96.0;
}

// The width a file keeps for a column `characters` wide, in 1/256 of mdw, padding included.
inline long storedColumnWidth(double characters, int mdw)
{
    return std::lround(columnWidthPixels(characters, mdw) * 256.0 / mdw);
}

} // namespace wb
