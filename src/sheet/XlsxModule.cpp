// The .xlsx module: the .xlsx writer behind one C entry point.
#include "OutputModules.h"
#include "SheetWriters.h"
#include "XlsxWriter.h"

extern "C" Q_DECL_EXPORT bool qxlayout_xlsx_write(const wb::SheetContent* sheet,
                                                  const QString* path, QString* error)
{
    return sheet::writeInModule(&xlsx::writeWorkbook, sheet, path, error,
                                QStringLiteral("ブックを作成できませんでした"));
}

// The signature is the one the programs resolve.
static_assert(std::is_same_v<decltype(&qxlayout_xlsx_write), sheet::ModuleWriteFunction>);
