// The print scale of a sheet from its column widths, row heights and page setup.
#include "PrintScale.h"

#include "ColumnMetrics.h"
#include "QxError.h"
#include "SheetMetrics.h"
#include "Worksheet.h"

#include <algorithm>
#include <cmath>

namespace sheet {

namespace {

constexpr double PointsPerMillimetre = 72.0 / 25.4;

// LibreOffice prints a column at the width the file keeps (in characters of the standard font's
// digit width) times its own width of the digit "0" of the standard font, measured in the face it
// shows that font in. With the fonts installed here that digit is 0.6308 em: a column of 0.8
// characters (1.25 in the file) prints 8.674 points wide at 11 points. Measured on a printed
// layout sheet at 100 %: on a ruler row the centres of the digits 0 and 8, 80 columns apart, lie
// 693.9 points apart (pdftotext -bbox).
constexpr double LibreOfficeDigitEm = 0.6308;
// From an .xlsx LibreOffice takes its digit as 0.6357 em, whatever the standard font: a column
// kept 1.28515625 characters wide (0.8 characters, as the .xlsx keeps them) prints 8.986 points
// wide at 11 points. Measured the same way on an .xlsx at 100 %: the digits 0 and 1 of two
// columns 8 apart lie 71.89 points apart.
constexpr double LibreOfficeXlsxDigitEm = 0.6357;

constexpr int SmallestScale = 10;
constexpr int LargestScale = 100;

} // namespace

Extent printableArea(const wb::PageSetup& setup)
{
    Extent paper;
    switch (setup.paperSize) {
    case 1: // Letter, 8.5 × 11 inches
        paper = {8.5 * 72.0, 11.0 * 72.0};
        break;
    case 9: // A4, 210 × 297 mm
        paper = {210.0 * PointsPerMillimetre, 297.0 * PointsPerMillimetre};
        break;
    default:
        throw qx::Error(QStringLiteral("用紙サイズ %1 の大きさが分からないため、印刷の倍率を"
                                       "決められません。")
                            .arg(setup.paperSize));
    }
    if (setup.orientation == 2)
        std::swap(paper.width, paper.height);
    return {paper.width - setup.leftMargin - setup.rightMargin,
            paper.height - setup.topMargin - setup.bottomMargin};
}

double libreOfficeColumnPoints(double characters, const wb::Font& standard)
{
    const double kept =
        double(wb::storedColumnWidth(characters, wb::maximumDigitWidth(standard))) / 256.0;
    return kept * LibreOfficeDigitEm * standard.size;
}

double libreOfficeXlsxColumnPoints(double characters, const wb::Font& standard)
{
    const double kept = wb::xlsxStoredColumnWidth(characters, wb::maximumDigitWidth(standard));
    return kept * LibreOfficeXlsxDigitEm * standard.size;
}

int fittingScale(const Extent& content, const Extent& area)
{
    double fraction = 1.0;
    if (content.width > 0.0)
        fraction = std::min(fraction, area.width / content.width);
    if (content.height > 0.0)
        fraction = std::min(fraction, area.height / content.height);
    // A page that fits exactly at a whole percentage is not pushed one below it by rounding.
    const double percent = std::floor(fraction * 100.0 + 1e-9);
    return std::clamp(static_cast<int>(std::max(percent, 0.0)), SmallestScale, LargestScale);
}

int pageScale(const wb::Worksheet& sheet, int rows, int columns)
{
    const wb::Font& standard = sheet.standardFont();
    double application = 0.0, libreOffice = 0.0, libreOfficeXlsx = 0.0, height = 0.0;
    for (int c = 1; c <= columns; ++c) {
        application += wb::columnWidthPoints(sheet.columnWidth(c), standard);
        libreOffice += libreOfficeColumnPoints(sheet.columnWidth(c), standard);
        libreOfficeXlsx += libreOfficeXlsxColumnPoints(sheet.columnWidth(c), standard);
    }
    for (int r = 1; r <= rows; ++r)
        height += sheet.rowHeight(r);
    return fittingScale({std::max({application, libreOffice, libreOfficeXlsx}), height},
                        printableArea(sheet.pageSetup()));
}

} // namespace sheet
