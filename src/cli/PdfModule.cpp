// The PDF module of qxlayout: the application object with Qt Gui's fonts, and the PDF writer.
#include "PdfModule.h"

#include "PdfOutput.h"
#include "QxError.h"
#include "SaveFile.h"

#include <QGuiApplication>

#include <exception>
#include <new>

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
    // Nothing is thrown across the module's edge: the program has its own copy of the types.
    try {
        render::writePdf(*sheet, *path);
        return true;
    } catch (const savefile::SaveError& e) {
        *error = e.description();
    } catch (const qx::Error& e) {
        *error = savefile::SaveError(*path, e.description()).description();
    } catch (const std::bad_alloc&) {
        *error = savefile::SaveError(*path, QStringLiteral("メモリが足りません。")).description();
    } catch (const std::exception& e) {
        *error = QStringLiteral(
                     "ファイル「%1」を保存できませんでした。PDF を作成できませんでした（%2）。")
                     .arg(*path, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

// The signatures above are those the program resolves.
static_assert(std::is_same_v<decltype(&qxlayout_pdf_application), cli::PdfApplicationFunction>);
static_assert(std::is_same_v<decltype(&qxlayout_pdf_write), cli::PdfWriteFunction>);
