// The delegate of code cells.
#include "CodeDelegate.h"

#include "GridModel.h"

#include <QLineEdit>

namespace grid {

QWidget* CodeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    Q_UNUSED(option);
    Q_UNUSED(index);
    // A picture is typed in Latin letters: an input method would only compose full-width text.
    return makeNoCompositionEdit(parent, Qt::ImhLatinOnly | Qt::ImhNoPredictiveText |
                                             Qt::ImhNoAutoUppercase);
}

void CodeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    TextDelegate::initStyleOption(option, index);
    if (index.data(ProblemRole).toBool()) {
        const QColor red(0xc0, 0x00, 0x00);
        option->palette.setColor(QPalette::Text, red);
        option->palette.setColor(QPalette::HighlightedText, red.lighter(180));
        option->font.setBold(true);
    } else if (option->text.isEmpty()) {
        const QString placeholder = index.data(PlaceholderRole).toString();
        if (!placeholder.isEmpty()) {
            option->text = placeholder;
            option->features |= QStyleOptionViewItem::HasDisplay;
            const QColor grey = option->palette.color(QPalette::PlaceholderText);
            option->palette.setColor(QPalette::Text, grey);
            option->palette.setColor(QPalette::HighlightedText, grey.lighter(150));
        }
    }
}

} // namespace grid
