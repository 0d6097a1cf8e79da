// The main window's recovery copy: kept while the layout differs from its file, and the offer at
// start-up of the copies that a killed or crashed program left behind.
#include "DocumentHistory.h"
#include "F_Main.h"
#include "LayoutFiles.h"
#include "RecoveryCopy.h"
#include "StagingGrid.h"

#include <QDir>
#include <QFileInfo>

namespace {

// What the offer says about a copy: the file's name and folder (or 無題), and when it was written.
QString leftCopyText(const editor::LeftCopy& copy)
{
    const QString& file = copy.originalFile();
    const QString name = file.isEmpty()
                             ? QStringLiteral("無題")
                             : QStringLiteral("%1（%2）")
                                   .arg(QFileInfo(file).fileName(),
                                        QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
    return QStringLiteral("ファイル: %1\n変更の時刻: %2")
        .arg(name, copy.written().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
}

} // namespace

void F_Main::setUpRecovery(const QString& folder)
{
    m_recoveryFolder = folder.isEmpty() ? editor::defaultRecoveryFolder() : folder;
    m_recovery = std::make_unique<editor::RecoveryCopy>(
        m_recoveryFolder, [this](const QString& path) { return writeRecoveryCopy(path); });
    // Every change, and every save (which makes the document unchanged), reaches the copy.
    const auto note = [this] {
        m_recovery->documentChanged(m_history->isModified(), m_files->RecData_FileName());
    };
    connect(m_history.get(), &editor::DocumentHistory::documentChanged, this, note);
    connect(m_history.get(), &editor::DocumentHistory::modifiedChanged, this, note);
}

bool F_Main::writeRecoveryCopy(const QString& path)
{
    // Through a staging grid of its own: Spd_RecData mirrors the document only when a command
    // copies it there, and the copy must not change what it holds.
    layoutfile::StagingGrid copy(*this);
    const grid::GridModel& staging = Spd_RecData();
    for (int r = 1; r <= staging.maxRows(); ++r)
        for (int c = 1; c <= staging.maxCols(); ++c)
            if (const QString text = staging.cellText(r, c); !text.isEmpty())
                copy.grid().setCellText(r, c, text);
    // The copy goes through the field grid's addressed cell and block, which a command between
    // a right-click and its menu item may still need.
    grid::GridModel& g = *m_fieldGrid;
    const int row = g.row(), col = g.col(), row2 = g.row2(), col2 = g.col2();
    const bool written = copy.save(path);
    g.setRow(row);
    g.setCol(col);
    g.setRow2(row2);
    g.setCol2(col2);
    return written;
}

void F_Main::offerRecovery()
{
    using dialogs::MessageBox;
    for (const std::unique_ptr<editor::LeftCopy>& copy : editor::findLeftCopies(m_recoveryFolder)) {
        switch (m_messages->showWithInformativeText(
            QStringLiteral("前回保存されなかった変更があります。復元しますか？"),
            leftCopyText(*copy), MessageBox::Buttons::RestoreNo, MessageBox::Icon::Question,
            layoutfile::applicationTitle())) {
        case MessageBox::Answer::Restore:
            if (restoreLeftCopy(*copy))
                return; // any older copies stay for the next start
            break;
        case MessageBox::Answer::No:
            copy->discard();
            break;
        default:
            return; // no answer: every copy stays for the next start
        }
    }
}

bool F_Main::restoreLeftCopy(editor::LeftCopy& copy)
{
    layoutfile::StagingGrid& staging = m_files->staging();
    if (!staging.readFile(copy.layoutPath())) {
        m_messages->showWithInformativeText(
            layoutfile::loadFailedText(), staging.errorString(), dialogs::MessageBox::Buttons::Ok,
            dialogs::MessageBox::Icon::Information, layoutfile::applicationTitle());
        copy.discard(); // it can never be read
        return false;
    }
    m_history->unrecorded([&] {
        m_files->setRecDataFileName(copy.originalFile());
        m_files->LoadSaveData();
    });
    m_history->restartUnsaved();
    updateCaption();
    // The changes are safe in this program's own copy before the left one goes.
    if (m_recovery->writeNow())
        copy.discard();
    return true;
}
