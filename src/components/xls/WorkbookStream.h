// The BIFF8 workbook stream of one sheet: the workbook globals followed by the worksheet.
#pragma once

#include <QByteArray>

namespace wb {
class SheetContent;
}

namespace xls {

// The whole "Workbook" stream; throws qx::Error when the sheet holds what the format cannot.
QByteArray workbookStream(const wb::SheetContent& sheet);

} // namespace xls
