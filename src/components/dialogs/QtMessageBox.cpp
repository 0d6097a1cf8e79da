// The message box service over QMessageBox, with the buttons "OK" and "キャンセル".
#include "QtMessageBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace dialogs {

QtMessageBox::QtMessageBox(QWidget* parent) : m_parent(parent) {}

MessageBox::Answer QtMessageBox::show(const QString& text, Buttons buttons, Icon icon,
                                      const QString& title)
{
    QMessageBox box(m_parent.data());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(icon == Icon::Information ? QMessageBox::Information : QMessageBox::NoIcon);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    if (buttons == Buttons::OkCancel)
        cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    // Escape and the close box mean Cancel where there is one, else OK.
    box.setEscapeButton(cancel ? cancel : ok);
    box.exec();
    return cancel && box.clickedButton() == cancel ? Answer::Cancel : Answer::Ok;
}

} // namespace dialogs
