// The staging grid's cell map and the layout-file commands.
#include "LayoutFiles.h"

#include "QxError.h"
#include "SystemReasons.h"

#include <cerrno>
#include <exception>
#include <new>

namespace layoutfile {

using dialogs::MessageBox;

QString applicationTitle()
{
    return QStringLiteral("Quixa Layout");
}
QString saveFailureTitle()
{
    return QStringLiteral("Quixa Studio");
}
QString loadFailedText()
{
    return QStringLiteral("データの読込に失敗しました。");
}
QString saveFailedText()
{
    return QStringLiteral("データを保存できませんでした。");
}
QString openFilter()
{
    return QStringLiteral("QXﾌｧｲﾙ (*.qxf)|*.qxf");
}
QString saveAsFilter()
{
    return QStringLiteral("QXﾌｧｲﾙ(*.qxf)|*.qxf");
}
QString fileNamePreset()
{
    return QStringLiteral("*.qxf");
}

namespace {

// What the user reads of an error that is no qx::Error: an allocation failure in Japanese (the
// layout is as it was, since a load changes nothing before the file is read whole), else the
// library's own text.
QString exceptionText(const std::exception& e)
{
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return savefile::systemReason(ENOMEM);
    return QString::fromUtf8(e.what());
}

} // namespace

LayoutFiles::LayoutFiles(doc::LayoutDocument& document,
                         std::unique_ptr<dialogs::CommonDialog> cmdMain,
                         dialogs::MessageBox& messages)
    : m_staging(document), m_cmdMain(std::move(cmdMain)), m_messages(messages)
{
}

LayoutFiles::~LayoutFiles() = default;

bool LayoutFiles::Menu_File_Open_Click()
{
    try {
        dialogs::CommonDialog& dialog = *m_cmdMain;
        dialog.setFileName(fileNamePreset());
        dialog.setFilter(openFilter());
        dialog.setFilterIndex(1);
        dialog.setFlags(OpenDialogFlags);
        dialog.showOpen();
        // A cancel leaves the preset "*.qxf", which names no file: the load fails, with no reason
        // to give.
        const QString path = dialog.chosenFile();
        if (path.isEmpty()) {
            showLoadFailure(QString());
            return false;
        }
        return openFile(path);
    } catch (const qx::Error& e) {
        showError(e.description());
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
    return false;
}

bool LayoutFiles::openFile(const QString& path)
{
    try {
        if (m_staging.readFile(path)) {
            m_recDataFileName = path;
            LoadSaveData();
            return true;
        }
        showLoadFailure(m_staging.errorString());
    } catch (const qx::Error& e) {
        showError(e.description());
    } catch (const std::exception& e) {
        showError(exceptionText(e));
    }
    return false;
}

bool LayoutFiles::Menu_File_NSave_Click()
{
    try {
        MakeSaveData();
        dialogs::CommonDialog& dialog = *m_cmdMain;
        dialog.setFileName(fileNamePreset());
        dialog.setFilter(saveAsFilter());
        dialog.setFilterIndex(1);
        dialog.showSave();
        // A cancel leaves the preset "*.qxf", which names no file: the save fails and no file of
        // that name is created.
        const QString path = dialog.chosenFile();
        if (path.isEmpty()) {
            showSaveFailure(QString());
            return false;
        }
        if (m_staging.writeFile(path)) {
            m_recDataFileName = path;
            return true;
        }
        showSaveFailure(m_staging.errorString());
    } catch (const qx::Error& e) {
        showError(e.description());
    } catch (const std::exception& e) {
        showError(exceptionText(e));
    }
    return false;
}

bool LayoutFiles::Menu_File_Save_Click()
{
    if (m_recDataFileName.isEmpty())
        return Menu_File_NSave_Click();
    // An error here is reported as Save As reports its errors, rather than ending the program.
    try {
        if (m_staging.save(m_recDataFileName))
            return true;
        showSaveFailure(m_staging.errorString());
    } catch (const qx::Error& e) {
        showError(e.description());
    } catch (const std::exception& e) {
        showError(exceptionText(e));
    }
    return false;
}

void LayoutFiles::showLoadFailure(const QString& reason)
{
    m_messages.showWithInformativeText(loadFailedText(), reason, MessageBox::Buttons::Ok,
                                       MessageBox::Icon::Information, applicationTitle());
}

void LayoutFiles::showSaveFailure(const QString& reason)
{
    m_messages.showWithInformativeText(saveFailedText(), reason, MessageBox::Buttons::Ok,
                                       MessageBox::Icon::Information, saveFailureTitle());
}

void LayoutFiles::showError(const QString& description)
{
    m_messages.show(description, MessageBox::Buttons::Ok, MessageBox::Icon::None,
                    applicationTitle());
}

} // namespace layoutfile
