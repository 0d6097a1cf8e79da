// The grid component's model: the cells' texts, the columns' kinds, lists, heads, widths and hints,
// and what a cell of each kind takes.
#include "GridModel.h"

#include "TypedText.h"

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

} // namespace grid
