// The data description entries of a copybook as read, before and after their sizes are worked
// out. Internal to the copybook reader.
#pragma once

#include "CopybookLexer.h"
#include "PictureParser.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

namespace importer {

// Counts and sizes saturate here, far above every limit, so no OCCURS or repetition overflows;
// where a picture's counts saturate too.
inline constexpr qint64 kHuge = repr::kMaxCount;

inline qint64 addCapped(qint64 a, qint64 b)
{
    return std::min(kHuge, a + b);
}

inline qint64 mulCapped(qint64 a, qint64 b)
{
    if (a == 0 || b == 0)
        return 0;
    return a > kHuge / b ? kHuge : std::min(kHuge, a * b);
}

enum class Usage { Inherit, Display, Display1, National, Comp1, Comp2, Packed, Binary };

struct CopybookEntry {
    int level = 0; // 0 for the record around a segment that has no 01
    QString name;  // empty for FILLER and unnamed items
    int line = 0;
    QString comment;
    std::optional<repr::Picture> picture; // read by the 形式's grammar
    QString pictureText;
    Usage usage = Usage::Inherit;
    QString usageWord; // as written, for messages
    int sign = 0;      // 0 as the group says, 1 leading, 2 trailing
    bool signSeparate = false;
    bool occurs = false;
    qint64 occursMax = 1;
    bool dependingOn = false;
    QString redefines;
    std::vector<int> children;

    // Worked out once the whole source is read: one occurrence's bytes and field rows.
    qint64 size = 0;
    qint64 fields = 0;
    QString type;
    QString form; // 形式: picture, usage and sign, those of the groups included

    QString label() const { return name.isEmpty() ? QStringLiteral("FILLER") : name; }
};

struct CopybookData {
    std::vector<CopybookEntry> entries;
    std::vector<int> records; // the entry of each record, in source order
    // Of a record over 500 fields: the bytes and fields of the entries after its 501st field,
    // which are not kept (its entries then give 501 fields or more; it cannot be imported).
    struct Dropped {
        qint64 size = 0;
        qint64 fields = 0;
    };
    QHash<int, Dropped> dropped;
};

// Reads the tokens into entries and records, up to the end of the source or the PROCEDURE
// DIVISION. Throws qx::Error naming the line when an entry cannot be read.
CopybookData readEntries(CopybookTokens& tokens);

// Works out the bytes, field count and type of an elementary item, with the usage and SIGN
// clause in force (its own or its group's). Throws qx::Error naming the line when it has none.
void measureElementary(CopybookEntry& e, Usage usage, int sign, bool separate);

// Sets the 形式 of every elementary item under the entry, given the usage word and the sign
// clause its groups pass on.
void assignForms(CopybookData& d, int index, const QString& groupUsage, int groupSign,
                 bool groupSeparate);

// Throws qx::Error with "line N: what".
[[noreturn]] void refuse(int line, const QString& what);

// "What が 32767 文字を超えています（N 文字）。": more than a cell of the sheet holds.
QString tooLongText(const QString& what, qsizetype length);

} // namespace importer
