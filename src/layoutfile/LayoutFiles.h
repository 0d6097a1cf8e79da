// Layout files: the current file RecData_FileName, the layout-file dialog Cmd_Main and the Open,
// Save As and Save commands the main window's file menu runs, over the staging grid with its cell
// map (StagingGrid).
#pragma once

#include "CommonDialog.h"
#include "GridModel.h"
#include "LayoutDocument.h"
#include "MessageBox.h"
#include "StagingGrid.h"

#include <QString>

#include <memory>

namespace layoutfile {

QString applicationTitle(); // "Quixa Layout"
QString saveFailureTitle(); // "Quixa Studio"
QString loadFailedText();   // "データの読込に失敗しました。"
QString saveFailedText();   // "データを保存できませんでした。"
QString openFilter();       // "QXﾌｧｲﾙ (*.qxf)|*.qxf"
QString saveAsFilter();     // "QXﾌｧｲﾙ(*.qxf)|*.qxf"
QString fileNamePreset();   // "*.qxf"
inline constexpr unsigned OpenDialogFlags = 0x80004; // hide read-only box, Explorer-style dialog

class LayoutFiles {
public:
    // The document is the main window's (or a plain one); the dialog becomes this object's
    // Cmd_Main; the message box service is shared with the rest of the window.
    LayoutFiles(doc::LayoutDocument& document, std::unique_ptr<dialogs::CommonDialog> cmdMain,
                dialogs::MessageBox& messages);
    ~LayoutFiles();
    LayoutFiles(const LayoutFiles&) = delete;
    LayoutFiles& operator=(const LayoutFiles&) = delete;

    // Copies the layout document into the cell map of the staging grid. Writes no file.
    void MakeSaveData() { m_staging.MakeSaveData(); }
    // Overwrites the whole layout document (all header values, all field rows) from the cell map.
    void LoadSaveData() { m_staging.LoadSaveData(); }

    // Open: choose a file, load the staging grid from it, make it the current file, copy it into
    // the document. A failed load shows the load failure box, with the reason under its text, and
    // changes nothing; a cancelled dialog shows the box alone. True when the file was opened.
    bool Menu_File_Open_Click();
    // Open without the dialog, for a path given on the command line, dropped on the window or
    // chosen from the recent files: the same load, the same failure box. True when opened.
    bool openFile(const QString& path);
    // Save As: copy the document into the staging grid, choose a file, write it, make it current.
    // A failed save shows the save failure box, with the reason under its text; a cancelled
    // dialog shows the box alone. True when the file was written.
    bool Menu_File_NSave_Click();
    // Save: write to the current file without a dialog; with no current file, Save As. True when
    // the file was written.
    bool Menu_File_Save_Click();

    StagingGrid& staging() { return m_staging; }
    grid::GridModel& Spd_RecData() { return m_staging.grid(); }
    const grid::GridModel& Spd_RecData() const { return m_staging.grid(); }
    dialogs::CommonDialog& Cmd_Main() { return *m_cmdMain; }
    // The path of the current layout file as the dialog gave it; empty until an Open or Save As
    // succeeds.
    const QString& RecData_FileName() const { return m_recDataFileName; }
    // Makes path the current file without reading or writing it (the file whose unsaved changes
    // a recovered copy holds).
    void setRecDataFileName(const QString& path) { m_recDataFileName = path; }

private:
    void showLoadFailure(const QString& reason);
    void showSaveFailure(const QString& reason);
    void showError(const QString& description);

    StagingGrid m_staging;
    std::unique_ptr<dialogs::CommonDialog> m_cmdMain;
    dialogs::MessageBox& m_messages;
    QString m_recDataFileName;
};

} // namespace layoutfile
