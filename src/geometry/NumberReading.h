// Reading numbers from grid texts: the leading value (the number a text begins with) decides
// where the list of fields ends; the full value (the whole text as a number) is a field's size.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace geo {

// The number the text begins with. Blanks, tabs and line feeds anywhere in the text are skipped;
// the period is the decimal separator; an exponent (E or D) and the prefixes &H and &O are read.
// 0 when the text does not begin with a number.
double leadingValue(const QString& text);

// The whole text as a number (blanks around it allowed), or nothing when the text as a whole
// is not a number.
std::optional<double> fullValue(const QString& text);

// Rounds to the nearest whole number, halves to the even neighbour; nothing when the result
// does not fit the type.
std::optional<int16_t> toInt16(double value);
std::optional<int32_t> toInt32(double value);

} // namespace geo
