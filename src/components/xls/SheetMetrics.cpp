// Column widths and row heights in the file's units.
#include "SheetMetrics.h"

#include "Format.h"

#include <algorithm>
#include <cmath>

namespace xls {

int maximumDigitWidth(const wb::Font& font)
{
    const int em = int(std::lround(font.size * 96.0 / 72.0));
    return std::max(1, (em + 1) / 2);
}

std::uint16_t columnWidthUnits(double characters, int mdw)
{
    characters = std::clamp(characters, 0.0, 255.0);
    // A small allowance keeps 0.8 × 13 = 10.4 from landing a hair under a whole pixel elsewhere.
    constexpr double eps = 1e-9;
    const double pixels = characters < 1.0 ? std::floor(characters * (mdw + 5) + eps)
                                           : std::floor(characters * mdw + 5 + eps);
    const long units = std::lround(pixels * 256.0 / mdw);
    return std::uint16_t(std::min(units, 65535L));
}

int rowHeightTwips(double points)
{
    return int(std::lround(std::clamp(points, 0.0, 409.5) * 20.0));
}

} // namespace xls
