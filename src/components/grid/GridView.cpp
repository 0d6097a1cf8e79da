// The grid component's view.
#include "GridView.h"

#include "CodeDelegate.h"
#include "GridDelegates.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>

namespace grid {

GridView::GridView(QWidget* parent) : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true); // Tab moves between cells; Ctrl+Tab leaves the grid
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // A right-button click on the column heads or the corner reports no row; left to the view,
    // it would reach the grid with a position that reads as a data row.
    horizontalHeader()->setContextMenuPolicy(Qt::PreventContextMenu);
    verticalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(verticalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const int row = verticalHeader()->logicalIndexAt(p) + 1;
        const QPoint inView = viewport()->mapFromGlobal(verticalHeader()->mapToGlobal(p));
        emit RightClick(1, 0, row, inView.x(), inView.y());
    });
}

GridView::~GridView()
{
    if (m_model)
        m_model->setClipboard(nullptr);
}

int GridView::columnPixels(double characters) const
{
    return qRound(characters * fontMetrics().averageCharWidth()) + 6;
}

void GridView::setGridModel(GridModel* model)
{
    m_model = model;
    setModel(model);
    model->setClipboard(&m_clipboard);
    for (int c = 1; c <= model->maxCols(); ++c) {
        QAbstractItemDelegate* delegate = nullptr;
        switch (model->columnKind(c)) {
        case CellKind::Text:
            delegate = new TextDelegate(this);
            break;
        case CellKind::CheckBox:
            delegate = new CheckBoxDelegate(this);
            break;
        case CellKind::List:
            delegate = new ListDelegate(model->typeList(c), this);
            break;
        case CellKind::Integer:
            delegate = new IntegerDelegate(this);
            break;
        case CellKind::Code:
            delegate = new CodeDelegate(this);
            break;
        }
        if (delegate)
            setItemDelegateForColumn(c - 1, delegate);
    }
    applyColumnWidths();
    updateInputMethod();
    connect(model, &GridModel::currentCellChanged, this, &GridView::showModelCurrentCell);
    connect(model, &GridModel::selectedBlockChanged, this, &GridView::showModelSelection);
}

void GridView::applyColumnWidths()
{
    if (!m_model)
        return;
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    for (int c = 1; c <= m_model->maxCols(); ++c) {
        const double w = m_model->columnWidth(c);
        setColumnWidth(c - 1, columnPixels(w > 0 ? w : 8.0));
    }
}

void GridView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyColumnWidths();
}

void GridView::showModelCurrentCell(int row, int column)
{
    if (m_syncing)
        return;
    QScopedValueRollback guard(m_syncing, true);
    const QModelIndex idx = model()->index(std::max(row, 1) - 1, std::max(column, 1) - 1);
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
}

void GridView::showModelSelection()
{
    if (m_syncing)
        return;
    QScopedValueRollback guard(m_syncing, true);
    const GridModel::Block b = m_model->selectedBlock();
    const int top = std::max(b.row, 1) - 1, bottom = std::max(b.row2, 1) - 1;
    const int left = std::max(b.col, 1) - 1, right = std::max(b.col2, 1) - 1;
    const QItemSelection sel(model()->index(top, left), model()->index(bottom, right));
    selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    updateInputMethod();
    // The list cell's arrow comes and goes with the current cell.
    if (previous.isValid())
        update(previous);
    if (m_syncing || !m_model || !current.isValid())
        return;
    QScopedValueRollback guard(m_syncing, true);
    m_model->setCurrentCell(current.row() + 1, current.column() + 1);
}

void GridView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (m_syncing || !m_model)
        return;
    const QModelIndexList indexes = selectionModel()->selectedIndexes();
    if (indexes.isEmpty())
        return;
    int top = indexes.first().row(), bottom = top, left = indexes.first().column(), right = left;
    for (const QModelIndex& i : indexes) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
        left = std::min(left, i.column());
        right = std::max(right, i.column());
    }
    QScopedValueRollback guard(m_syncing, true);
    m_model->setSelectedBlock({left + 1, top + 1, right + 1, bottom + 1});
}

void GridView::contextMenuEvent(QContextMenuEvent* event)
{
    // From the mouse: the cell under the pointer, in the viewport's coordinates. From the menu
    // key: the current cell, wherever the pointer is.
    const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
    const QModelIndex idx = keyboard ? currentIndex() : indexAt(event->pos());
    const QPoint at = keyboard ? visualRect(idx).center() : event->pos();
    const int row = idx.isValid() ? idx.row() + 1 : 0;
    const int column = idx.isValid() ? idx.column() + 1 : 0;
    emit RightClick(1, column, row, at.x(), at.y());
}

} // namespace grid

namespace grid {

void GridView::keyPressEvent(QKeyEvent* event)
{
    if (m_model && state() != QAbstractItemView::EditingState) {
        int action = -1;
        if (event->matches(QKeySequence::Copy))
            action = ActionClipboardCopy;
        else if (event->matches(QKeySequence::Cut))
            action = ActionClipboardCut;
        else if (event->matches(QKeySequence::Paste))
            action = ActionClipboardPaste;
        if (action >= 0) {
            m_model->action(action);
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
            const GridModel::Block b = m_model->selectedBlock();
            m_model->setCol(std::max(b.col, 1));
            m_model->setRow(std::max(b.row, 1));
            m_model->setCol2(b.col2);
            m_model->setRow2(b.row2);
            m_model->setBlockMode(true);
            m_model->action(ActionClearText);
            m_model->setBlockMode(false);
            m_model->setChangeMade(true);
            event->accept();
            return;
        }
        if (editorKey(event))
            return;
        const bool listKey = (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) ||
                             (event->key() == Qt::Key_Down &&
                              (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier);
        if (listKey && openList(currentIndex())) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

CellKind GridView::currentKind() const
{
    const QModelIndex current = currentIndex();
    return m_model && current.isValid() ? m_model->columnKind(current.column() + 1)
                                        : CellKind::Text;
}

void GridView::updateInputMethod()
{
    const bool composes = composesText(currentKind());
    if (testAttribute(Qt::WA_InputMethodEnabled) == composes)
        return;
    setAttribute(Qt::WA_InputMethodEnabled, composes);
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

QVariant GridView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const CellKind kind = currentKind();
    if (query == Qt::ImEnabled)
        return composesText(kind);
    if (query == Qt::ImHints && !composesText(kind))
        return int(kind == CellKind::Integer ? Qt::ImhDigitsOnly : Qt::ImhLatinOnly);
    return QTableView::inputMethodQuery(query);
}

bool GridView::openList(const QModelIndex& index)
{
    if (!m_model || !index.isValid() || m_model->columnKind(index.column() + 1) != CellKind::List)
        return false;
    if (state() != QAbstractItemView::EditingState || m_editIndex != index) {
        if (!commitEdit())
            return false; // a refused size stays open
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
        if (!edit(index, QAbstractItemView::EditKeyPressed, nullptr))
            return false;
    }
    if (auto* box = qobject_cast<QComboBox*>(cellEditor()))
        box->showPopup();
    return true;
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    // A click on the arrow of the current list cell drops its list down at once.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier &&
        index.isValid() && index == currentIndex() &&
        ListDelegate::arrowRect(visualRect(index)).contains(event->position().toPoint()) &&
        openList(index)) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

// Tab, Shift+Tab, Enter, Shift+Enter and Ctrl+Tab, in the grid or in an open cell editor: an
// open edit is committed first (a refused one keeps the editor open and nothing moves).
bool GridView::editorKey(QKeyEvent* key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (tab && (mods & Qt::ControlModifier)) {
        commitOrRevertEdit();
        leaveGrid(key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        key->accept();
        return true;
    }
    if (tab && (mods & ~Qt::ShiftModifier) == Qt::NoModifier) {
        const bool back = key->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
        if (commitEdit())
            moveCurrent(back ? Step::Previous : Step::Next);
        key->accept();
        return true;
    }
    if (enter && (mods & ~Qt::ShiftModifier) == Qt::NoModifier) {
        if (commitEdit())
            moveCurrent(mods & Qt::ShiftModifier ? Step::Up : Step::Down);
        key->accept();
        return true;
    }
    return false;
}

void GridView::leaveGrid(bool forward)
{
    // QWidget's own focus chain, not the view's Tab navigation between cells.
    QWidget::focusNextPrevChild(forward); // NOLINT(bugprone-parent-virtual-call): on purpose
}

void GridView::moveCurrent(Step step)
{
    const QModelIndex current = currentIndex();
    if (!model() || !current.isValid())
        return;
    const int rows = model()->rowCount(), columns = model()->columnCount();
    int row = current.row(), column = current.column();
    switch (step) {
    case Step::Next:
        if (column + 1 < columns)
            ++column;
        else if (row + 1 < rows)
            row += 1, column = 0;
        break;
    case Step::Previous:
        if (column > 0)
            --column;
        else if (row > 0)
            row -= 1, column = columns - 1;
        break;
    case Step::Down:
        row = std::min(row + 1, rows - 1);
        break;
    case Step::Up:
        row = std::max(row - 1, 0);
        break;
    }
    const QModelIndex next = model()->index(row, column);
    selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
    scrollTo(next);
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!QTableView::edit(index, trigger, event))
        return false;
    // Installed after the delegate's own filter, this one sees the editor's events first.
    if (QWidget* editor = indexWidget(index); editor && editor != m_editor) {
        m_editor = editor;
        m_editIndex = index;
        editor->installEventFilter(this);
    }
    return true;
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The delegate's own Tab handling would open the next cell for editing; moving on is done by
    // the keys above, so only NoHint, SubmitModelCache and RevertModelCache reach the view.
    if (hint == QAbstractItemDelegate::EditNextItem ||
        hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::NoHint;
    QTableView::closeEditor(editor, hint);
    if (editor == m_editor) {
        m_editor = nullptr;
        m_editIndex = QPersistentModelIndex();
        emit editEnded();
    }
}

QWidget* GridView::cellEditor() const
{
    return state() == QAbstractItemView::EditingState ? m_editor.data() : nullptr;
}

// The text the editor would commit, and whether its cell takes it.
bool GridView::editorTextAccepted(QWidget* editor, QString* text) const
{
    QString t;
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        t = line->text();
    else if (auto* box = qobject_cast<QComboBox*>(editor))
        t = box->currentIndex() >= 0 ? box->currentText() : QString();
    else
        return true;
    if (text)
        *text = t;
    return !m_model || m_model->acceptsText(m_editIndex.column() + 1, t);
}

bool GridView::finishEdit(bool revertRefused)
{
    QWidget* editor = cellEditor();
    if (!editor)
        return true;
    const int row = m_editIndex.row() + 1, column = m_editIndex.column() + 1;
    QString text;
    if (editorTextAccepted(editor, &text)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        return true;
    }
    if (!revertRefused) {
        emit editRefused(row, column, text, false);
        return false;
    }
    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    emit editRefused(row, column, text, true);
    return true;
}

bool GridView::commitEdit()
{
    return finishEdit(false);
}

void GridView::commitOrRevertEdit()
{
    finishEdit(true);
}

bool GridView::eventFilter(QObject* object, QEvent* event)
{
    if (object != m_editor || state() != QAbstractItemView::EditingState)
        return QTableView::eventFilter(object, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (editorKey(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::ContextMenu: {
        // Not the text box's own menu: the edit ends and the click acts as on any cell of the row.
        auto* menu = static_cast<QContextMenuEvent*>(event);
        const QModelIndex cell = m_editIndex;
        const QPoint at = menu->reason() == QContextMenuEvent::Keyboard
                              ? visualRect(cell).center()
                              : viewport()->mapFromGlobal(menu->globalPos());
        commitOrRevertEdit();
        emit RightClick(1, cell.column() + 1, cell.row() + 1, at.x(), at.y());
        return true;
    }
    case QEvent::FocusOut: {
        // Leaving the editor commits it; a text the cell refuses is then lost, so say so.
        QString text;
        if (!editorTextAccepted(m_editor, &text))
            emit editRefused(m_editIndex.row() + 1, m_editIndex.column() + 1, text, true);
        break;
    }
    default:
        break;
    }
    return QTableView::eventFilter(object, event);
}

} // namespace grid
