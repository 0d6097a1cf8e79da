// The grid component's model: the cells' texts, the columns' kinds, lists, heads, widths, hints
// and rules.
#include "GridModel.h"

#include <algorithm>
#include <utility>

namespace grid {

const QString GridModel::s_empty;

GridModel::GridModel(int columns, int rows, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::max(0, columns)), m_rows(std::max(0, rows)),
      m_data(static_cast<size_t>(m_rows)), m_columnInfo(static_cast<size_t>(m_columns) + 1)
{
}

QString GridModel::cellText(int row, int column) const
{
    if (row == 0 && column >= 1 && column <= m_columns)
        return headText(column);
    if (!inData(row, column))
        return {};
    return cell(row, column);
}

void GridModel::setCellText(int row, int column, const QString& text)
{
    if (row == 0 && column >= 1 && column <= m_columns) {
        setHeadText(column, text);
        return;
    }
    if (!inData(row, column))
        return;
    const QString& current = std::as_const(*this).cell(row, column);
    if (current.isEmpty() && text.isEmpty())
        return;
    if (current == text)
        return;
    cell(row, column) = text.isEmpty() ? QString() : text;
    changed(row, column, row, column);
}

std::vector<GridModel::CellText> GridModel::filledCells() const
{
    std::vector<CellText> filled;
    for (size_t r = 0; r < m_data.size(); ++r) {
        const std::vector<QString>& cells = m_data[r];
        for (size_t c = 0; c < cells.size(); ++c)
            if (!cells[c].isEmpty())
                filled.push_back({static_cast<int>(r) + 1, static_cast<int>(c) + 1, cells[c]});
    }
    return filled;
}

void GridModel::replaceAllText(std::vector<CellText> cells)
{
    for (std::vector<QString>& row : m_data)
        row.clear();
    for (CellText& c : cells)
        if (inData(c.row, c.column))
            cell(c.row, c.column) = c.text.isEmpty() ? QString() : std::move(c.text);
    if (m_rows > 0 && m_columns > 0)
        changed(1, 1, m_rows, m_columns);
}

void GridModel::changed(int top, int left, int bottom, int right)
{
    if (!m_redraw) {
        m_pendingRepaint = true;
        return;
    }
    if (m_hasHints) {
        left = 1;
        right = m_columns;
    }
    emit dataChanged(index(top - 1, left - 1), index(bottom - 1, right - 1));
}

void GridModel::setReDraw(bool on)
{
    m_redraw = on;
    if (on && m_pendingRepaint) {
        m_pendingRepaint = false;
        if (m_rows > 0 && m_columns > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
    }
}

void GridModel::setColumnKind(int column, CellKind kind)
{
    if (column >= 0 && column <= m_columns)
        m_columnInfo[static_cast<size_t>(column)].kind = kind;
}

CellKind GridModel::columnKind(int column) const
{
    if (column >= 0 && column <= m_columns)
        return m_columnInfo[static_cast<size_t>(column)].kind;
    return CellKind::Text;
}

void GridModel::setTypeList(int column, const QString& tabSeparatedItems)
{
    if (column >= 0 && column <= m_columns)
        m_columnInfo[static_cast<size_t>(column)].items =
            tabSeparatedItems.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
}

QStringList GridModel::typeList(int column) const
{
    if (column >= 0 && column <= m_columns)
        return m_columnInfo[static_cast<size_t>(column)].items;
    return {};
}

void GridModel::setHeadText(int column, const QString& text)
{
    if (column < 0 || column > m_columns)
        return;
    m_columnInfo[static_cast<size_t>(column)].head = text;
    if (column >= 1)
        emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
}

QString GridModel::headText(int column) const
{
    if (column >= 0 && column <= m_columns)
        return m_columnInfo[static_cast<size_t>(column)].head;
    return {};
}

void GridModel::setColumnWidth(int column, double characters)
{
    if (column >= 0 && column <= m_columns)
        m_columnInfo[static_cast<size_t>(column)].width = characters;
}

void GridModel::setCellHints(int column, CellHints hints)
{
    if (column < 1 || column > m_columns)
        return;
    m_columnInfo[static_cast<size_t>(column)].hints = std::move(hints);
    m_hasHints = true;
}

double GridModel::columnWidth(int column) const
{
    if (column >= 0 && column <= m_columns)
        return m_columnInfo[static_cast<size_t>(column)].width;
    return 0;
}

void GridModel::setCellInput(int column, CellInput input)
{
    if (column >= 1 && column <= m_columns)
        m_columnInfo[static_cast<size_t>(column)].input = std::move(input);
}

bool GridModel::acceptsText(int column, const QString& text) const
{
    if (column < 1 || column > m_columns)
        return true;
    const CellInput& input = m_columnInfo[static_cast<size_t>(column)].input;
    return !input.accepts || input.accepts(text);
}

QString GridModel::inputText(int column, const QString& text) const
{
    if (column < 1 || column > m_columns)
        return text;
    const CellInput& input = m_columnInfo[static_cast<size_t>(column)].input;
    return input.kept ? input.kept(text) : text;
}

} // namespace grid
