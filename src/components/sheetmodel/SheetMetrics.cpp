// Column widths and row heights in the units the workbook files keep.
#include "SheetMetrics.h"

#include <algorithm>
#include <cmath>

namespace wb {

std::uint16_t columnWidthUnits(double characters, int mdw)
{
    return std::uint16_t(std::min(storedColumnWidth(characters, mdw), 65535L));
}

int rowHeightTwips(double points)
{
    return int(std::lround(std::clamp(points, 0.0, 409.5) * 20.0));
}

} // namespace wb
