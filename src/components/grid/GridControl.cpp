// The grid component's model, as the grid control the program was written for behaves: the
// addressed cell, the block, the current cell and the numbered actions, with the clipboard's.
#include "GridModel.h"

#include <algorithm>
#include <utility>

namespace grid {

GridClipboard::~GridClipboard() = default;

QString GridModel::text() const
{
    return cellText(m_row, m_col);
}

void GridModel::setText(const QString& text)
{
    setCellText(m_row, m_col, text);
}

void GridModel::action(int code)
{
    switch (code) {
    case ActionActivateCell:
        setCurrentCell(m_row, m_col);
        break;
    case ActionSelectBlock:
        setSelectedBlock({m_col, m_row, m_col2, m_row2});
        break;
    case ActionDeleteRow:
        if (m_currentRow >= 1 && m_currentRow <= m_rows) {
            shiftRows(m_currentRow + 1, m_currentRow, m_rows - m_currentRow);
            clearRange(m_rows, 1, m_rows, m_columns);
            changed(m_currentRow, 1, m_rows, m_columns);
            m_changeMade = true;
        }
        break;
    case ActionInsertRow:
        if (m_currentRow >= 1 && m_currentRow <= m_rows) {
            shiftRows(m_currentRow, m_currentRow + 1, m_rows - m_currentRow);
            clearRange(m_currentRow, 1, m_currentRow, m_columns);
            changed(m_currentRow, 1, m_rows, m_columns);
            m_changeMade = true;
        }
        break;
    case ActionClearText:
        if (m_blockMode) {
            const int top = std::max(1, std::min(m_row, m_row2));
            const int bottom = std::min(m_rows, std::max(m_row, m_row2));
            const int left = std::max(1, std::min(m_col, m_col2));
            const int right = std::min(m_columns, std::max(m_col, m_col2));
            if (top <= bottom && left <= right) {
                clearRange(top, left, bottom, right);
                changed(top, left, bottom, right);
            }
        } else {
            setText(QString());
        }
        break;
    case ActionClipboardCopy:
        copyBlockToClipboard();
        break;
    case ActionClipboardCut: {
        // Without a clipboard the block would be lost: like copy and paste, cut does nothing.
        if (!m_clipboard)
            break;
        copyBlockToClipboard();
        const Block b = m_selection;
        const int top = std::max(1, b.row), left = std::max(1, b.col);
        const int bottom = std::min(m_rows, b.row2), right = std::min(m_columns, b.col2);
        if (top <= bottom && left <= right) {
            clearRange(top, left, bottom, right);
            changed(top, left, bottom, right);
            m_changeMade = true;
        }
        break;
    }
    case ActionClipboardPaste:
        pasteFromClipboard();
        break;
    default:
        break;
    }
}

// Moves count rows starting at fromRow so that they start at toRow (overlap allowed).
void GridModel::shiftRows(int fromRow, int toRow, int count)
{
    if (count <= 0)
        return;
    auto first = m_data.begin() + (fromRow - 1);
    auto last = first + count;
    auto dest = m_data.begin() + (toRow - 1);
    if (toRow < fromRow)
        std::move(first, last, dest);
    else
        std::move_backward(first, last, dest + count);
}

void GridModel::clearRange(int top, int left, int bottom, int right)
{
    for (int r = top; r <= bottom; ++r) {
        std::vector<QString>& cells = m_data[static_cast<size_t>(r - 1)];
        const int end = std::min(right, static_cast<int>(cells.size()));
        for (int c = left; c <= end; ++c)
            cells[static_cast<size_t>(c - 1)] = QString();
        if (end == static_cast<int>(cells.size()) && left == 1)
            cells.clear(); // the whole stored part of the row is empty again
    }
}

void GridModel::setCurrentCell(int row, int column)
{
    row = std::clamp(row, 0, m_rows);
    column = std::clamp(column, 0, m_columns);
    if (row == m_currentRow && column == m_currentCol)
        return;
    m_currentRow = row;
    m_currentCol = column;
    emit currentCellChanged(row, column);
}

void GridModel::setSelectedBlock(const Block& block)
{
    Block b{std::clamp(std::min(block.col, block.col2), 0, m_columns),
            std::clamp(std::min(block.row, block.row2), 0, m_rows),
            std::clamp(std::max(block.col, block.col2), 0, m_columns),
            std::clamp(std::max(block.row, block.row2), 0, m_rows)};
    if (b == m_selection)
        return;
    m_selection = b;
    emit selectedBlockChanged();
}

// Copies the selected block (its data cells) to the clipboard, if the grid has one.
void GridModel::copyBlockToClipboard() const
{
    if (!m_clipboard)
        return;
    const Block b = m_selection;
    const int top = std::max(1, b.row), left = std::max(1, b.col);
    const int bottom = std::min(m_rows, b.row2), right = std::min(m_columns, b.col2);
    if (top > bottom || left > right)
        return;
    std::vector<QStringList> rows;
    for (int r = top; r <= bottom; ++r) {
        QStringList cells;
        for (int c = left; c <= right; ++c)
            cells.append(std::as_const(*this).cell(r, c));
        rows.push_back(cells);
    }
    m_clipboard->setCells(rows);
}

void GridModel::pasteFromClipboard()
{
    if (!m_clipboard)
        return;
    const std::vector<QStringList> rows = m_clipboard->cells();
    // Pasting starts at the current cell; a paste at the row head starts at column 1. Whatever
    // falls outside the grid is dropped.
    const int top = std::max(1, m_currentRow);
    const int left = std::max(1, m_currentCol);
    int lastRow = top - 1, lastCol = left - 1;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = top + static_cast<int>(i);
        if (r > m_rows)
            break;
        for (int j = 0; j < rows[i].size(); ++j) {
            const int c = left + j;
            if (c > m_columns)
                break;
            // A text the cell would refuse when typed leaves the cell as it is.
            if (!acceptsText(c, rows[i][j]))
                continue;
            if (rows[i][j].isEmpty())
                clearRange(r, c, r, c);
            else
                cell(r, c) = inputText(c, rows[i][j]);
            lastRow = std::max(lastRow, r);
            lastCol = std::max(lastCol, c);
        }
    }
    if (lastRow >= top && lastCol >= left) {
        // The pasted block is selected, as in a spreadsheet; before the change is told, so that
        // its observers see the block with it.
        int right = left;
        for (const QStringList& r : rows)
            right = std::max(right, left + static_cast<int>(r.size()) - 1);
        const int bottom = top + static_cast<int>(rows.size()) - 1;
        setSelectedBlock({left, top, std::min(right, m_columns), std::min(bottom, m_rows)});
        changed(top, left, lastRow, lastCol);
        m_changeMade = true;
    }
}

} // namespace grid
