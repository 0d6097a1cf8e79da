// The grid component's view: a table view of a GridModel that follows the model's current cell
// and selected block, reports right-button clicks as the grid control did, and keeps the keys of
// a spreadsheet: Tab and Shift+Tab move to the next and previous cell (on to the next row),
// Enter commits and moves down, F2 or typing starts an edit, Ctrl+Tab leaves the grid. Alt+Down,
// F4 or a click on the current list cell's arrow opens its list. An input method composes text
// only in the text cells: the view turns it off while the current cell is any other kind.
#pragma once

#include "GridModel.h"
#include "SystemClipboard.h"

#include <QPersistentModelIndex>
#include <QPointer>

#include <QTableView>

namespace grid {

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);
    ~GridView() override;
    void setGridModel(GridModel* model);
    GridModel* gridModel() const { return m_model; }
    using QTableView::edit; // edit(index): open the cell's editor

    // Pixel width of a column width given in characters of the grid font.
    int columnPixels(double characters) const;

    // The open cell editor, if a cell is being edited.
    QWidget* cellEditor() const;
    // Commits an open cell editor as Enter does, without moving. A text the cell refuses stays in
    // the open editor and editRefused() says so; the result is then false.
    bool commitEdit();
    // Commits an open cell editor, or reverts one whose text the cell refuses (editRefused()
    // with reverted set); afterwards no cell is being edited.
    void commitOrRevertEdit();

signals:
    // A right-button click on a cell: the click type (1), the column and the row under the
    // pointer (0 on the row heads and the head row) and the pointer's position in the view.
    void RightClick(int clickType, int column, int row, int mouseX, int mouseY);
    // The cell at row and column (from 1) refused the text typed into it: the editor stays open
    // with the text, or, with reverted set, it was closed and the cell kept what it held.
    void editRefused(int row, int column, const QString& text, bool reverted);
    // A cell editor was closed, its edit committed or not.
    void editEnded();

protected:
    // Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste the selected block as the popup commands do;
    // Delete empties the selected cells; Tab, Shift+Tab, Enter and Ctrl+Tab move.
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // The keys and the right-button click of an open cell editor.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    enum class Step { Next, Previous, Down, Up };
    void applyColumnWidths();
    void showModelCurrentCell(int row, int column);
    void showModelSelection();
    bool finishEdit(bool revertRefused);
    bool editorTextAccepted(QWidget* editor, QString* text) const;
    void moveCurrent(Step step);
    bool editorKey(QKeyEvent* key);
    void leaveGrid(bool forward);
    CellKind currentKind() const;
    void updateInputMethod();
    // Opens the editor of a list cell with its list dropped down. False for any other cell.
    bool openList(const QModelIndex& index);

    QPointer<GridModel> m_model;
    SystemClipboard m_clipboard;
    bool m_syncing = false;
    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_editIndex;
};

} // namespace grid
