// Undo steps of the layout document: the texts a change replaced and the texts it wrote.
#include "DocumentHistory.h"

#include <QScopedValueRollback>

#include <utility>

namespace editor {

class DocumentHistory::Step : public QUndoCommand {
public:
    Step(DocumentHistory& history, std::vector<Change> changes, const QString& text)
        : QUndoCommand(text), m_history(history), m_changes(std::move(changes)),
          m_place(history.placeOf(m_changes))
    {
    }
    void undo() override
    {
        m_history.apply(m_changes, false);
        m_history.show(m_place);
    }
    void redo() override
    {
        // The change is already made when the step is pushed.
        if (m_pushed) {
            m_history.apply(m_changes, true);
            m_history.show(m_place);
        }
        m_pushed = true;
    }

private:
    DocumentHistory& m_history;
    std::vector<Change> m_changes;
    Place m_place;
    bool m_pushed = false;
};

DocumentHistory::Place DocumentHistory::placeOf(const std::vector<Change>& changes) const
{
    Place place;
    int top = 0, left = 0, bottom = 0, right = 0;
    for (const Change& c : changes) {
        if (c.row == 0)
            continue;
        if (place.row == 0 || c.row < place.row || (c.row == place.row && c.column < place.column))
            place.row = c.row, place.column = c.column;
        top = top == 0 ? c.row : std::min(top, c.row);
        bottom = std::max(bottom, c.row);
        left = left == 0 ? c.column : std::min(left, c.column);
        right = std::max(right, c.column);
    }
    if (place.row == 0)
        return place;
    const grid::GridModel::Block selected = m_document.fieldGrid().selectedBlock();
    const bool holdsAll = std::max(selected.col, 1) <= left && selected.col2 >= right &&
                          std::max(selected.row, 1) <= top && selected.row2 >= bottom;
    place.block = holdsAll
                      ? selected
                      : grid::GridModel::Block{place.column, place.row, place.column, place.row};
    return place;
}

void DocumentHistory::show(const Place& place)
{
    if (place.row == 0)
        return;
    grid::GridModel& g = m_document.fieldGrid();
    g.setSelectedBlock(place.block);
    g.setCurrentCell(place.row, place.column);
    emit cellShown(place.row, place.column);
}

DocumentHistory::DocumentHistory(doc::LayoutDocument& document, QObject* parent)
    : QObject(parent), m_document(document), m_recorded(doc::DocumentContent::of(document)),
      m_saved(m_recorded)
{
    connect(&m_document.fieldGrid(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                if (m_quiet == 0)
                    gridChanged(topLeft.row() + 1, bottomRight.row() + 1);
            });
}

DocumentHistory::~DocumentHistory()
{
    // The steps refer to this object: remove them first.
    m_stack.clear();
}

void DocumentHistory::gridChanged(int topRow, int bottomRow)
{
    std::vector<Change> changes;
    collectRows(topRow, bottomRow, changes);
    push(std::move(changes), QStringLiteral("編集"));
}

void DocumentHistory::collectHeader(std::vector<Change>& changes) const
{
    for (int f = 1; f <= doc::HeaderCount; ++f) {
        QString now = m_document.headerText(f);
        if (now != m_recorded.header(f))
            changes.push_back({0, f, m_recorded.header(f), std::move(now)});
    }
    for (int i = 1; i <= doc::DataSettingCount; ++i) {
        QString now = m_document.dataSettingText(i);
        if (now != m_recorded.dataSetting(i))
            changes.push_back({DataSettingRow, i, m_recorded.dataSetting(i), std::move(now)});
    }
}

void DocumentHistory::collectRows(int topRow, int bottomRow, std::vector<Change>& changes) const
{
    const grid::GridModel& g = m_document.fieldGrid();
    for (int r = std::max(1, topRow); r <= std::min(doc::FieldRows, bottomRow); ++r)
        for (int c = 1; c <= doc::FieldColumns; ++c) {
            QString now = g.cellText(r, c);
            if (now != m_recorded.cell(r, c))
                changes.push_back({r, c, m_recorded.cell(r, c), std::move(now)});
        }
}

bool DocumentHistory::recordHeader(const QString& text)
{
    std::vector<Change> changes;
    collectHeader(changes);
    return push(std::move(changes), text);
}

bool DocumentHistory::record(const QString& text)
{
    std::vector<Change> changes;
    collectHeader(changes);
    collectRows(1, doc::FieldRows, changes);
    return push(std::move(changes), text);
}

bool DocumentHistory::perform(const QString& text, const std::function<void()>& change)
{
    {
        QScopedValueRollback quiet(m_quiet, m_quiet + 1);
        change();
    }
    return record(text);
}

bool DocumentHistory::replaceDocument(const doc::DocumentContent& content, const QString& text)
{
    return perform(text, [&] { content.writeTo(m_document); });
}

void DocumentHistory::unrecorded(const std::function<void()>& change)
{
    QScopedValueRollback quiet(m_quiet, m_quiet + 1);
    change();
}

void DocumentHistory::restart()
{
    restartFrom(true);
}

void DocumentHistory::restartUnsaved()
{
    restartFrom(false);
}

void DocumentHistory::restartFrom(bool savedKnown)
{
    m_stack.clear();
    m_recorded = doc::DocumentContent::of(m_document);
    m_saved = m_recorded;
    m_savedKnown = savedKnown;
    updateModified();
    emit documentChanged();
}

void DocumentHistory::markSaved()
{
    m_saved = m_recorded;
    m_savedKnown = true;
    m_stack.setClean();
    updateModified();
}

bool DocumentHistory::push(std::vector<Change> changes, const QString& text)
{
    if (changes.empty())
        return false;
    for (const Change& c : changes) {
        if (c.row == 0)
            m_recorded.setHeader(c.column, c.after);
        else if (c.row == DataSettingRow)
            m_recorded.setDataSetting(c.column, c.after);
        else
            m_recorded.setCell(c.row, c.column, c.after);
    }
    m_stack.push(new Step(*this, std::move(changes), text));
    updateModified();
    emit documentChanged();
    return true;
}

void DocumentHistory::apply(const std::vector<Change>& changes, bool forward)
{
    {
        QScopedValueRollback quiet(m_quiet, m_quiet + 1);
        grid::GridModel& g = m_document.fieldGrid();
        const bool redraw = g.reDraw();
        g.setReDraw(false);
        for (const Change& c : changes) {
            const QString& text = forward ? c.after : c.before;
            if (c.row == 0) {
                m_document.setHeaderText(c.column, text);
                m_recorded.setHeader(c.column, text);
            } else if (c.row == DataSettingRow) {
                m_document.setDataSettingText(c.column, text);
                m_recorded.setDataSetting(c.column, text);
            } else {
                g.setCellText(c.row, c.column, text);
                m_recorded.setCell(c.row, c.column, text);
            }
        }
        g.setReDraw(redraw);
    }
    updateModified();
    emit documentChanged();
}

void DocumentHistory::updateModified()
{
    const bool modified = !m_savedKnown || !(m_recorded == m_saved);
    if (modified == m_modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

void DocumentHistory::undo()
{
    m_stack.undo();
}

void DocumentHistory::redo()
{
    m_stack.redo();
}

} // namespace editor
