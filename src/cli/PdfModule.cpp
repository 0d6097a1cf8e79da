// The PDF module of qxlayout: the application object with Qt Gui's fonts, and the PDF writer.
#include "PdfModule.h"

#include "PdfOutput.h"

#include <QGuiApplication>

namespace {

QtMessageHandler qtHandler = nullptr;

// Qt Gui asks for the session's runtime folder, which a run without a desktop session (a cron
// job, a build server, ssh) does not have; Qt then warns on standard error, although nothing of
// ours uses that folder. Every other message goes where it went.
void withoutRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context,
                                 const QString& message)
{
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (qtHandler)
        qtHandler(type, context, message);
}

} // namespace

extern "C" Q_DECL_EXPORT QCoreApplication* qxlayout_pdf_application(int* argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtHandler = qInstallMessageHandler(withoutRuntimeFolderWarning);
    return new QGuiApplication(*argc, argv);
}

extern "C" Q_DECL_EXPORT bool qxlayout_pdf_write(const wb::SheetContent* sheet, const QString* path,
                                                 QString* error)
{
    return sheet::writeInModule(&render::writePdf, sheet, path, error,
                                QStringLiteral("PDF を作成できませんでした"));
}

// The signatures above are those the program resolves.
static_assert(std::is_same_v<decltype(&qxlayout_pdf_application), cli::PdfApplicationFunction>);
static_assert(std::is_same_v<decltype(&qxlayout_pdf_write), cli::PdfWriteFunction>);
