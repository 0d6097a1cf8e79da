// The .xlsx module of qxlayout: the .xlsx writer behind one C entry point.
#include "XlsxModule.h"

#include "ModuleWrite.h"
#include "XlsxWriter.h"

extern "C" Q_DECL_EXPORT bool qxlayout_xlsx_write(const wb::SheetContent* sheet,
                                                  const QString* path, QString* error)
{
    return cli::writeInModule(&xlsx::writeWorkbook, sheet, path, error,
                              QStringLiteral("ブックを作成できませんでした"));
}

static_assert(std::is_same_v<decltype(&qxlayout_xlsx_write), cli::XlsxWriteFunction>);
