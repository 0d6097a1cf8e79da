// The main window's header boxes' own undo beside the document's, and the status line fitted to
// its width.
#include "DocumentHistory.h"
#include "F_Main.h"

#include <QKeyEvent>

void F_Main::confirmHeaderBoxes()
{
    m_history->recordHeader(QStringLiteral("ヘッダーの編集"));
    for (int f = 1; f <= doc::HeaderCount; ++f) {
        QLineEdit* box = headerBox(f);
        if (box->text() != m_history->recordedHeader(f) ||
            (!box->isUndoAvailable() && !box->isRedoAvailable()))
            continue;
        // Setting the text empties the box's own undo, which would otherwise go back past the
        // value just confirmed, to what the box held before.
        const int cursor = box->cursorPosition();
        box->setText(box->text());
        box->setCursorPosition(cursor);
    }
}

bool F_Main::headerBoxUndoKey(int field, QKeyEvent* key)
{
    const bool undo = key->matches(QKeySequence::Undo);
    const bool redo =
        !undo && (key->matches(QKeySequence::Redo) ||
                  key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
                  key->keyCombination() ==
                      QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z));
    if (!undo && !redo)
        return false;
    QLineEdit* box = headerBox(field);
    const bool typing = box->text() != m_history->recordedHeader(field);
    const bool own = undo ? typing && box->isUndoAvailable() : box->isRedoAvailable();
    if (key->type() == QEvent::ShortcutOverride) {
        // Accepted, the key comes to the box as a key press; ignored, the menu's shortcut acts.
        key->setAccepted(own);
        return true;
    }
    if (!own)
        return false;
    if (undo)
        box->undo();
    else
        box->redo();
    return true;
}

void F_Main::showStatusParts(const QStringList& html, const QStringList& plain)
{
    m_statusHtml = html;
    m_statusPlain = plain;
    fitStatusLine();
}

void F_Main::fitStatusLine()
{
    const QString gap = QStringLiteral("　");
    const int room = Lbl_Status->contentsRect().width();
    const bool fits = m_statusPlain.size() < 2 ||
                      Lbl_Status->fontMetrics().horizontalAdvance(m_statusPlain.join(gap)) <= room;
    Lbl_Status->setText(fits ? m_statusHtml.join(gap) : m_statusHtml.first() + QStringLiteral("…"));
    Lbl_Status->setToolTip(fits ? QString() : m_statusPlain.join(QLatin1Char('\n')));
}
