// The scripted message box service used by tests.
#include "ScriptedMessageBox.h"

namespace dialogs {

MessageBox::Answer ScriptedMessageBox::show(const QString& text, Buttons buttons, Icon icon,
                                            const QString& title)
{
    return showWithInformativeText(text, QString(), buttons, icon, title);
}

MessageBox::Answer ScriptedMessageBox::showWithInformativeText(const QString& text,
                                                               const QString& informativeText,
                                                               Buttons buttons, Icon icon,
                                                               const QString& title)
{
    m_shown.push_back({text, buttons, icon, title, informativeText});
    Answer next = Answer::Ok;
    if (!m_answers.empty()) {
        next = m_answers.front();
        m_answers.pop_front();
    }
    // A box can only give the answer of one of its buttons; an answer it has not got is Cancel
    // (OK when OK is all it has).
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
        return next == Answer::Ok ? Answer::Ok : Answer::Cancel;
    case Buttons::SaveDiscardCancel:
        return next == Answer::Save || next == Answer::Discard ? next : Answer::Cancel;
    case Buttons::RestoreNo:
        return next == Answer::Restore || next == Answer::No ? next : Answer::Cancel;
    }
    return Answer::Cancel;
}

} // namespace dialogs
