// Where each data description entry goes in the structure of records and groups, and the field
// rows each record gives as it is read. Internal to the copybook reader.
#pragma once

#include "CopybookEntries.h"

#include <QSet>

#include <optional>

namespace importer {

// Places entries as they are read: 01 and 77 begin a record; 02 to 49 go under the nearest open
// entry with a lower level number; entries before any 01 form a record of their own.
//
// A record that gives more than 500 field rows can never be imported: once its first 501 rows
// are known (the entries that give them are closed), its later entries are checked and counted
// but not kept (their bytes and fields go into CopybookData::dropped), so a huge record takes no
// more memory than a record that can be imported, and is refused at the same field.
class EntryPlacer {
public:
    explicit EntryPlacer(CopybookData& data) : d(data) {}

    // Throws qx::Error naming the entry's line when it cannot go where it stands.
    void place(CopybookEntry e);
    // A section or file description begins: every open entry is closed.
    void closeAll();

private:
    // An entry that may still get children: what its children inherit, how often it occurs in
    // its record, and the item its latest run of REDEFINES children redefines (so that a long
    // chain of redefinitions is checked in constant time per entry).
    struct OpenEntry {
        int index = -1; // in d.entries; -1 for an entry not kept
        int level = 0;
        int redefined = -1;
        qint64 times = 1;  // occurrences in the record; 0 inside a REDEFINES
        qint64 occurs = 1; // its own OCCURS
        bool redefines = false;
        qint64 rows = 0; // the field rows of one occurrence of its children closed so far
        Usage usage = Usage::Display;
        int sign = 0;
        bool separate = false;
        bool picture = false;
        bool children = false;
        std::optional<CopybookEntry> entry; // an entry not kept, until it is closed
    };

    void beginRecord(CopybookEntry e, int index);
    void placeChild(CopybookEntry e, int index);
    void checkRedefines(const CopybookEntry& e, OpenEntry& open);
    OpenEntry openEntry(const CopybookEntry& e, const OpenEntry* parent) const;
    void closeTo(size_t depth);
    qint64 rowsKnown() const;

    CopybookData& d;
    std::vector<OpenEntry> m_open; // the record and its open groups, outermost first
    QSet<QString> m_recordNames;   // of the records so far, in upper case
    bool m_dropping = false;       // its entries are no longer kept
};

} // namespace importer
