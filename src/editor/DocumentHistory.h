// Undo and redo for the layout document, over QUndoStack. Every change of the field grid's model
// (an edit, a toggle, a cut, a paste, a cleared block, an inserted or deleted row) becomes one step
// by itself; a committed header edit, a command run through perform() and a replacement of the
// whole document are one step each. The stack's clean state is the unsaved-changes record.
#pragma once

#include "DocumentContent.h"
#include "LayoutDocument.h"

#include <QObject>
#include <QUndoStack>

#include <functional>
#include <vector>

namespace editor {

/*
 * Invariants:
 * 1. m_recorded is the document as the stack's current index leaves it: after every step,
 *    undo and redo it equals the document, except for changes not yet recorded (a header box
 *    being typed in).
 * 2. A step holds only the cells and header texts it changed, before and after; applying its
 *    "before" texts to m_recorded gives the state of the index below it.
 * 3. m_saved is the document as it was last opened or saved; the document is modified exactly
 *    when m_recorded differs from it, or when what its file holds is not known (m_savedKnown
 *    false: a recovered copy, until it is saved).
 * 4. A step that changed field cells shows them when it is undone or redone: its first changed
 *    cell becomes the current cell and its block the selection (the block the user had selected
 *    when it holds every changed cell, as a paste or a cut does, else that one cell).
 */
class DocumentHistory : public QObject {
    Q_OBJECT
public:
    explicit DocumentHistory(doc::LayoutDocument& document, QObject* parent = nullptr);
    ~DocumentHistory() override;

    QUndoStack& stack() { return m_stack; }
    const QUndoStack& stack() const { return m_stack; }

    // Records what changed in the header texts since the last step as one step (a committed
    // header box edit). False when nothing changed.
    bool recordHeader(const QString& text);
    // Records whatever changed anywhere in the document since the last step as one step.
    bool record(const QString& text);
    // Runs change and records everything it changed as one step: the field grid's changes during
    // it are no steps of their own. False when it changed nothing.
    bool perform(const QString& text, const std::function<void()>& change);
    // Replaces the whole document (every header text and field cell) by content as one step.
    bool replaceDocument(const doc::DocumentContent& content, const QString& text);
    // Runs change without recording it (the loading of a file into the document).
    void unrecorded(const std::function<void()>& change);
    // Forgets every step: the document as it stands is the new start and is unmodified (Open).
    void restart();
    // Forgets every step, as restart() does, for a document that differs from its file (a
    // recovered copy of unsaved changes): it is modified until it is saved.
    void restartUnsaved();
    // The document as it stands is what its file holds (a save).
    void markSaved();
    // The document differs from what it was when last opened or saved.
    bool isModified() const { return m_modified; }
    // A header text as the last step left it (a box being typed in may hold another).
    QString recordedHeader(int field) const { return m_recorded.header(field); }

    void undo();
    void redo();

signals:
    void modifiedChanged(bool modified);
    // After every step recorded, undone or redone, and after restart().
    void documentChanged();
    // A step undone or redone has made the field cell at row, column current (for the view to
    // scroll to it).
    void cellShown(int row, int column);

private:
    struct Change {
        int row;    // 0: a header text, DataSettingRow: a data setting; column is its position
        int column; // 1..FieldColumns for a cell
        QString before;
        QString after;
    };
    class Step;
    static constexpr int DataSettingRow = -1;
    // Where a step shows itself in the field grid; row 0: it changed header texts only.
    struct Place {
        int row = 0, column = 0;
        grid::GridModel::Block block;
    };
    Place placeOf(const std::vector<Change>& changes) const;
    void show(const Place& place);

    void restartFrom(bool savedKnown);
    void gridChanged(int topRow, int bottomRow);
    void collectHeader(std::vector<Change>& changes) const;
    void collectRows(int topRow, int bottomRow, std::vector<Change>& changes) const;
    bool push(std::vector<Change> changes, const QString& text);
    void apply(const std::vector<Change>& changes, bool forward);
    void updateModified();

    doc::LayoutDocument& m_document;
    QUndoStack m_stack;
    doc::DocumentContent m_recorded;
    doc::DocumentContent m_saved;
    bool m_modified = false;
    bool m_savedKnown = true;
    int m_quiet = 0; // > 0: grid changes are not recorded as steps of their own
};

} // namespace editor
