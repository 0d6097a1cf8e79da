// The grid component's view: a table view of a GridModel that follows the model's current cell
// and selected block, and reports right-button clicks as the grid control did.
#pragma once

#include "GridModel.h"
#include "SystemClipboard.h"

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

    // Pixel width of a column width given in characters of the grid font.
    int columnPixels(double characters) const;

signals:
    // A right-button click on a cell: the click type (1), the column and the row under the
    // pointer (0 on the row heads and the head row) and the pointer's position in the view.
    void RightClick(int clickType, int column, int row, int mouseX, int mouseY);

protected:
    // Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste the selected block as the popup commands do;
    // Delete empties the selected cells.
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColumnWidths();
    void showModelCurrentCell(int row, int column);
    void showModelSelection();

    QPointer<GridModel> m_model;
    SystemClipboard m_clipboard;
    bool m_syncing = false;
};

} // namespace grid
