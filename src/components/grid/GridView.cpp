// The grid component's view.
#include "GridView.h"

#include "GridDelegates.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace grid {

GridView::GridView(QWidget* parent) : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(false); // Tab moves the focus on to the next control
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
        }
        if (delegate)
            setItemDelegateForColumn(c - 1, delegate);
    }
    applyColumnWidths();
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
    }
    QTableView::keyPressEvent(event);
}

} // namespace grid
