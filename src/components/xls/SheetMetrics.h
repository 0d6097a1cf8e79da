// Column widths and row heights in the file's units.
//
// A column width in characters is turned into pixels as the spreadsheet application does it at
// 96 dpi: below one character w × (mdw + 5) pixels, from one character on w × mdw + 5 pixels
// (5 pixels of padding), truncated; mdw is the maximum digit width of font 0 in pixels. The file
// stores pixels × 256 / mdw. For the 11-point "ＭＳ Ｐゴシック" mdw is 8 pixels (a half-width digit
// of its 15-pixel em), so 0.8 characters are 10 pixels and 320 in the file.
#pragma once

#include <cstdint>

namespace wb {
struct Font;
}

namespace xls {

// The maximum digit width in pixels at 96 dpi of a Japanese gothic face with half-width digits:
// half its em in whole pixels, rounded up (8 for 11 points, 7 for 10 points).
int maximumDigitWidth(const wb::Font& font);

// COLINFO's width: 1/256 of mdw, padding included; at most 255 characters.
std::uint16_t columnWidthUnits(double characters, int mdw);

// A row height in twips (13.5 points are 270); at most 409.5 points.
int rowHeightTwips(double points);

} // namespace xls
