// The writer that saves a layout sheet in each output format.
#include "SheetWriters.h"

#include "OutputModules.h"
#include "QxError.h"
#include "XlsWriter.h"

#include <QDir>
#include <QLibrary>

namespace sheet {

wb::WorkbookWriter writerFor(OutputFormat format)
{
    switch (format) {
    case OutputFormat::Xls:
        return &xls::writeWorkbook;
    case OutputFormat::Xlsx: {
        QLibrary library;
        QString error;
        if (!loadOutputModule(library, QStringLiteral(QX_XLSX_MODULE_FILE),
                              QStringLiteral(".xlsx "), &error))
            throw qx::Error(error);
        const auto write = reinterpret_cast<ModuleWriteFunction>(library.resolve(kXlsxWriteSymbol));
        if (!write)
            throw qx::Error(QStringLiteral(".xlsx を書き出す部品「%1」が壊れています。")
                                .arg(QDir::toNativeSeparators(library.fileName())));
        return moduleWriter(write);
    }
    case OutputFormat::Pdf:
        break;
    }
    throw qx::Error(QStringLiteral("この形式ではレイアウトシートを保存できません。"));
}

} // namespace sheet
