// The grid component's model: texts, cell kinds, addressed cell, block and actions.
#include "GridModel.h"

#include "TypedText.h"

#include <algorithm>
#include <utility>

namespace grid {

GridClipboard::~GridClipboard() = default;

const QString GridModel::s_empty;

GridModel::GridModel(int columns, int rows, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::max(0, columns)), m_rows(std::max(0, rows)),
      m_data(static_cast<size_t>(m_rows)), m_columnInfo(static_cast<size_t>(m_columns) + 1)
{
}

QString GridModel::text() const
{
    return cellText(m_row, m_col);
}

void GridModel::setText(const QString& text)
{
    setCellText(m_row, m_col, text);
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

bool GridModel::acceptsUserText(CellKind kind, const QString& text)
{
    if (kind != CellKind::Integer || text.isEmpty())
        return true;
    if (text.size() > 5)
        return false;
    for (QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return text.toInt() <= IntegerCellMax;
}

QString GridModel::inputText(int column, const QString& text) const
{
    return columnKind(column) == CellKind::Integer ? fx::asciiForms(text) : text;
}

bool GridModel::acceptsText(int column, const QString& input) const
{
    const QString text = inputText(column, input);
    if (text.isEmpty())
        return true;
    switch (columnKind(column)) {
    case CellKind::Text:
    case CellKind::Code:
        return true;
    case CellKind::CheckBox:
        return text == QLatin1String("0") || text == QLatin1String("1");
    case CellKind::List:
        return typeList(column).contains(text);
    case CellKind::Integer:
        return acceptsUserText(CellKind::Integer, text);
    }
    return false;
}

// A character the user cannot tell from others by its look, named in words.
static QString shownCharacter(QChar ch)
{
    if (ch == QLatin1Char(' '))
        return QStringLiteral("空白");
    if (ch.unicode() == 0x3000)
        return QStringLiteral("全角の空白");
    if (!ch.isPrint() || ch.category() == QChar::Separator_Space)
        return QStringLiteral("U+%1").arg(ch.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("「%1」").arg(ch);
}

QString GridModel::integerRefusal(const QString& typed)
{
    if (acceptsUserText(CellKind::Integer, fx::asciiForms(typed)))
        return {};
    const QString text = fx::asciiForms(typed);
    QString reason;
    const auto other = std::find_if(text.begin(), text.end(), [](QChar ch) {
        return ch < QLatin1Char('0') || ch > QLatin1Char('9');
    });
    if (other != text.end())
        reason = QStringLiteral("%1は数字ではありません")
                     .arg(shownCharacter(typed[other - text.begin()]));
    else if (text.size() > 5)
        reason = QStringLiteral("%1 桁あります（5 桁まで）").arg(text.size());
    else
        reason = QStringLiteral("%1 は %2 を超えています").arg(text).arg(IntegerCellMax);
    if (text != typed && other == text.end())
        reason += QStringLiteral("（全角の数字は半角の数字として読みます）");
    return reason;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

bool GridModel::isTicked(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && v != 0;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row() + 1, column = index.column() + 1;
    const CellKind kind = columnKind(column);
    const QString& t = cell(row, column);
    switch (role) {
    case Qt::DisplayRole:
        return kind == CellKind::CheckBox ? QVariant() : QVariant(t);
    case Qt::EditRole:
        return t;
    case Qt::CheckStateRole:
        if (kind == CellKind::CheckBox)
            return isTicked(t) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (kind == CellKind::Integer)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case PlaceholderRole:
    case ProblemRole:
    case Qt::ToolTipRole:
        return hintData(row, column, role);
    default:
        return {};
    }
}

QVariant GridModel::hintData(int row, int column, int role) const
{
    const CellHints& hints = m_columnInfo[static_cast<size_t>(column)].hints;
    if (!hints)
        return {};
    const CellHint hint = hints(*this, row);
    if (role == PlaceholderRole)
        return hint.placeholder;
    if (role == ProblemRole)
        return !hint.problem.isEmpty();
    return hint.problem.isEmpty() ? QVariant() : QVariant(hint.problem);
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    const int row = index.row() + 1, column = index.column() + 1;
    const CellKind kind = columnKind(column);
    QString text;
    if (role == Qt::CheckStateRole && kind == CellKind::CheckBox) {
        text = value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
    } else if (role == Qt::EditRole && kind != CellKind::CheckBox) {
        text = value.toString();
        if (!acceptsText(column, text))
            return false;
        text = inputText(column, text);
    } else {
        return false;
    }
    setCellText(row, column, text);
    m_changeMade = true;
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return headText(section + 1);
    return QString::number(section + 1);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (columnKind(index.column() + 1) == CellKind::CheckBox)
        f |= Qt::ItemIsUserCheckable;
    else
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace grid
