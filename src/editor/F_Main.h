// The main window: the seven header boxes, the field grid, the Create button, the version label,
// the status line, the file and edit menus and the field grid's popup menu. It holds the layout
// document in its controls, and its undo history.
#pragma once

#include "ChoiceList.h"
#include "CommonDialog.h"
#include "DataSettingsDialog.h"
#include "GridView.h"
#include "LayoutDocument.h"
#include "MessageBox.h"
#include "PrintDialog.h"
#include "Workbook.h"

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSettings>

#include <initializer_list>
#include <memory>
#include <optional>

class F_Syori;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QMimeData;
namespace layoutfile {
class LayoutFiles;
}
namespace editor {
class DocumentHistory;
class RecentFiles;
class LeftCopy;
class RecoveryCopy;
} // namespace editor
namespace importer {
struct ImportedLayout;
struct InputFile;
} // namespace importer
namespace data {
class DataWindow;
}

// What the main window shows its questions and file choices through, and how a run saves its
// workbook. Anything left empty gets the real one (Qt dialogs and message boxes, the writer of
// the format chosen in the save dialog); a writer given here saves every format.
struct F_MainServices {
    std::unique_ptr<dialogs::MessageBox> messages;
    std::unique_ptr<dialogs::CommonDialog> cmdMain;   // layout files
    std::unique_ptr<dialogs::CommonDialog> cmdSave;   // the output workbook
    std::unique_ptr<dialogs::CommonDialog> cmdImport; // copybooks and CSV in, CSV out
    std::unique_ptr<dialogs::ChoiceList> choices;     // the record of a copybook to import
    wb::WorkbookWriter writer;
    std::unique_ptr<dialogs::PrintDialog> printer; // print preview and printing
    // Where the recent files are kept; empty: the user's settings of the program.
    std::unique_ptr<QSettings> settings;
    QString recoveryFolder; // of the recovery copy; empty: editor::defaultRecoveryFolder()
    editor::DataSettingsAsker dataSettings; // the データ形式 dialog; empty: the real one
};

// "Ver " + major + "." + minor + revision, each in plain decimal digits.
QString versionText(int major, int minor, int revision);

class F_Main : public QMainWindow, public doc::LayoutDocument {
    Q_OBJECT
public:
    explicit F_Main(F_MainServices services = {}, QWidget* parent = nullptr);
    ~F_Main() override;

    // doc::LayoutDocument
    QString headerText(int field) const override;
    void setHeaderText(int field, const QString& text) override;
    grid::GridModel& fieldGrid() override { return *m_fieldGrid; }
    const grid::GridModel& fieldGrid() const override { return *m_fieldGrid; }

    // Converts twips (1/1440 inch) to pixels at this window's logical resolution.
    int twips(int value) const;
    static constexpr int ClientWidthTwips = 11370;
    static constexpr int ClientHeightTwips = 8895;

    void Form_Load();
    // Commits an open cell edit (or reverts one the cell refuses) and an open header box edit,
    // exactly as Enter would. Every command that reads the layout document calls it first.
    void commitPendingEdits();
    // Before the document is discarded (closing, Exit, Open): when it changed since it was last
    // opened or saved, asks whether to save it. True when the caller may go on:
    // nothing was unsaved, the user chose not to save, or the save succeeded.
    bool confirmUnsavedChanges();

    void Menu_File_End_Click();
    void Menu_File_New_Click();
    void Menu_File_Open_Click();
    void Menu_File_NSave_Click();
    void Menu_File_Save_Click();
    // Import: a copybook or a CSV file into the field grid, as one undo step. Export: the field
    // grid as CSV.
    void Menu_File_Import_Click();
    void Menu_File_Export_Click();
    // The data settings (データ形式) of the data files the layout describes, as one undo step.
    void Menu_File_Data_Click();
    // データを開く: a data file read through this layout in a window of its own.
    void Menu_File_Viewer_Click();
    data::DataWindow* openDataWindow(const QString& path);
    // Print preview and printing of the sheet drawn in memory from the layout, nothing saved.
    void Menu_File_Preview_Click();
    void Menu_File_Print_Click();
    void Btn_Adv_Click();
    // Refreshes the staging grid, then asks for the workbook's path: true when a name was chosen,
    // false when the dialog was cancelled or anything failed.
    bool Input_SaveFileName();
    void Spd_Main_RightClick(int clickType, int column, int row, int mouseX, int mouseY);
    void Menu_List_Cut_Click();
    void Menu_List_Copy_Click();
    void Menu_List_Paste_Click();
    void Menu_List_Insert_Click();
    void Menu_List_Delete_Click();
    void Menu_Edit_Undo_Click();
    void Menu_Edit_Redo_Click();
    // At start-up: offers the changes that a program killed or crashed before saving left in the
    // recovery folder, newest first, until one is restored.
    void offerRecovery();

    // A file given without a dialog (the command line, a drop, the recent files): a layout file
    // opens as 開く opens it, a copybook or CSV file is imported as インポート imports it. The
    // unsaved-changes question comes first when asked for. True when the document now holds it.
    bool openPath(const QString& path, bool askFirst = true);
    // The files of the command line: the first opens; the others are named in the status line
    // (and returned) as not opened.
    QStringList openCommandLineFiles(const QStringList& paths);
    editor::RecentFiles& recentFiles() { return *m_recent; }

    // Controls, named as the window's design names them.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* Txt_FileName = nullptr;
    QLineEdit* Txt_FileID = nullptr;
    QLineEdit* Txt_RecSize = nullptr;
    QLineEdit* Txt_Name = nullptr;
    QLineEdit* Txt_MDate = nullptr;
    QLineEdit* Txt_CDate = nullptr;
    QLineEdit* Txt_Ver = nullptr;
    grid::GridView* Spd_Main = nullptr;
    QLabel* Lbl_Ver = nullptr;
    QPushButton* Btn_Adv = nullptr;
    QLabel* Lbl_Status = nullptr; // the status line under the client area

    QMenu* Menu_File = nullptr;
    QAction* Menu_File_New = nullptr;
    QAction* Menu_File_Open = nullptr;
    QAction* Menu_File_Sep01 = nullptr;
    QAction* Menu_File_NSave = nullptr;
    QAction* Menu_File_Save = nullptr;
    QAction* Menu_File_Sep02 = nullptr;
    QAction* Menu_File_Import = nullptr;
    QAction* Menu_File_Export = nullptr;
    QAction* Menu_File_SepImport = nullptr;
    QAction* Menu_File_Data = nullptr; // データ形式, a group of its own after import and export
    QAction* Menu_File_Viewer = nullptr; // データを開く, a group of its own after データ形式
    QAction* Menu_File_SepViewer = nullptr;
    QAction* Menu_File_SepData = nullptr;
    QAction* Menu_File_Preview = nullptr;
    QAction* Menu_File_Print = nullptr;
    QAction* Menu_File_Sep03 = nullptr;
    QMenu* Menu_File_Recent = nullptr; // 最近使ったファイル, a group of its own above 終了
    QAction* Menu_File_SepRecent = nullptr;
    QAction* Menu_File_End = nullptr;

    QMenu* Menu_Edit = nullptr;
    QAction* Menu_Edit_Undo = nullptr;
    QAction* Menu_Edit_Redo = nullptr;

    QMenu* Menu_List = nullptr; // not in the menu bar: the field grid's popup menu
    QAction* Menu_List_Cut = nullptr;
    QAction* Menu_List_Copy = nullptr;
    QAction* Menu_List_Paste = nullptr;
    QAction* Menu_List_Sep01 = nullptr;
    QAction* Menu_List_Insert = nullptr;
    QAction* Menu_List_Delete = nullptr;

    // Header boxes in the order of their positions 1..7.
    QLineEdit* headerBox(int field) const;

    layoutfile::LayoutFiles& files() { return *m_files; }
    editor::DocumentHistory& history() { return *m_history; }
    editor::RecoveryCopy& recovery() { return *m_recovery; }
    grid::GridModel& Spd_RecData();
    dialogs::CommonDialog& Cmd_Main();
    dialogs::CommonDialog& Cmd_Save() { return *m_cmdSave; }
    dialogs::CommonDialog& Cmd_Import() { return *m_cmdImport; }
    // The path of the output workbook of the last run, as the save dialog gave it.
    QString Xls_FileName;

signals:
    // A run has shown its progress window (for observers such as tests).
    void progressWindowShown(F_Syori* window);
    // Exit has been chosen and allowed: the program's event loop is told to end.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void buildControls();
    void buildStatusLine();
    void buildMenus();
    QAction* addMenuItem(QMenu* menu, const char* name, const QString& caption,
                         void (F_Main::*handler)());
    QAction* addMenuSeparator(QMenu* menu, const char* name);
    // One row of a menu: an item with its caption (with its mnemonic), the handler of its click
    // and its shortcut, kept in the member named under the object name given; a separator (no
    // caption); or a submenu, which its maker builds and adds to the menu under the caption.
    struct MenuRow {
        const char* name;
        QAction* F_Main::*action;
        const char* caption = nullptr; // UTF-8
        void (F_Main::*handler)() = nullptr;
        QKeySequence shortcut = {};
        QMenu* (F_Main::*submenu)(QMenu* menu, const QString& caption) = nullptr;
    };
    void addMenuRows(QMenu* menu, std::initializer_list<MenuRow> rows);
    void buildFileMenu();
    void buildEditMenu();
    void buildListMenu();
    // 最近使ったファイル: the submenu of the recent files, its entries made anew each time it
    // opens.
    QMenu* addRecentMenu(QMenu* menu, const QString& caption);
    void refreshRecentMenu();
    void openRecent(const QString& path);
    // A layout file opened or saved: first in the recent files and in the desktop's list.
    void rememberRecent(const QString& path);
    // A file dragged over the window or one of its boxes: accepted for a drop when it is a local
    // file. Dropped: opened or imported as openPath does, or refused with a message.
    bool acceptsFileDrag(const QMimeData* mime) const;
    void dropFiles(const QMimeData* mime);
    // openPath for a file whose kind is already known.
    bool openInput(const importer::InputFile& input, bool askFirst);
    // An import of the file, read whole before the document changes.
    void importPath(const importer::InputFile& input);
    // Shows Cmd_Import; the path chosen, or none after a cancel or a failure of the dialog.
    std::optional<QString> chooseImportFile(dialogs::CommonDialog::Mode mode);
    // Reads a file to import whole; none when the user cancelled the list of records. Throws
    // qx::Error with the reason the file is refused.
    std::optional<importer::ImportedLayout> readImport(const importer::InputFile& input);
    // The name the workbook's dialog starts with: the layout file's, else "*.xls".
    QString workbookNamePreset() const;
    // Shows why and returns true when output is the open layout file or the file last imported,
    // which a save there would destroy.
    bool refuseOverwritingInput(const QString& output);
    // Save, or Save As with no current file; the document is then unmodified. True on success.
    bool saveDocument();
    void updateCaption();
    void updateStatusLine();
    // The status line's messages in order, as rich text and as plain text: all of them when they
    // fit, else the first and "…", with all of them in the tooltip.
    void showStatusParts(const QStringList& html, const QStringList& plain);
    void fitStatusLine();
    // Records what was typed into the header boxes as one step, and starts each box's own undo
    // afresh from the value it confirmed.
    void confirmHeaderBoxes();
    // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z in header box `field`: true when the box takes the key for
    // its own typing (undone no further back than its confirmed value); else the edit menu's
    // shortcut acts on the document.
    bool headerBoxUndoKey(int field, QKeyEvent* key);
    void showEditRefusal(int row, int column, const QString& text, bool reverted);
    QLabel* makeLabel(const QString& caption, int left, int top, int width, int height);
    QLineEdit* makeBox(const QString& name, int left, int top, int width, int height);

    void setUpRecovery(const QString& folder);
    // The layout as a save would write it, the open file's cells outside the layout kept.
    bool writeRecoveryCopy(const QString& path);
    // Loads a left copy as the changed document of its file; false when it could not be read.
    bool restoreLeftCopy(editor::LeftCopy& copy);

    void clearGrid(grid::GridModel& grid);
    void printSheet(bool toPrinter);

    std::unique_ptr<grid::GridModel> m_fieldGrid;
    std::unique_ptr<dialogs::MessageBox> m_messages;
    std::unique_ptr<dialogs::CommonDialog> m_cmdSave;
    std::unique_ptr<dialogs::CommonDialog> m_cmdImport;
    std::unique_ptr<dialogs::ChoiceList> m_choices;
    editor::DataSettingsAsker m_askDataSettings;
    std::unique_ptr<layoutfile::LayoutFiles> m_files;
    std::unique_ptr<editor::DocumentHistory> m_history;
    wb::WorkbookWriter m_writer;
    std::unique_ptr<dialogs::PrintDialog> m_printer;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<editor::RecentFiles> m_recent;
    // A note shown in the status line until the next change (files of the command line not
    // opened, a recent file that is gone).
    QString m_note;
    QString m_recoveryFolder;
    std::unique_ptr<editor::RecoveryCopy> m_recovery;
    // What the size editor refused, shown in the status line until the next change; reverted:
    // the editor was closed (the message stays), else the editor is still open with the text.
    QString m_refusal;
    bool m_refusalReverted = false;
    // What the last import brought in, shown in the status line until the next change.
    QString m_importSummary;
    QString m_importedFrom; // the file of the last import
    // The status line's messages as last shown, fitted again when the line's width changes.
    QStringList m_statusHtml;
    QStringList m_statusPlain;
};
