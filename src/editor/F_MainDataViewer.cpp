// The main window's data viewer: ファイル → データを開く... reads a data file through the layout
// being edited, in a window that follows every change of the layout.
#include "DataWindow.h"
#include "DocumentHistory.h"
#include "F_Main.h"
#include "LayoutFiles.h"

#include <QFileInfo>

void F_Main::Menu_File_Viewer_Click()
{
    commitPendingEdits();
    dialogs::CommonDialog& dialog = *m_cmdImport;
    dialog.setDialogTitle(QStringLiteral("データを開く"));
    dialog.setFileName(QString());
    dialog.setFilter(QStringLiteral("データファイル (*.dat)|*.dat|すべてのファイル (*)|*"));
    dialog.setFilterIndex(1);
    dialog.setFlags(dialogs::FlagFileMustExist | dialogs::FlagHideReadOnly);
    dialog.setDefaultExt(QString());
    if (const std::optional<QString> path = chooseImportFile(dialogs::CommonDialog::Mode::Open))
        openDataWindow(*path);
}

data::DataWindow* F_Main::openDataWindow(const QString& path)
{
    auto* window = new data::DataWindow(*this, *m_cmdImport, *m_messages, this);
    const auto layoutName = [this] { return QFileInfo(m_files->RecData_FileName()).fileName(); };
    window->setLayoutName(layoutName());
    if (!window->openFile(path)) {
        delete window;
        return nullptr;
    }
    connect(m_history.get(), &editor::DocumentHistory::documentChanged, window,
            [window, layoutName] {
                window->setLayoutName(layoutName());
                window->relayout();
            });
    window->show();
    return window;
}
