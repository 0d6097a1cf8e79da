// The viewer's work on the whole file: opening and watching it, the fault count and 不正のみ,
// find, and the CSV export through the progress window; the passes run on threads of their own.
#include "DataWindow.h"

#include "F_Syori.h"
#include "QxError.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>

namespace data {

// Runs pass on a new thread and done on the thread of context. As stop comes first, one object has
// at most one pass at a time, and starting another gives up the earlier one without its done.
void BackgroundScan::start(std::function<void(ScanControl&)> pass, std::function<void()> done,
                           QObject* context)
{
    stop();
    // Made after stop, because the earlier pass used the old control up to its end. The new thread
    // holds a plain pointer to this one, which stays valid since it is replaced only here, after
    // such a stop.
    m_control = std::make_unique<ScanControl>();
    ScanControl* control = m_control.get();
    m_thread = QThread::create([pass = std::move(pass), control] { pass(*control); });
    QThread* thread = m_thread;
    // finished is emitted on the worker's thread, and naming context makes the call wait in the
    // queue of the window's thread. It can therefore still arrive after stop, hence the
    // comparison.
    QObject::connect(thread, &QThread::finished, context, [this, thread, done = std::move(done)] {
        if (thread != m_thread) // stopped meanwhile: stop() has deleted it
            return;
        m_thread->deleteLater();
        // Cleared before done is called, so that running() is already false inside it;
        // faultScanDone and updateStatus rely on this.
        m_thread = nullptr;
        done();
    });
    thread->start();
}

void BackgroundScan::stop()
{
    if (!m_thread)
        return;
    // Cancelling is a request: wait blocks the calling thread until the pass has noticed the flag
    // and returned. After that, nothing of this pass touches the file or the results.
    m_control->cancel = true;
    m_thread->wait();
    QThread* thread = m_thread;
    m_thread = nullptr;
    // Deleted later and not at once, so that a new thread cannot get the same address while a
    // finished call for this one is still queued and about to compare it.
    thread->deleteLater();
}

// Gives 0 before the first start and until the pass has set its total. Multiplying first keeps the
// whole-number division exact enough: 50 of 200 gives 5000 / 200 = 25.
int BackgroundScan::percent() const
{
    if (!m_control || m_control->total <= 0)
        return 0;
    return int(100 * m_control->done.load() / m_control->total);
}

bool DataWindow::openFile(const QString& path)
{
    // All three passes read through m_file, so each has to be at rest before open replaces the
    // mapping.
    stopScans();
    m_lineScan.stop();
    m_lines.reset();
    if (!m_file.open(path)) {
        m_messages.show(m_file.errorString(), dialogs::MessageBox::Buttons::Ok,
                        dialogs::MessageBox::Icon::Information, QStringLiteral("データを開く"));
        return false;
    }
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    m_watcher.addPath(path);
    updateTitle();
    // Cleared before reload, which may set a note about the layout that has to stay.
    setNote(QString());
    reload();
    return true;
}

void DataWindow::fileChanged()
{
    const QString path = m_file.path();
    // A file replaced by a rename is no longer watched under its name.
    if (!m_watcher.files().contains(path) && QFileInfo::exists(path))
        m_watcher.addPath(path);
    // The export's thread is reading the mapping, so the file must not be opened again now;
    // exportTo comes back to it when it has finished.
    if (m_exporting) {
        m_reloadPending = true;
        return;
    }
    // The watcher may report a file whose contents are the same as those mapped; then the scans
    // and the current record are left alone.
    if (!m_file.changedOnDisk())
        return;
    stopScans();
    m_lineScan.stop();
    m_lines.reset();
    if (!m_file.open(path)) {
        // The file cannot be read, so the model is emptied. The length is 1 here and at least 1
        // below, never 0, while the status line keeps the last record length.
        m_model->setSource(&m_file, m_layout, RecordGeometry::of(0, 1));
        m_geometry = RecordGeometry::of(0, std::max<qint64>(1, m_geometry.length));
        setNote(QStringLiteral("ファイルが変更されましたが、読み直せませんでした: %1")
                    .arg(m_file.errorString()));
        updateStatus();
        return;
    }
    reload();
    setNote(QStringLiteral("ファイルが変更されたので読み直しました"));
}

// Leaves the line count running, because reload calls this after a layout edit, when the lines are
// still valid. Callers that replace the file stop m_lineScan themselves.
void DataWindow::stopScans()
{
    m_faultScan.stop();
    m_findScan.stop();
}

// Fields, settings and geometry are copied, so a pass is not disturbed when the window changes its
// own. The file is shared by pointer, which is why passes are stopped before it is opened again.
// Without shownOnly, the set of shown records is left out and the pass covers them all.
ScanSource DataWindow::scanSource(bool shownOnly) const
{
    ScanSource source;
    source.file = &m_file;
    source.fields = m_layout.fields;
    source.settings = m_layout.settings;
    source.geometry = m_geometry;
    if (shownOnly)
        source.shown = m_model->shown();
    return source;
}

// The earlier fault count must have been stopped by the caller, as m_faultsFound is emptied before
// start would do so. The pass fills it on its thread, and the window reads it only once that
// thread has finished.
void DataWindow::startFaultScan()
{
    m_faultsWaiting = false;
    m_faultsFound = RecordSet();
    m_faultScan.start([this, source = scanSource(false)](
                          ScanControl& control) { m_faultsFound = faultyRecords(source, control); },
                      [this] { faultScanDone(); }, this);
    updateStatus();
}

void DataWindow::startLineCount()
{
    m_lines = std::make_shared<LineIndex>();
    // The pass holds a share of the index, so the index lives until the pass ends even if m_lines
    // is reset. Progress is measured in bytes of the file, since the number of lines is not known
    // beforehand.
    m_lineScan.start(
        [lines = m_lines, file = &m_file](ScanControl& control) {
            control.total = file->size();
            lines->build(*file, control.cancel, control.done);
        },
        [this] {
            // The last lines go into the table first, because a fault count that ended earlier may
            // name records among them. counting() is false by now, so faultScanDone no longer puts
            // them off.
            linesFound();
            if (m_faultsWaiting)
                faultScanDone();
            updateStatus();
        },
        this);
    // The first screen from the first lines, without waiting for the timer.
    m_lines->waitFor(1024, std::chrono::milliseconds(100));
}

void DataWindow::faultScanDone()
{
    // The records found faulty may lie past the lines counted so far: shown once they are.
    m_faultsWaiting = counting();
    if (m_faultsWaiting)
        return;
    // The result becomes a shared set that is not changed any more, so the model and a running
    // pass can keep using it after a reload has dropped m_faults.
    m_faults = std::make_shared<const RecordSet>(std::move(m_faultsFound));
    m_faultsFound = RecordSet();
    if (m_wantFaultsOnly)
        setFaultsOnly(true);
    updateStatus();
}

// Reached from the check box, from faultScanDone and by direct calls. setChecked calls this a
// second time before it returns; the outer call then finds the filter already as wanted and leaves
// at the comparison with filtered().
void DataWindow::setFaultsOnly(bool on)
{
    if (m_faultsOnly->isChecked() != on)
        m_faultsOnly->setChecked(on); // comes back here through toggled
    m_wantFaultsOnly = on;
    if (on && !m_faults) { // shown when the count ends
        setNote(QStringLiteral("不正なレコードを探しています..."));
        updateStatus();
        return;
    }
    if (on == m_model->filtered())
        return;
    // Taken before setShown, after which the same row means another record.
    const qint64 record = m_model->recordAt(m_table->currentIndex().row());
    const int column = std::max(0, m_table->currentIndex().column());
    m_model->setShown(on ? m_faults : nullptr);
    qint64 place = m_model->placeOf(record);
    // Coming from a sound record 5 with faulty records 3, 10 and 20, this goes to record 10, at
    // place 1. Past the last faulty record, selectPlace limits the place to the last one.
    if (place < 0 && on && record >= 0) // the next faulty record after the current one
        place = m_faults->placeOf(record);
    selectPlace(std::max<qint64>(0, place), column);
    setNote(on ? QStringLiteral("不正なレコード %1 件を表示しています")
                     .arg(groupedNumber(m_faults->size()))
               : QString());
    updateStatus();
}

void DataWindow::findNext(const QString& text, int field)
{
    if (text.isEmpty()) {
        m_findText->setFocus();
        return;
    }
    // The search begins one place after the current row: base 4000 and row 12 give 4013. Without a
    // current row, -1 + 1 cancels out and it begins at the base.
    const qint64 from = m_model->base() + m_table->currentIndex().row() + 1;
    setNote(QStringLiteral("「%1」を探しています...").arg(text));
    // The search runs over the shown records, so m_findResult is a place among them and not a
    // record number. It is written on the pass's thread and read in the second function, after
    // that thread has ended.
    m_findScan.start(
        [this, source = scanSource(true), text, field, from](ScanControl& control) {
            m_findResult = findRow(source, text, field, from, control);
        },
        [this, text, field] {
            if (m_findResult < 0) {
                setNote(QStringLiteral("「%1」は見つかりませんでした").arg(text));
                updateStatus();
                return;
            }
            if (m_lines) // a line found past those counted when the find began
                tick();
            const int row = m_model->showPlace(m_findResult);
            const qint64 record = m_model->recordAt(row);
            const RecordRow& values = m_model->record(record);
            int column = std::max(field, 0);
            // A find over all fields gives just the record, so the first column holding the text
            // is looked up here. With a given field the loop does not run and that column is used.
            for (int c = 0; field < 0 && c < int(values.values.size()); ++c)
                if (values.values[c].contains(text)) {
                    column = c;
                    break;
                }
            selectRow(row, column);
            setNote(QStringLiteral("「%1」: レコード %2").arg(text, groupedNumber(record + 1)));
            updateStatus();
        },
        this);
    updateStatus();
}

void DataWindow::exportRecords(bool shownOnly)
{
    const QFileInfo info(m_file.path());
    m_fileDialog.setDialogTitle(QStringLiteral("データのエクスポート"));
    m_fileDialog.setFileName(QDir::toNativeSeparators(
        info.dir().filePath(info.completeBaseName() + QStringLiteral(".csv"))));
    m_fileDialog.setFilter(QStringLiteral("CSV (*.csv)|*.csv"));
    m_fileDialog.setFilterIndex(1);
    m_fileDialog.setFlags(dialogs::FlagOverwritePrompt | dialogs::FlagHideReadOnly);
    m_fileDialog.setDefaultExt(QStringLiteral("csv"));
    // Makes a cancelled dialog throw, so the catch below tells a cancel, which ends quietly, from
    // a real error by its description.
    m_fileDialog.setCancelError(true);
    QString path;
    try {
        m_fileDialog.showSave();
        path = m_fileDialog.fileName();
    } catch (const qx::Error& e) {
        if (e.description() != dialogs::cancelErrorDescription())
            m_messages.show(e.description(), dialogs::MessageBox::Buttons::Ok,
                            dialogs::MessageBox::Icon::Information,
                            QStringLiteral("データのエクスポート"));
        return;
    }
    // QFileInfo compares the files and not just the spelling of their paths. Writing over the data
    // file would destroy the records while they are being read from it.
    if (QFileInfo(path) == info) {
        m_messages.show(
            QStringLiteral(
                "エクスポート先がデータファイルそのものです。別の名前を選んでください。"),
            dialogs::MessageBox::Buttons::Ok, dialogs::MessageBox::Icon::Information,
            QStringLiteral("データのエクスポート"));
        return;
    }
    exportTo(path, shownOnly);
}

// Closing the progress window or Escape in it stops the export.
class ExportCancel : public QObject {
public:
    explicit ExportCancel(ScanControl& control) : m_control(control) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close ||
            (event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)) {
            m_control.cancel = true;
            // An event left accepted would let the close go ahead. The window has to stay until
            // the pass has noticed the flag, and exportTo then hides it.
            event->ignore();
            return true;
        }
        return false;
    }

private:
    ScanControl& m_control;
};

// Blocks its caller until the export ends, while an inner event loop keeps the progress window,
// Escape and the file watcher working. The thread uses this function's local variables by
// reference, so there must be no way out before thread->wait().
bool DataWindow::exportTo(const QString& path, bool shownOnly)
{
    const ScanSource source = scanSource(shownOnly);
    QStringList heads;
    for (const ColumnInfo& c : m_layout.columns)
        heads << (c.id.isEmpty() ? c.name : c.id);
    ScanControl control;
    QString error;
    bool written = false;
    F_Syori progress(this);
    progress.setWindowModality(Qt::ApplicationModal);
    ExportCancel cancel(control);
    progress.installEventFilter(&cancel);
    progress.showCentred();
    progress.step(QStringLiteral("CSV を書き出しています（Esc で中止）"), 0);
    emit progressWindowShown(&progress);
    // Set before the inner loop runs, since fileChanged and relayout can be called from within it
    // and must find the reload put off.
    m_exporting = true;
    QEventLoop loop;
    QThread* thread =
        QThread::create([&] { written = exportCsv(source, heads, path, control, &error); });
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer timer;
    connect(&timer, &QTimer::timeout, &progress, [&] {
        if (control.total > 0)
            progress.step(progress.Lbl_Msg->text(),
                          float(100.0 * double(control.done) / double(control.total)));
    });
    timer.start(100);
    thread->start();
    loop.exec();
    // finished is emitted shortly before the thread has really ended, and deleting a QThread that
    // still runs is fatal.
    thread->wait();
    delete thread;
    m_exporting = false;
    if (m_reloadPending) {
        m_reloadPending = false;
        // Runs from the event loop after this function has returned. A changed file needs a new
        // mapping and goes through fileChanged; after a mere layout edit, decoding again is
        // enough.
        QTimer::singleShot(0, this, [this] {
            if (m_file.changedOnDisk())
                fileChanged();
            else
                reload();
        });
    }
    progress.removeEventFilter(&cancel);
    progress.hide();
    // There are three endings: written, stopped by the user, which leaves the error text empty,
    // and failed with a text to show.
    if (written) {
        setNote(QStringLiteral("%1 レコードを %2 に書き出しました")
                    .arg(groupedNumber(control.records), QFileInfo(path).fileName()));
    } else if (error.isEmpty()) {
        setNote(QStringLiteral("エクスポートを中止しました"));
    } else {
        m_messages.showWithInformativeText(QStringLiteral("データをエクスポートできませんでした。"),
                                           error, dialogs::MessageBox::Buttons::Ok,
                                           dialogs::MessageBox::Icon::Information,
                                           QStringLiteral("データのエクスポート"));
    }
    return written;
}

} // namespace data
