// The BIFF8 workbook stream of one sheet: the workbook globals followed by the worksheet.
#pragma once

#include "BulkMemory.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace wb {
class SheetContent;
}

namespace xls {

// The whole "Workbook" stream; throws qx::Error when the sheet holds what the format cannot.
QByteArray workbookStream(const wb::SheetContent& sheet);

// The same stream in its two parts, for a writer that puts them one after the other without
// joining them in memory first.
struct WorkbookStreamParts {
    QByteArray globals;
    std::shared_ptr<const wb::HugePageReach> storage; // worksheet's bytes, when not its own
    QByteArray worksheet;
};
WorkbookStreamParts workbookStreamParts(const wb::SheetContent& sheet);

// The three parts of a page header (or footer) in the code form of the workbook files
// ("&Lleft&Ccentre&Rright"). Throws qx::Error, naming `what`, past 255 characters.
QString headerFooterText(const QString& left, const QString& centre, const QString& right,
                         const QString& what);

} // namespace xls
