// Finding and loading the output modules of qxlayout (PDF and .xlsx).
#include "PdfModule.h"
#include "XlsxModule.h"

#include "QxError.h"
#include "SaveFile.h"
#include "XlsWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace cli {

namespace {

// Loads a module from the program's library folder; the library stays loaded for the life of
// the process. False, with the user's message in error, when it cannot be loaded.
bool loadModule(QLibrary& library, const char* fileName, const QString& what, QString* error)
{
    // The folder of the program itself (no application object may exist yet to ask).
    const QDir programFolder =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absoluteDir();
    const QString path = QDir::cleanPath(
        programFolder.filePath(QStringLiteral(QX_MODULE_DIR "/") + QString::fromLatin1(fileName)));
    library.setFileName(path);
    if (!library.load()) {
        *error = QStringLiteral("%1を書き出す部品「%2」を読み込めませんでした（%3）。")
                     .arg(what, QDir::toNativeSeparators(path), library.errorString());
        return false;
    }
    return true;
}

} // namespace

PdfModule loadPdfModule()
{
    PdfModule module;
    QLibrary library;
    if (!loadModule(library, QX_PDF_MODULE_FILE, QStringLiteral("PDF "), &module.error))
        return module;
    module.application =
        reinterpret_cast<PdfApplicationFunction>(library.resolve(kPdfApplicationSymbol));
    module.write = reinterpret_cast<PdfWriteFunction>(library.resolve(kPdfWriteSymbol));
    if (!module.application || !module.write) {
        module.error = QStringLiteral("PDF を書き出す部品「%1」が壊れています。")
                           .arg(QDir::toNativeSeparators(library.fileName()));
        module.application = nullptr;
        module.write = nullptr;
    }
    return module;
}

wb::WorkbookWriter pdfWriter(PdfWriteFunction write)
{
    return [write](const wb::SheetContent& sheet, const QString& path) {
        QString error;
        if (!write(&sheet, &path, &error))
            throw savefile::SaveError::described(error); // names the path itself
    };
}

wb::WorkbookWriter workbookWriter(sheet::OutputFormat format)
{
    if (format == sheet::OutputFormat::Xls)
        return &xls::writeWorkbook;
    if (format != sheet::OutputFormat::Xlsx)
        throw qx::Error(QStringLiteral("この形式ではレイアウトシートを保存できません。"));
    QLibrary library;
    QString error;
    if (!loadModule(library, QX_XLSX_MODULE_FILE, QStringLiteral(".xlsx "), &error))
        throw qx::Error(error);
    const auto write = reinterpret_cast<XlsxWriteFunction>(library.resolve(kXlsxWriteSymbol));
    if (!write)
        throw qx::Error(QStringLiteral(".xlsx を書き出す部品「%1」が壊れています。")
                            .arg(QDir::toNativeSeparators(library.fileName())));
    return pdfWriter(write);
}

} // namespace cli
