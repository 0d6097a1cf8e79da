// The grid component's model: a rectangle of cells held as text, addressed like the grid control
// the program was written for (row 0 is the head row, column 0 the row-head column, data from 1),
// with its addressed cell, block, block mode and numbered actions. Its roles are defined apart:
// GridModel.cpp the cells and columns, GridControl.cpp the grid control's behaviour (addressed
// cell, block, actions, clipboard), GridItemModel.cpp the Qt item model for the views. Its file is
// read and written by layoutfile/GridFile.h.
#pragma once

#include "CellKind.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace grid {

// What a column shows beside a cell's text, computed from its row when the cell is painted; the
// cell's text is not changed. placeholder: shown greyed while the cell is empty. problem: when
// not empty the cell is marked, and this is its tool tip.
struct CellHint {
    QString placeholder;
    QString problem;
};
class GridModel;
using CellHints = std::function<CellHint(const GridModel& model, int row)>;

// Model roles of a column with hints, read by the view's delegate.
inline constexpr int PlaceholderRole = Qt::UserRole + 1; // QString
inline constexpr int ProblemRole = Qt::UserRole + 2;     // bool

// Action codes understood by action().
enum Action : int {
    ActionActivateCell = 0, // make the addressed cell the current cell
    ActionSelectBlock = 2,  // select the block
    ActionDeleteRow = 5,    // delete the current row, the rows below move up
    ActionInsertRow = 7,    // insert an empty row at the current row, the rows below move down
    ActionClearText = 12,   // clear the text of the block (block mode) or of the addressed cell
    ActionClipboardCopy = 22,
    ActionClipboardCut = 23,
    ActionClipboardPaste = 24,
};

// What the cells of a column take from an edit, a paste or an import, as the grid's owner rules
// it: `accepts` whether a cell takes the text as given, `kept` the text the cell then keeps
// for it. A column without a rule takes any text as given.
struct CellInput {
    std::function<bool(const QString& text)> accepts;
    std::function<QString(const QString& text)> kept;
};

// Where the clipboard actions put and take a block of cell texts, row by row. The view installs
// the system clipboard; a grid without one (the headless staging grid) ignores those actions.
class GridClipboard {
public:
    virtual ~GridClipboard();
    virtual void setCells(const std::vector<QStringList>& rows) = 0;
    virtual std::vector<QStringList> cells() const = 0;
};

/*
 * Invariants:
 * 1. Data cells are rows 1..rowCount, columns 1..columnCount. m_data holds one text vector per
 *    row (rowCount of them); a row's vector holds its columns from 1 up to the last one ever
 *    written (never more than columnCount), so an untouched row costs nothing. A cell beyond its
 *    row's vector is empty. Row 0 and column 0 hold no data.
 * 2. The addressed cell, the block corners and the current cell are kept as given; every access
 *    clamps or rejects coordinates outside the grid, so no stored value can index out of bounds.
 * 3. Setting the addressed cell or the block changes nothing the user sees: only actions and text
 *    writes do.
 * 4. Qt's view rows and columns are the data rows and columns less one.
 */
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridModel(int columns, int rows, QObject* parent = nullptr);

    // --- the grid control's programmable face ---
    int maxCols() const { return m_columns; }
    int maxRows() const { return m_rows; }

    void setCol(int column) { m_col = column; }
    void setRow(int row) { m_row = row; }
    int col() const { return m_col; }
    int row() const { return m_row; }
    void setCol2(int column) { m_col2 = column; }
    void setRow2(int row) { m_row2 = row; }
    int col2() const { return m_col2; }
    int row2() const { return m_row2; }

    // Text of the addressed cell; an empty cell and any cell outside the data area read "".
    QString text() const;
    // Sets the text of the addressed cell exactly as given (no check of its kind: the program
    // may store any text). Outside the data area it does nothing.
    void setText(const QString& text);

    void setBlockMode(bool on) { m_blockMode = on; }
    bool blockMode() const { return m_blockMode; }

    void action(int code);

    // Repaint off: changes are collected and shown by one update when repaint is switched on.
    void setReDraw(bool on);
    bool reDraw() const { return m_redraw; }

    // "Changes made" flag: set by every edit the user makes through a view, reset by the program.
    bool changeMade() const { return m_changeMade; }
    void setChangeMade(bool changed) { m_changeMade = changed; }

    // --- direct access for the program and views ---
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString& text);

    // A data cell's text with its place.
    struct CellText {
        int row;
        int column;
        QString text;
    };
    // Every data cell that holds text, row by row and in a row column by column.
    std::vector<CellText> filledCells() const;
    // Replaces the text of every data cell at once: a listed cell takes its text (a later entry
    // for the same cell wins; cells outside the data area are passed over), every other cell
    // becomes empty; the whole grid is told changed once. The changes-made flag is left as it is.
    void replaceAllText(std::vector<CellText> cells);

    void setColumnKind(int column, CellKind kind);
    CellKind columnKind(int column) const;
    void setTypeList(int column, const QString& tabSeparatedItems);
    QStringList typeList(int column) const;
    void setHeadText(int column, const QString& text);
    QString headText(int column) const;
    // Hints for the column's cells. A change anywhere in a row repaints the whole row, since the
    // hints may read any cell of it.
    void setCellHints(int column, CellHints hints);
    void setColumnWidth(int column, double characters);
    double columnWidth(int column) const; // characters of the grid font, 0 means the view's default

    // The current (active) cell and the selected block, as the last action or the user left them.
    int currentRow() const { return m_currentRow; }
    int currentColumn() const { return m_currentCol; }
    void setCurrentCell(int row, int column);
    struct Block {
        int col = 1, row = 1, col2 = 1, row2 = 1;
        bool operator==(const Block&) const = default;
    };
    Block selectedBlock() const { return m_selection; }
    void setSelectedBlock(const Block& block);

    // The clipboard of actions 22, 23 and 24; not owned. None: those actions do nothing. A paste
    // selects the block it pasted.
    void setClipboard(GridClipboard* clipboard) { m_clipboard = clipboard; }

    // The rule of the column's cells; an empty rule takes any text as given.
    void setCellInput(int column, CellInput input);
    // Whether a cell of the column may take the text from an edit or a paste, by its rule.
    bool acceptsText(int column, const QString& text) const;
    // The text a cell of the column keeps for a text typed, pasted or imported into it, by its
    // rule.
    QString inputText(int column, const QString& text) const;
    // Whether a check box cell holding the text shows ticked: a number other than 0.
    static bool isTicked(const QString& text);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void currentCellChanged(int row, int column);
    void selectedBlockChanged();

private:
    struct ColumnInfo {
        CellKind kind = CellKind::Text;
        QStringList items;
        QString head;
        double width = 0;
        CellHints hints;
        CellInput input;
    };

    bool inData(int row, int column) const
    {
        return row >= 1 && row <= m_rows && column >= 1 && column <= m_columns;
    }
    // The cell for writing: its row grows to hold it. Only for cells inside the data area.
    QString& cell(int row, int column)
    {
        std::vector<QString>& cells = m_data[static_cast<size_t>(row - 1)];
        if (cells.size() < static_cast<size_t>(column))
            cells.resize(static_cast<size_t>(column));
        return cells[static_cast<size_t>(column - 1)];
    }
    const QString& cell(int row, int column) const
    {
        const std::vector<QString>& cells = m_data[static_cast<size_t>(row - 1)];
        return cells.size() < static_cast<size_t>(column) ? s_empty
                                                          : cells[static_cast<size_t>(column - 1)];
    }
    static const QString s_empty;
    void changed(int top, int left, int bottom, int right);
    QVariant hintData(int row, int column, int role) const;
    void shiftRows(int fromRow, int toRow, int count);
    void clearRange(int top, int left, int bottom, int right);
    void copyBlockToClipboard() const;
    void pasteFromClipboard();

    int m_columns;
    int m_rows;
    std::vector<std::vector<QString>> m_data;
    std::vector<ColumnInfo> m_columnInfo; // index 0 is the row-head column
    int m_col = 1, m_row = 1, m_col2 = 1, m_row2 = 1;
    bool m_blockMode = false;
    bool m_redraw = true;
    bool m_pendingRepaint = false;
    bool m_changeMade = false;
    int m_currentRow = 1, m_currentCol = 1;
    Block m_selection;
    GridClipboard* m_clipboard = nullptr;
    bool m_hasHints = false;
};

} // namespace grid
