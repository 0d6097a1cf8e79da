// The delegate of code cells (a COBOL picture): an editor without input-method composition, and
// the column's hints painted in the cell (a greyed placeholder, a problem in red).
#pragma once

#include "GridDelegates.h"

namespace grid {

class CodeDelegate : public TextDelegate {
public:
    using TextDelegate::TextDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace grid
