// What every workbook writer checks of a sheet before it writes it, with the messages of those
// checks, and the page header text both file formats keep.
#pragma once

#include <QString>

namespace wb {

// The three parts of a page header (or footer) in the code form of the workbook files
// ("&Lleft&Ccentre&Rright"). Throws qx::Error, naming `what`, past 255 characters.
QString headerFooterText(const QString& left, const QString& centre, const QString& right,
                         const QString& what);

} // namespace wb
