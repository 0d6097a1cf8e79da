// The writer that saves a layout sheet in each output format.
#include "SheetWriters.h"

#include "OutputModules.h"
#include "QxError.h"
#include "XlsWriter.h"

#include <QDir>
#include <QLibrary>

namespace sheet {

namespace {

// The writers linked into the programs, by format (WriterPlace::Linked).
const struct {
    OutputFormat format;
    void (*write)(const wb::SheetContent&, const QString&);
} kLinkedWriters[] = {
    {OutputFormat::Xls, &xls::writeWorkbook},
};

wb::WorkbookWriter loadedWriter(const OutputFormatRow& row)
{
    QLibrary library;
    QString error;
    if (!loadOutputModule(library, moduleFileName(row), QString::fromUtf8(row.moduleWhat), &error))
        throw qx::Error(error);
    const auto write = reinterpret_cast<ModuleWriteFunction>(library.resolve(row.writeSymbol));
    if (!write)
        throw qx::Error(QStringLiteral("%1を書き出す部品「%2」が壊れています。")
                            .arg(QString::fromUtf8(row.moduleWhat),
                                 QDir::toNativeSeparators(library.fileName())));
    return moduleWriter(write);
}

} // namespace

wb::WorkbookWriter writerFor(OutputFormat format)
{
    const OutputFormatRow& row = outputFormatRow(format);
    if (row.place == WriterPlace::Module)
        return loadedWriter(row);
    if (row.place == WriterPlace::Linked) {
        for (const auto& linked : kLinkedWriters) {
            if (linked.format == format)
                return linked.write;
        }
    }
    throw qx::Error(QStringLiteral("この形式ではレイアウトシートを保存できません。"));
}

} // namespace sheet
