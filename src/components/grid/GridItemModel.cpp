// The grid component's model as a Qt item model, for its views: Qt's rows and columns are the
// data rows and columns less one; what a cell shows, takes from an editor and allows.
#include "GridModel.h"

namespace grid {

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
