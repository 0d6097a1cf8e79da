// The message box service: a text (and an informative text under it), OK, OK/Cancel,
// 保存/保存しない/キャンセル or 復元/いいえ buttons, an icon or none, and a title; it returns the
// button the user pressed. QtMessageBox shows it, ScriptedMessageBox records it for tests.
#pragma once

#include <QString>

namespace dialogs {

class MessageBox {
public:
    // SaveDiscardCancel: "保存", "保存しない" and "キャンセル", the question asked before unsaved
    // changes would be lost. RestoreNo: "復元" and "いいえ", a choice that must be made (the box
    // has no Escape and no close box); Cancel answers it only where the box could not be shown.
    enum class Buttons { Ok, OkCancel, SaveDiscardCancel, RestoreNo };
    enum class Icon { None, Information, Question };
    enum class Answer { Ok, Cancel, Save, Discard, Restore, No };

    virtual ~MessageBox();
    // Shows the box modally and returns when the user closed it.
    virtual Answer show(const QString& text, Buttons buttons, Icon icon, const QString& title) = 0;
    // The same box with a second, smaller text under the first that says more (why a file could
    // not be read); the first text stays the box's text as it is. An empty informative text shows
    // the box alone, and so does a service that has no place for one.
    virtual Answer showWithInformativeText(const QString& text, const QString& informativeText,
                                           Buttons buttons, Icon icon, const QString& title);
};

} // namespace dialogs
