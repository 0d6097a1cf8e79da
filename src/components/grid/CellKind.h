// The kinds of grid cell: how a cell shows its text and how it is edited. What text a cell of a
// column takes is its owner's rule, given to the grid as the column's CellInput (GridModel.h).
#pragma once

namespace grid {

// Text: any text, composed with the input method. CheckBox: a box ticked for a number other
// than 0, toggled to "1" and "0". List: a drop-down of the column's items. Integer: a whole
// number, right-aligned, typed without composition. Code: text of Latin letters, digits and
// signs (a COBOL picture), typed without composition.
enum class CellKind { Text, CheckBox, List, Integer, Code };

} // namespace grid
