// How text entered into a cell as typed input becomes the cell's value.
#pragma once

#include "Format.h"

namespace wb {

// Reads text as typed into a cell:
//  - empty text empties the cell;
//  - a leading apostrophe makes the rest literal text (the apostrophe is not kept);
//  - a number (optional sign, digits with an optional decimal point, optional exponent)
//    becomes that number;
//  - a leading "=" is a formula: no formula can be read yet, so it raises an error rather than
//    being stored as text;
//  - any other text stays text.
// Throws qx::Error for a formula and for text longer than a cell holds (MaxCellText).
CellValue readTypedInput(const QString& text);

// The value of a number entered into a cell. Throws qx::Error for NaN and infinities.
CellValue numberInput(double number);

} // namespace wb
