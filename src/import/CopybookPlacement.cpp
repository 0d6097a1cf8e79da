// Placing copybook entries into records and groups.
#include "CopybookPlacement.h"

#include "LayoutDocument.h"

namespace importer {

// Starts a record for level 1 or 77 and hangs other levels under the chain of open entries in
// m_open, which runs from the record down to the latest item.
void EntryPlacer::place(CopybookEntry e)
{
    const int index = int(d.entries.size());
    if (e.level == 1 || e.level == 77) {
        if (e.occurs)
            refuse(e.line, QStringLiteral("レベル %1 の項目に OCCURS は書けません。").arg(e.level));
        // Any earlier named record will do, not just the one before. The entry's own name is added
        // after this check, so it cannot vouch for itself.
        if (!e.redefines.isEmpty() && !m_recordNames.contains(e.redefines.toUpper()))
            refuse(e.line, QStringLiteral("REDEFINES の「%1」がありません。").arg(e.redefines));
        if (!e.name.isEmpty())
            m_recordNames.insert(e.name.toUpper());
        beginRecord(std::move(e), index);
        return;
    }
    if (m_open.empty()) {
        // Items without a 01 get a level 0 record around them. It takes the next index, so the
        // item itself is placed at index + 1.
        CopybookEntry segment;
        segment.line = e.line;
        beginRecord(std::move(segment), index);
        placeChild(std::move(e), index + 1);
        return;
    }
    placeChild(std::move(e), index);
}

// An entry is closed by a later one, so this must follow the last place(); otherwise the final
// items are never counted.
void EntryPlacer::closeAll()
{
    closeTo(0);
}

void EntryPlacer::beginRecord(CopybookEntry e, int index)
{
    closeTo(0);
    // Dropping lasts to the end of a record, so each new one starts by keeping entries again.
    m_dropping = false;
    OpenEntry open = openEntry(e, nullptr);
    open.index = index;
    d.records.push_back(index);
    d.entries.push_back(std::move(e));
    m_open.push_back(std::move(open));
}

void EntryPlacer::placeChild(CopybookEntry e, int index)
{
    if (d.entries[size_t(m_open.front().index)].level == 77)
        refuse(e.line, QStringLiteral("レベル 77 の項目の下に項目は置けません。"));
    size_t depth = m_open.size();
    // Items at the same or a deeper level end here. With 01, 05 and 10 open, a new 05 closes the
    // 10 and the old 05 and goes under the 01, which always stays open.
    while (depth > 1 && m_open[depth - 1].level >= e.level)
        --depth;
    // Comes before the parent is taken, as it pops m_open, and before m_dropping is read, as it
    // may set it.
    closeTo(depth);
    OpenEntry& parent = m_open.back();
    if (parent.picture) {
        const QString label =
            parent.entry ? parent.entry->label() : d.entries[size_t(parent.index)].label();
        refuse(e.line, QStringLiteral("PICTURE のある「%1」の下に項目は置けません。").arg(label));
    }
    parent.children = true;
    OpenEntry open = openEntry(e, &parent);
    if (m_dropping) {
        // A dropped entry lives in m_open until it is closed and measured. Its children are
        // dropped too, so its index is not needed.
        open.entry = std::move(e);
    } else {
        // Must run before e joins the children, since the last child is taken as the item before
        // it.
        checkRedefines(e, parent);
        d.entries[size_t(parent.index)].children.push_back(index);
        d.entries.push_back(std::move(e));
        open.index = index;
    }
    m_open.push_back(std::move(open));
}

// The item redefined comes right before, or after other redefinitions of itself.
void EntryPlacer::checkRedefines(const CopybookEntry& e, OpenEntry& open)
{
    if (e.redefines.isEmpty())
        return;
    const std::vector<int>& siblings = d.entries[size_t(open.index)].children;
    const int last = siblings.empty() ? -1 : siblings.back();
    const bool sameRun = last >= 0 && d.entries[size_t(last)].redefines.compare(
                                          e.redefines, Qt::CaseInsensitive) == 0;
    // With A, B REDEFINES A, C REDEFINES A, the last sibling at C is B, which redefines A as well;
    // so the target is the one remembered at B.
    const int target = sameRun ? open.redefined : last;
    if (target < 0 || d.entries[size_t(target)].name.compare(e.redefines, Qt::CaseInsensitive) != 0)
        refuse(e.line, QStringLiteral("REDEFINES の「%1」は直前の同じレベルの項目ではありません。")
                           .arg(e.redefines));
    open.redefined = target;
}

EntryPlacer::OpenEntry EntryPlacer::openEntry(const CopybookEntry& e, const OpenEntry* parent) const
{
    OpenEntry open;
    open.level = e.level;
    open.picture = e.picture.has_value();
    // What the entry's children inherit, as the sizes are worked out (Copybook.cpp's measure).
    const Usage usage = parent ? parent->usage : Usage::Display;
    open.usage = e.usage != Usage::Inherit ? e.usage : usage;
    open.sign = e.sign != 0 ? e.sign : (parent ? parent->sign : 0);
    // A SIGN clause of the entry's own replaces the group's whole clause, SEPARATE included.
    open.separate = e.sign != 0 ? e.signSeparate : parent && parent->separate;
    if (parent) { // a record's own REDEFINES is another record
        open.occurs = e.occurs ? e.occursMax : 1;
        open.redefines = !e.redefines.isEmpty();
        // Occurrences in the whole record: 3 inside a group that occurs 4 times gives 12. Under a
        // redefinition it is 0, so dropped items there add no bytes or fields.
        open.times = open.redefines ? 0 : mulCapped(parent->times, open.occurs);
    }
    return open;
}

// Closes the open entries deeper than depth; one without children is a field. Each adds its rows
// to its group's.
void EntryPlacer::closeTo(size_t depth)
{
    // Innermost first, so that a group has the rows of its children before its own OCCURS
    // multiplies them: 3 fields occurring 5 times give 15.
    while (m_open.size() > depth) {
        OpenEntry& open = m_open.back();
        const bool segment = open.index == m_open.front().index && open.level == 0;
        const bool field = !open.children && !segment;
        // Only dropped entries carry their own entry here. One of 4 bytes occurring 12 times adds
        // 48 bytes and 12 fields.
        if (field && open.entry) {
            measureElementary(*open.entry, open.usage, open.sign, open.separate);
            CopybookData::Dropped& dropped = d.dropped[m_open.front().index];
            dropped.size = addCapped(dropped.size, mulCapped(open.entry->size, open.times));
            dropped.fields = addCapped(dropped.fields, open.times);
        }
        const qint64 rows = mulCapped(field ? 1 : open.rows, open.occurs);
        // Copied out because open refers to the element that pop_back destroys. A redefinition
        // adds no rows to its group.
        const bool redefines = open.redefines;
        m_open.pop_back();
        if (!m_open.empty() && !redefines)
            m_open.back().rows = addCapped(m_open.back().rows, rows);
    }
    m_dropping = m_dropping || rowsKnown() > doc::FieldRows;
}

// The rows of the record's walk known so far: those of the closed entries, in the first
// occurrence of each open group (a later occurrence begins once the group is closed).
qint64 EntryPlacer::rowsKnown() const
{
    qint64 rows = 0;
    for (const OpenEntry& open : m_open) {
        // Nothing at or below an open redefinition counts. Otherwise 10 rows in the record and 4
        // in an open group that occurs 5 times make 14 for now, and 30 once the group closes.
        if (open.redefines)
            break;
        rows = addCapped(rows, open.rows);
    }
    return rows;
}

} // namespace importer
