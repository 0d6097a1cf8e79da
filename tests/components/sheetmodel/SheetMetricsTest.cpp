// Column widths and row heights in the units the workbook files keep.
#include "SheetMetrics.h"

#include <gtest/gtest.h>

namespace {

TEST(SheetMetrics, WidthsAsTheSpreadsheetConvertsThem)
{
    wb::Font standard; // 11-point Japanese gothic
    EXPECT_EQ(wb::maximumDigitWidth(standard), 8);
    wb::Font ten;
    ten.size = 10;
    EXPECT_EQ(wb::maximumDigitWidth(ten), 7);
    const struct {
        double characters;
        int units;
    } cases[] = {
        {0.8, 320},                   // 10 pixels
        {0.5, 192},                   // 6 pixels
        {1.0, 416},                   // 13 pixels
        {2.0, 672},                   // 21 pixels
        {8.38, 2304},                 // 72 pixels, the default width of a new sheet
        {0.0, 0},     {300.0, 65440}, // at most 255 characters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.characters);
        EXPECT_EQ(wb::columnWidthUnits(c.characters, 8), c.units);
    }
    EXPECT_EQ(wb::rowHeightTwips(13.5), 270);
    EXPECT_EQ(wb::rowHeightTwips(500), 8190);
}

// The .xlsx keeps what libxlsxwriter makes of the pixels it is given; the spreadsheet shows the
// kept width as wide as the .xls shows the column.
TEST(SheetMetrics, XlsxWidthsShowAsWideAsTheXls)
{
    const struct {
        double characters;
        int pixels;  // given to the library
        double kept; // characters of the digit, as the file keeps them
    } cases[] = {
        {0.8, 9, 1.28515625}, // 10 pixels in the .xls
        {2.0, 18, 2.5703125}, // 21 pixels
        {8.38, 63, 9.0},      // 72 pixels, the default width of a new sheet
        {0.0, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.characters);
        EXPECT_EQ(wb::xlsxColumnPixels(c.characters, 8), c.pixels);
        EXPECT_DOUBLE_EQ(wb::xlsxStoredColumnWidth(c.characters, 8), c.kept);
    }
}

} // namespace
