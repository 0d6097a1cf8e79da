// Turns a parsed cell formula (fx::Formula, typed in R1C1 notation) into the parsed tokens in
// reverse Polish that a FORMULA record stores.
#pragma once

#include <QByteArray>

namespace fx {
class Formula;
}

namespace xls {

// The tokens of `formula` standing in the cell (row, column), both from 1. References hold the
// cell they name with its relative flags; one that names a cell outside the sheet is a #REF!
// reference. A call of a function the workbook does not know, and a name it does not know, are
// the constant #NAME?: the reader must not take them for a function outside the workbook.
// A formula with TODAY or NOW starts with the volatile mark, so readers recalculate it.
QByteArray compileFormula(const fx::Formula& formula, int row, int column);

} // namespace xls
