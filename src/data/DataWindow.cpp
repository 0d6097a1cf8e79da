// The data viewer's window: its controls, menus and keys, the status line, go to and copy.
#include "DataWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace data {

namespace {
// Counts the rows from the topmost to the lowest selected cell, gaps included: 100000 rows are
// copied, 100001 are refused with a note, since the text is built whole in memory.
constexpr int MaxCopiedRows = 100000;
// 64 KiB past the record length is as much of an overlong line as the byte pane is given.
constexpr qint64 MaxExtraBytes = qint64(64) << 10;
} // namespace

// Both names go in through one arg call, so a "%2" inside a file name stays as it is instead of
// being taken for the place of the layout name.
QString dataWindowTitle(const QString& dataPath, const QString& layoutName)
{
    return QStringLiteral("%1 - データ (%2)")
        .arg(QFileInfo(dataPath).fileName(),
             layoutName.isEmpty() ? QStringLiteral("無題") : layoutName);
}

// The document and both dialogs are held by reference and must outlive the window.
DataWindow::DataWindow(doc::LayoutDocument& document, dialogs::CommonDialog& fileDialog,
                       dialogs::MessageBox& messages, QWidget* parent)
    : QMainWindow(parent, Qt::Window), m_document(document), m_fileDialog(fileDialog),
      m_messages(messages)
{
    setObjectName(QStringLiteral("DataWindow"));
    // Closing destroys the window, so it has to be made with new, and a plain pointer to it is
    // dead after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // The controls come before the menus: buildMenus connects its 不正のみ action to the check box
    // made here.
    buildControls();
    buildMenus();
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &DataWindow::fileChanged);
    // The timer is not started here; updateStatus runs it while a pass is working and stops it
    // afterwards.
    m_progressTimer.setInterval(100);
    connect(&m_progressTimer, &QTimer::timeout, this, &DataWindow::tick);
    resize(900, 640);
}

DataWindow::~DataWindow()
{
    // The passes are ended here and not left to the members' destructors: m_faultsFound and
    // m_findResult are declared after the scans, so they would be destroyed first, while a pass
    // could still be writing to them.
    stopScans();
    m_lineScan.stop();
}

void DataWindow::buildControls()
{
    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(4, 4, 4, 0);
    auto* bar = new QWidget(client);
    buildFindBar(bar);
    column->addWidget(bar);

    auto* splitter = new QSplitter(Qt::Vertical, client);
    m_model = new RecordTableModel(this);
    m_table = new QTableView(splitter);
    m_table->setObjectName(QStringLiteral("DataTable"));
    m_table->setModel(m_model);
    m_table->setWordWrap(false);
    // Rows of one height, so that the view never measures millions of them.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setDefaultSectionSize(110);
    m_bytes = new BytePane(splitter);
    splitter->addWidget(m_table);
    splitter->addWidget(m_bytes);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    column->addWidget(splitter, 1);
    setCentralWidget(client);

    // setModel gives the view a new selection model, so this connection has to follow it. A second
    // setModel would leave showCurrentRecord connected to the old one.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DataWindow::showCurrentRecord);
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, &DataWindow::scrolled);
    m_table->installEventFilter(this);
    // With no current cell row() is -1, which max turns into the first row; selectRow then copes
    // with an empty table.
    connect(m_bytes, &BytePane::fieldClicked, this,
            [this](int field) { selectRow(std::max(0, m_table->currentIndex().row()), field); });

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("DataStatus"));
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("DataNote"));
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setMaximumWidth(160);
    m_progress->hide();
    statusBar()->addWidget(m_status, 1);
    statusBar()->addWidget(m_note);
    statusBar()->addPermanentWidget(m_progress);
}

void DataWindow::buildFindBar(QWidget* bar)
{
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* goToLabel = new QLabel(QStringLiteral("レコード(&G):"), bar);
    m_goTo = new QLineEdit(bar);
    m_goTo->setObjectName(QStringLiteral("GoToBox"));
    m_goTo->setMaximumWidth(110);
    m_goTo->setPlaceholderText(QStringLiteral("番号"));
    goToLabel->setBuddy(m_goTo);
    auto* findLabel = new QLabel(QStringLiteral("検索(&F):"), bar);
    m_findText = new QLineEdit(bar);
    m_findText->setObjectName(QStringLiteral("FindBox"));
    m_findText->setPlaceholderText(QStringLiteral("値（大文字と小文字は区別します）"));
    findLabel->setBuddy(m_findText);
    m_findField = new QComboBox(bar);
    m_findField->setObjectName(QStringLiteral("FindField"));
    m_faultsOnly = new QCheckBox(QStringLiteral("不正のみ(&B)"), bar);
    m_faultsOnly->setObjectName(QStringLiteral("FaultsOnly"));
    for (QWidget* w : {static_cast<QWidget*>(goToLabel), static_cast<QWidget*>(m_goTo),
                       static_cast<QWidget*>(findLabel), static_cast<QWidget*>(m_findText),
                       static_cast<QWidget*>(m_findField), static_cast<QWidget*>(m_faultsOnly)})
        row->addWidget(w);
    row->addStretch(1);

    // Commas are dropped so that a grouped number can be typed or pasted: "1,234" goes to record
    // 1234. The text is a copy, so the box keeps what was typed. While lines are still being
    // counted, a number past the rows so far gets a note of its own, since that record may yet
    // turn up.
    connect(m_goTo, &QLineEdit::returnPressed, this, [this] {
        bool ok = false;
        const qint64 number = m_goTo->text().remove(QLatin1Char(',')).trimmed().toLongLong(&ok);
        if (ok && goToRecord(number))
            m_table->setFocus();
        else if (ok && counting() && number > m_model->places())
            setNote(QStringLiteral("レコード「%1」までは、まだ数えていません").arg(m_goTo->text()));
        else
            setNote(QStringLiteral("レコード「%1」はありません").arg(m_goTo->text()));
    });
    // The first entry of the box stands for all fields, so the index less one is the field: entry
    // 0 gives -1, which findNext takes as every field, and entry 3 gives field 2.
    connect(m_findText, &QLineEdit::returnPressed, this,
            [this] { findNext(m_findText->text(), m_findField->currentIndex() - 1); });
    connect(m_faultsOnly, &QCheckBox::toggled, this, &DataWindow::setFaultsOnly);
    m_goTo->installEventFilter(this);
    m_findText->installEventFilter(this);
}

void DataWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QAction* exportAll = file->addAction(QStringLiteral("エクスポート(&E)..."));
    connect(exportAll, &QAction::triggered, this, [this] { exportRecords(false); });
    QAction* exportShown = file->addAction(QStringLiteral("表示中のレコードをエクスポート(&S)..."));
    connect(exportShown, &QAction::triggered, this, [this] { exportRecords(true); });
    file->addSeparator();
    QAction* closing = file->addAction(QStringLiteral("閉じる(&C)"));
    closing->setShortcut(QKeySequence::Close);
    connect(closing, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    QAction* copy = edit->addAction(QStringLiteral("コピー(&C)"));
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, &DataWindow::copySelection);
    edit->addSeparator();
    QAction* goTo = edit->addAction(QStringLiteral("レコードへ移動(&G)..."));
    goTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(goTo, &QAction::triggered, this, [this] {
        m_goTo->setFocus();
        m_goTo->selectAll();
    });
    QAction* find = edit->addAction(QStringLiteral("検索(&F)..."));
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(find, &QAction::triggered, this, [this] {
        m_findText->setFocus();
        m_findText->selectAll();
    });
    QAction* next = edit->addAction(QStringLiteral("次を検索(&N)"));
    next->setShortcut(QKeySequence(Qt::Key_F3));
    connect(next, &QAction::triggered, this,
            [this] { findNext(m_findText->text(), m_findField->currentIndex() - 1); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    QAction* faults = view->addAction(QStringLiteral("不正のみ(&B)"));
    faults->setCheckable(true);
    // The action and the check box set each other. This ends by itself, because toggled is emitted
    // only when the state really changes, and setFaultsOnly hangs on the check box alone.
    connect(faults, &QAction::toggled, m_faultsOnly, &QCheckBox::setChecked);
    connect(m_faultsOnly, &QCheckBox::toggled, faults, &QAction::setChecked);
}

bool DataWindow::eventFilter(QObject* object, QEvent* event)
{
    // Ctrl+Home and Ctrl+End go to the first and the last record, beyond the model's window.
    if (object == m_table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be Ctrl alone; Ctrl+Shift+End, for one, goes on to the table's own
        // handling.
        if (key->modifiers() == Qt::ControlModifier &&
            (key->key() == Qt::Key_Home || key->key() == Qt::Key_End)) {
            // Without records the last place works out as -1, which selectPlace brings back to 0.
            selectPlace(key->key() == Qt::Key_Home ? 0 : m_model->places() - 1,
                        std::max(0, m_table->currentIndex().column()));
            // The key is used up here; passed on, the table would go to the first or last row of
            // the model's window instead.
            return true;
        }
    }
    // Escape in a box of the bar goes back to the table (and stops a find that runs).
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        (object == m_goTo || object == m_findText)) {
        // A stopped scan does not call its done function, so the status line and the progress bar
        // have to be brought up to date here.
        m_findScan.stop();
        updateStatus();
        m_table->setFocus();
        return true;
    }
    return QMainWindow::eventFilter(object, event);
}

void DataWindow::setLayoutName(const QString& name)
{
    m_layoutName = name;
    updateTitle();
}

void DataWindow::updateTitle()
{
    setWindowTitle(dataWindowTitle(m_file.path(), m_layoutName));
}

void DataWindow::setNote(const QString& note)
{
    m_note->setText(note);
}

// Empty until the count has ended, so that "not known yet" differs from a count of zero. reload
// empties it again, as another layout can find other faults.
std::optional<qint64> DataWindow::faultCount() const
{
    if (!m_faults)
        return std::nullopt;
    return m_faults->size();
}

// Besides the text, this decides whether the progress bar shows and the timer runs. Whatever
// starts or stops a pass must therefore call it afterwards, or the bar would stay as it was.
void DataWindow::updateStatus()
{
    // Fields of 80 bytes with a レコードサイズ of 100 give records of 100, and the line says the length
    // comes from レコードサイズ. With a size of 80 or less the fields' total decides.
    const bool whole = m_layout.recordSize > m_layout.fieldsLength();
    QStringList parts;
    if (counting())
        parts << QStringLiteral("%1 レコード（数えています %2%） × %3 バイト")
                     .arg(groupedNumber(m_geometry.count))
                     .arg(m_lineScan.percent())
                     .arg(groupedNumber(m_geometry.length));
    else
        parts << QStringLiteral("%1 レコード × %2 バイト")
                     .arg(groupedNumber(m_geometry.count), groupedNumber(m_geometry.length));
    if (m_faults)
        parts << QStringLiteral("不正 %1 件").arg(groupedNumber(m_faults->size()));
    else
        parts << QStringLiteral("不正 確認中 %1%").arg(m_faultScan.percent());
    parts << cp::codePageName(m_layout.settings.effectiveCodePage());
    parts << (whole ? QStringLiteral("レコード長はレコードサイズ")
                    : QStringLiteral("レコード長はフィールドの合計"));
    if (m_geometry.leftover > 0)
        parts << QStringLiteral("余り %1 バイト（最後のレコードは途中まで）")
                     .arg(groupedNumber(m_geometry.leftover));
    if (m_model->filtered())
        parts << QStringLiteral("表示 %1 件").arg(groupedNumber(m_model->places()));
    m_status->setText(parts.join(QStringLiteral(" / ")));
    const bool busy = scanning() || counting();
    m_progress->setVisible(busy);
    // One bar serves three passes: a find goes before the fault count, and that before the line
    // count.
    m_progress->setValue(m_findScan.running()    ? m_findScan.percent()
                         : m_faultScan.running() ? m_faultScan.percent()
                                                 : m_lineScan.percent());
    if (busy)
        m_progressTimer.start();
    else
        m_progressTimer.stop();
}

// During an export the reload is put off, as the export's thread is reading the same mapping;
// exportTo sees to it at its end. Before a file has been opened there is nothing to decode.
void DataWindow::relayout()
{
    if (m_exporting)
        m_reloadPending = true;
    else if (!m_file.path().isEmpty())
        reload();
}

void DataWindow::reload()
{
    // A fault count or find still running works with the old layout, so its result must not arrive
    // after the new one is in place. The line count may go on, because where lines end does not
    // hang on the fields.
    stopScans();
    const QModelIndex current = m_table->currentIndex();
    // The record is noted before setSource, since a row number means something only within the
    // model's present window and filter.
    const qint64 record = m_model->recordAt(current.row());
    m_layout = readDataLayout(m_document);
    // The larger of the two is the record length: fields ending at 80 and a レコードサイズ of 100 make
    // 100.
    const qint64 length = std::max(m_layout.fieldsLength(), m_layout.recordSize);
    // Without a field or a レコードサイズ there are no records to divide the file into.
    const repr::RecordSeparator delimiter = m_layout.settings.effectiveSeparator();
    if (delimiter == repr::RecordSeparator::None || length == 0) {
        // Records of a fixed length need no line index. Dropping it also makes a later change back
        // to lines count afresh.
        m_lineScan.stop();
        m_lines.reset();
        // With a length of 0 the file counts as empty, which gives no records.
        m_geometry = RecordGeometry::of(length > 0 ? m_file.size() : 0, length);
    } else {
        // An index already there is kept, so editing the layout does not count the lines again.
        // openFile and fileChanged drop it, since it belongs to one state of the file.
        if (!m_lines)
            startLineCount();
        m_geometry =
            RecordGeometry::ofLines(m_lines, length, delimiter == repr::RecordSeparator::CrLf);
    }
    m_model->setSource(&m_file, m_layout, m_geometry);
    m_bytes->setCodePage(m_layout.settings.effectiveCodePage());
    // A column as wide as its field's characters (within reason) or its heading.
    const QFontMetrics metrics = m_table->fontMetrics();
    // Fields and columns are filled in pairs by readDataLayout, so one index serves both. A field
    // of 200 bytes is given the width of 24 digits, unless its heading is wider; 16 pixels are
    // added as margin.
    for (size_t c = 0; c < m_layout.columns.size(); ++c) {
        const qint64 size = std::min<qint64>(m_layout.fields[c].representation.size, 24);
        const QString& head = m_layout.columns[c].name;
        m_table->setColumnWidth(int(c),
                                std::max(metrics.horizontalAdvance(QLatin1Char('0')) * int(size),
                                         metrics.horizontalAdvance(head)) +
                                    16);
    }

    // The chosen field is remembered by its text, as clear empties the box and field numbers may
    // have shifted. If the text is gone, findText gives -1 and the choice falls back to all
    // fields.
    const QString findField = m_findField->currentText();
    m_findField->clear();
    m_findField->addItem(QStringLiteral("すべてのフィールド"));
    for (const ColumnInfo& c : m_layout.columns)
        m_findField->addItem(c.name.isEmpty() ? c.id : c.name);
    m_findField->setCurrentIndex(std::max(0, m_findField->findText(findField)));

    m_faults.reset();
    // The check box may stay ticked over a reload, but the faulty records are unknown until the
    // new count ends; faultScanDone then applies the filter again.
    m_wantFaultsOnly = m_faultsOnly->isChecked();
    // Started after the layout and geometry are set, as the pass takes copies of both.
    startFaultScan();
    // The record that was current is gone to again, or the last one if there are now fewer. With
    // no records the minimum is -1, which selectPlace raises to 0.
    selectPlace(record >= 0 ? std::min(record, m_geometry.count - 1) : 0,
                std::max(0, current.column()));
    if (!m_layout.problem.isEmpty())
        setNote(m_layout.problem);
    else if (length == 0)
        setNote(QStringLiteral("レイアウトにフィールドがありません"));
    updateStatus();
}

// Runs every 100 ms while a pass works. The line count adds lines on its own thread, and this
// brings them into the table on the window's thread.
void DataWindow::tick()
{
    if (m_lines && m_lines->lines() != m_geometry.count)
        linesFound();
    updateStatus();
}

void DataWindow::linesFound()
{
    // Must be read before the count is replaced: it tells whether the table was empty until now,
    // in which case the first row is selected. Later calls leave the user's current cell alone.
    const bool first = m_geometry.count == 0;
    m_geometry.count = m_lines->lines();
    m_model->setRecordCount(m_geometry.count);
    if (first || !m_table->currentIndex().isValid())
        selectRow(0, std::max(0, m_table->currentIndex().column()));
}

// The row counts within the model's window and is not a record number; selectPlace is the way to
// reach a record outside that window.
void DataWindow::selectRow(int row, int column)
{
    if (m_model->rowCount() == 0 || m_model->columnCount() == 0) {
        // There is no cell to select, but the pane may still hold the bytes of an earlier record,
        // so it is cleared.
        showCurrentRecord();
        return;
    }
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    column = std::clamp(column, 0, m_model->columnCount() - 1);
    const QModelIndex index = m_model->index(row, column);
    // The selection is the cell gone to, whatever keys are held (Ctrl of Ctrl+End would
    // otherwise add it to the selection).
    m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_table->scrollTo(index);
    // Called directly as well as through currentChanged, which stays silent when the index is the
    // same. After a reload or a move of the window, the same row can stand for another record.
    showCurrentRecord();
}

// A place is a position among the records shown, from 0: with 不正のみ on, place 2 is the third faulty
// record. The inner max keeps the upper bound at 0 when nothing is shown, as clamp must not be
// given a bound below its lower one.
void DataWindow::selectPlace(qint64 place, int column)
{
    selectRow(m_model->showPlace(
                  std::clamp<qint64>(place, 0, std::max<qint64>(0, m_model->places() - 1))),
              column);
}

// The table holds a window of WindowRows records, starting at base, so a file of millions needs
// few rows. Within a page of an edge, and with more records beyond it, the window moves on by half
// its size. If it held 1000 rows from base 4000, nearing the bottom would ask for base 4500.
void DataWindow::scrolled(int value)
{
    const QScrollBar* bar = m_table->verticalScrollBar();
    const qint64 half = RecordTableModel::WindowRows / 2;
    const qint64 base = m_model->base();
    qint64 moved = base;
    if (value >= bar->maximum() - bar->pageStep() && base + m_model->rowCount() < m_model->places())
        moved = base + half;
    else if (value <= bar->pageStep() && base > 0)
        moved = base - half;
    if (moved == base)
        return;
    const QModelIndex current = m_table->currentIndex();
    // Worked out before the move, because the row stands for another record once the base has
    // changed.
    const qint64 place = m_model->base() + current.row();
    m_model->moveWindow(moved);
    // The shift is taken from the base the model really has now, which need not be the one asked
    // for: near the start of the file, base less half can be negative.
    const qint64 shift = m_model->base() - base;
    // The current cell follows its record to its new row, but only if that record is still inside
    // the window.
    if (current.isValid() && place >= m_model->base() &&
        place < m_model->base() + m_model->rowCount())
        m_table->setCurrentIndex(m_model->index(int(place - m_model->base()), current.column()));
    // The records stand shift rows higher in the table than before, so the bar goes back by as
    // much.
    m_table->verticalScrollBar()->setValue(int(value - shift));
}

// Runs when the current cell moves and from selectRow. It reads the record's bytes from the file
// itself and takes from the model which fields are faulty.
void DataWindow::showCurrentRecord()
{
    const QModelIndex current = m_table->currentIndex();
    const qint64 record = m_model->recordAt(current.row());
    if (record < 0) {
        m_bytes->setRecord({}, 0, {}, {}, {});
        return;
    }
    // A line far longer than the record shows as far as the pane can be read.
    const RecordExtent extent = m_geometry.extent(m_file, record);
    // For a record length of 100 the limit is 100 + 65536 = 65636 bytes, however long the line is.
    const qint64 shown = std::min(extent.size, m_geometry.length + MaxExtraBytes);
    const char* bytes = nullptr;
    const qint64 held = extent.found ? m_file.bytes(extent.offset, shown, &bytes) : 0;
    std::vector<qint64> starts, ends;
    for (const rec::Field& f : m_layout.fields) {
        starts.push_back(f.offset);
        ends.push_back(f.offset + f.representation.size);
    }
    const RecordRow& row = m_model->record(record);
    // QByteArray copies the bytes, so the pane does not point into the mapping, which is replaced
    // when the file is read again. The length passed is the one the record should have, so a
    // shorter held part shows as cut off.
    m_bytes->setRecord(QByteArray(bytes, held), m_geometry.length, std::move(starts),
                       std::move(ends), row.bad);
    m_bytes->setCurrentField(current.column());
}

bool DataWindow::goToRecord(qint64 number)
{
    // Users count from 1 and the model from 0, so 3 asks for record 2. A negative place means that
    // the record does not exist or is hidden by the filter.
    const qint64 place = m_model->placeOf(number - 1);
    if (place < 0)
        return false;
    selectPlace(place, std::max(0, m_table->currentIndex().column()));
    return true;
}

void DataWindow::copySelection()
{
    const QModelIndexList cells = m_table->selectionModel()->selectedIndexes();
    if (cells.isEmpty())
        return;
    // The copy covers the smallest rectangle around the selected cells, since the selection can
    // have gaps.
    int top = cells.first().row(), bottom = top, left = cells.first().column(), right = left;
    for (const QModelIndex& i : cells) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
        left = std::min(left, i.column());
        right = std::max(right, i.column());
    }
    if (bottom - top >= MaxCopiedRows) {
        setNote(QStringLiteral("コピーできるのは %1 行までです。エクスポートを使ってください")
                    .arg(groupedNumber(MaxCopiedRows)));
        return;
    }
    // Values as the file holds them: a faulty field copies empty, as the export writes it.
    QString text;
    for (int r = top; r <= bottom; ++r) {
        const RecordRow& row = m_model->record(m_model->recordAt(r));
        for (int c = left; c <= right; ++c) {
            if (c > left)
                text += QLatin1Char('\t');
            // An unselected cell inside the rectangle copies empty but keeps its tab, so columns
            // stay in line: the first cell of one row and the third of the next give "a", tab,
            // tab, then tab, tab, "c".
            if (m_table->selectionModel()->isSelected(m_model->index(r, c)))
                text += row.bad[size_t(c)] ? QString() : row.values[c];
        }
        text += QStringLiteral("\r\n");
    }
    QApplication::clipboard()->setText(text);
    setNote(QStringLiteral("%1 行をコピーしました").arg(groupedNumber(bottom - top + 1)));
}

} // namespace data
