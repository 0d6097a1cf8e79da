// The message box service shown through QMessageBox.
#pragma once

#include "MessageBox.h"

#include <QPointer>
#include <QWidget>

class QMessageBox;

namespace dialogs {

class QtMessageBox : public MessageBox {
public:
    explicit QtMessageBox(QWidget* parent = nullptr);
    Answer show(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    Answer showWithInformativeText(const QString& text, const QString& informativeText,
                                   Buttons buttons, Icon icon, const QString& title) override;

private:
    void standOverParent(QMessageBox& box) const;
    QPointer<QWidget> m_parent;
};

} // namespace dialogs
