// Finding and loading the PDF module of qxlayout.
#include "PdfModule.h"

#include "OutputFormat.h"

#include <QDir>
#include <QLibrary>

namespace cli {

PdfModule loadPdfModule()
{
    PdfModule module;
    QLibrary library;
    const sheet::OutputFormatRow& row = sheet::outputFormatRow(sheet::OutputFormat::Pdf);
    if (!sheet::loadOutputModule(library, sheet::moduleFileName(row),
                                 QString::fromUtf8(row.moduleWhat), &module.error))
        return module;
    module.application =
        reinterpret_cast<PdfApplicationFunction>(library.resolve(kPdfApplicationSymbol));
    module.write = reinterpret_cast<PdfWriteFunction>(library.resolve(row.writeSymbol));
    if (!module.application || !module.write) {
        module.error = QStringLiteral("PDF を書き出す部品「%1」が壊れています。")
                           .arg(QDir::toNativeSeparators(library.fileName()));
        module.application = nullptr;
        module.write = nullptr;
    }
    return module; // the library stays loaded for the life of the process
}

} // namespace cli
