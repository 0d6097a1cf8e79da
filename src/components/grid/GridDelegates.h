// One delegate per cell kind of the grid view. Delegates only move values between an editor and
// the model; what a cell accepts is decided by the model's rule of its column, when the edit is
// committed.
#pragma once

#include "GridModel.h"

#include <QLineEdit>
#include <QStyledItemDelegate>

namespace grid {

// Text cells: the editor takes a text of any length (a line edit stops at 32,767 characters by
// default, which would cut a longer text from a file when the cell is edited).
// A text cut short with "…" shows itself whole as a tooltip.
// A cell editor that takes keys as typed, with no input-method composition (sizes, pictures).
QLineEdit* makeNoCompositionEdit(QWidget* parent, Qt::InputMethodHints hints);

class TextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

// Whether the cells of a kind take input-method composition. A check box, a list and a whole
// number take keys as typed: with a Japanese input method on, Space would become a full-width
// blank, a letter a kana being composed and "10" the full-width "１０".
inline bool composesText(CellKind kind)
{
    return kind == CellKind::Text;
}

// Draws the check box in the middle of the cell; a click or the space bar toggles it.
class CheckBoxDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

// A drop-down of the list's items. While open it is as wide as its longest item needs, even where
// the column is narrower; the list it drops down is at least as wide. The current cell shows the
// drop-down arrow, which the view opens the list from.
class ListDelegate : public QStyledItemDelegate {
public:
    ListDelegate(QStringList items, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), m_items(std::move(items))
    {
    }
    // Where the drop-down arrow of a cell is drawn, at its right edge.
    static QRect arrowRect(const QRect& cell);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    QStringList m_items;
};

// Whole numbers: a line edit that takes whatever is typed, right-aligned, with no input-method
// composition. Nothing typed is changed or dropped; the column's rule refuses a text that is no
// number it takes when the edit is committed.
class IntegerDelegate : public TextDelegate {
public:
    using TextDelegate::TextDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};

} // namespace grid
