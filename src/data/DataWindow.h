// The data viewer: a data file read through the main window's layout, a row a record and a
// column a field, the current record's bytes below, with go to, find, 不正のみ, copy and CSV
// export; it decodes again whenever the layout changes, and reads the file again when it does.
#pragma once

#include "BytePane.h"
#include "CommonDialog.h"
#include "LayoutDocument.h"
#include "LineIndex.h"
#include "MappedFile.h"
#include "MessageBox.h"
#include "RecordScans.h"
#include "RecordTableModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QTableView>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

class F_Syori;

namespace data {

// A pass over the records on a thread of its own; done runs on the window's thread after it.
class BackgroundScan {
public:
    ~BackgroundScan() { stop(); }
    void start(std::function<void(ScanControl&)> pass, std::function<void()> done,
               QObject* context);
    // Asks the pass to stop and waits for it; done does not run.
    void stop();
    bool running() const { return m_thread != nullptr; }
    int percent() const;

private:
    QThread* m_thread = nullptr;
    std::unique_ptr<ScanControl> m_control;
};

class DataWindow : public QMainWindow {
    Q_OBJECT
public:
    DataWindow(doc::LayoutDocument& document, dialogs::CommonDialog& fileDialog,
               dialogs::MessageBox& messages, QWidget* parent = nullptr);
    ~DataWindow() override;

    // Maps the file and shows its records; false with a message shown when it cannot be read.
    bool openFile(const QString& path);
    // The layout file's name for the title (empty: 無題).
    void setLayoutName(const QString& name);
    // Reads the layout again and decodes what is shown through it (after every edit).
    void relayout();

    // The commands, as the menus and keys call them.
    bool goToRecord(qint64 number); // from 1; false when there is no such record shown
    void findNext(const QString& text, int field); // field -1: every field
    void setFaultsOnly(bool on);
    void copySelection();
    void exportRecords(bool shownOnly);
    // Writes the records as CSV through the progress window; false on failure or cancel.
    bool exportTo(const QString& path, bool shownOnly);

    bool scanning() const { return m_faultScan.running() || m_findScan.running(); }
    // The lines of a file of lines are being counted (rows are added as they are found).
    bool counting() const { return m_lineScan.running(); }
    std::optional<qint64> faultCount() const;
    QString statusText() const { return m_status->text(); }
    QString noteText() const { return m_note->text(); }
    QTableView* table() const { return m_table; }
    BytePane* bytePane() const { return m_bytes; }
    RecordTableModel* model() const { return m_model; }
    QLineEdit* goToBox() const { return m_goTo; }
    QLineEdit* findBox() const { return m_findText; }
    QComboBox* findField() const { return m_findField; }
    QCheckBox* faultsOnlyBox() const { return m_faultsOnly; }

signals:
    // The export has shown its progress window (for observers such as tests).
    void progressWindowShown(F_Syori* window);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void buildFindBar(QWidget* bar);
    void updateTitle();
    void updateStatus();
    void setNote(const QString& note);
    ScanSource scanSource(bool shownOnly) const;
    // Loads the model from the mapped file and the layout, keeping the current record.
    void reload();
    void startFaultScan();
    void faultScanDone();
    // The lines of a file of lines, counted on a thread of their own (once a file).
    void startLineCount();
    void linesFound();
    void tick();
    void showCurrentRecord();
    void fileChanged();
    void stopScans();
    void selectRow(int row, int column);
    void selectPlace(qint64 place, int column);
    // Moves the model's window on when the view is scrolled near one of its edges.
    void scrolled(int value);

    doc::LayoutDocument& m_document;
    dialogs::CommonDialog& m_fileDialog;
    dialogs::MessageBox& m_messages;
    MappedFile m_file;
    QFileSystemWatcher m_watcher;
    QString m_layoutName;
    DataLayout m_layout;
    RecordGeometry m_geometry;

    RecordTableModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    BytePane* m_bytes = nullptr;
    QLineEdit* m_goTo = nullptr;
    QLineEdit* m_findText = nullptr;
    QComboBox* m_findField = nullptr;
    QCheckBox* m_faultsOnly = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_note = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer m_progressTimer;

    BackgroundScan m_faultScan;
    BackgroundScan m_findScan;
    BackgroundScan m_lineScan;
    std::shared_ptr<LineIndex> m_lines;        // the file's lines, while its records are lines
    bool m_faultsWaiting = false;              // counted before the lines were: shown once they are
    RecordSet m_faultsFound;                   // written by the fault scan while it runs
    std::shared_ptr<const RecordSet> m_faults; // the records with a fault, once counted
    qint64 m_findResult = -1;
    bool m_wantFaultsOnly = false; // 不正のみ asked for before the count ended
    // An export reads the mapping on a thread of its own: the file is read again after it.
    bool m_exporting = false;
    bool m_reloadPending = false;
};

// The window title: 「NAME.dat - データ (受注.qxf)」.
QString dataWindowTitle(const QString& dataPath, const QString& layoutName);

} // namespace data
