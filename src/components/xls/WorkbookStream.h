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

} // namespace xls
