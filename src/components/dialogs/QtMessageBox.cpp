// The message box service over QMessageBox, with the buttons "OK" and "キャンセル", "保存",
// "保存しない" and "キャンセル", or "復元" and "いいえ".
#include "QtMessageBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace dialogs {

QtMessageBox::QtMessageBox(QWidget* parent) : m_parent(parent) {}

// A hidden parent (the main window during a run) would leave the box in the screen's centre: it
// stands over the place where the parent stood instead.
void QtMessageBox::standOverParent(QMessageBox& box) const
{
    if (!m_parent || m_parent->window()->isVisible())
        return;
    const QRect place = m_parent->window()->frameGeometry();
    box.adjustSize();
    box.move(place.center() - box.rect().center());
}

MessageBox::Answer QtMessageBox::show(const QString& text, Buttons buttons, Icon icon,
                                      const QString& title)
{
    return showWithInformativeText(text, QString(), buttons, icon, title);
}

MessageBox::Answer QtMessageBox::showWithInformativeText(const QString& text,
                                                         const QString& informativeText,
                                                         Buttons buttons, Icon icon,
                                                         const QString& title)
{
    QMessageBox box(m_parent.data());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowTitle(title);
    box.setText(text);
    box.setInformativeText(informativeText);
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    if (buttons == Buttons::SaveDiscardCancel) {
        QPushButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
        QPushButton* discard =
            box.addButton(QStringLiteral("保存しない"), QMessageBox::DestructiveRole);
        QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
        box.setDefaultButton(save);
        box.setEscapeButton(cancel); // and the close box
        standOverParent(box);
        box.exec();
        if (box.clickedButton() == save)
            return Answer::Save;
        return box.clickedButton() == discard ? Answer::Discard : Answer::Cancel;
    }
    if (buttons == Buttons::RestoreNo) {
        QPushButton* restore = box.addButton(QStringLiteral("復元"), QMessageBox::AcceptRole);
        // Not the "No" role, which Qt would make the escape button: with neither, Escape and the
        // close box do nothing, and the user chooses.
        QPushButton* no = box.addButton(QStringLiteral("いいえ"), QMessageBox::DestructiveRole);
        box.setDefaultButton(restore);
        box.exec();
        if (box.clickedButton() == restore)
            return Answer::Restore;
        return box.clickedButton() == no ? Answer::No : Answer::Cancel;
    }
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    if (buttons == Buttons::OkCancel)
        cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    // Escape and the close box mean Cancel where there is one, else OK.
    box.setEscapeButton(cancel ? cancel : ok);
    standOverParent(box);
    box.exec();
    return cancel && box.clickedButton() == cancel ? Answer::Cancel : Answer::Ok;
}

} // namespace dialogs
