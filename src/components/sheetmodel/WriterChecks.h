// What every workbook writer checks of a sheet before it writes it, with the messages of those
// checks, and the page header text both file formats keep.
#pragma once

#include <QString>

namespace wb {

class SheetContent;

// Throws qx::Error, with the message the user reads, at the first thing of the sheet that no
// workbook file holds or that breaks a promise of SheetContent:
//   - the sheet's name: empty, past 31 characters, one of : \ / ? * [ ], or ' at either end;
//   - a print area or print titles;
//   - a page header or footer past 255 characters in the file's code form;
//   - a cell, a column width, a row height, a merged area, the selection or the active cell
//     outside the sheet;
//   - a text past MaxCellText characters, a cell's or a formula's cached result.
// What one format holds less of than the other (page breaks, cell formats, formula lengths,
// numbers) and the order of a row view's values its writer checks while it writes; the two
// writers call this before they write anything.
void checkWritable(const SheetContent& sheet);

// The three parts of a page header (or footer) in the code form of the workbook files
// ("&Lleft&Ccentre&Rright"). Throws qx::Error, naming `what`, past 255 characters.
QString headerFooterText(const QString& left, const QString& centre, const QString& right,
                         const QString& what);

// The refusals a writer meets while it writes, each with its message (qx::Error).
[[noreturn]] void refuseSheetName(const QString& name);
[[noreturn]] void refuseOutsideTheSheet(int row, int column);
[[noreturn]] void refuseFormula(int row, int column, const QString& reason);
[[noreturn]] void refuseUnknownFormat(int formatId);

} // namespace wb
