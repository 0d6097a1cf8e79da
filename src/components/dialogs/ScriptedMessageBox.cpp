// The scripted message box service used by tests.
#include "ScriptedMessageBox.h"

namespace dialogs {

MessageBox::Answer ScriptedMessageBox::show(const QString& text, Buttons buttons, Icon icon,
                                            const QString& title)
{
    m_shown.push_back({text, buttons, icon, title});
    if (m_answers.empty())
        return Answer::Ok;
    const Answer next = m_answers.front();
    m_answers.pop_front();
    // A box with only OK can give no other answer.
    return buttons == Buttons::Ok ? Answer::Ok : next;
}

} // namespace dialogs
