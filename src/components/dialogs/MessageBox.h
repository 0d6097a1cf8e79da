// The message box service: a text, OK or OK/Cancel buttons, an information icon or none, and a
// title; it returns the button the user pressed. QtMessageBox shows it, ScriptedMessageBox
// records it for tests.
#pragma once

#include <QString>

namespace dialogs {

class MessageBox {
public:
    enum class Buttons { Ok, OkCancel };
    enum class Icon { None, Information };
    enum class Answer { Ok, Cancel };

    virtual ~MessageBox();
    // Shows the box modally and returns when the user closed it.
    virtual Answer show(const QString& text, Buttons buttons, Icon icon, const QString& title) = 0;
};

} // namespace dialogs
