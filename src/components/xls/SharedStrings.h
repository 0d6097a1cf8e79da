// The shared string table (SST) that text cells refer to, and its SST and EXTSST records.
#pragma once

#include "RecordWriter.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

namespace xls {

class SharedStrings {
public:
    // The index of a text in the table, adding it on first use; every call counts one use.
    std::uint32_t add(const QString& text);

    std::uint32_t totalCount() const { return m_total; }
    std::uint32_t uniqueCount() const { return std::uint32_t(m_strings.size()); }
    const std::vector<QString>& strings() const { return m_strings; }

private:
    QHash<QString, std::uint32_t> m_index;
    std::vector<QString> m_strings;
    std::uint32_t m_total = 0;
};

// Where the first string of one EXTSST bucket starts.
struct SstBucket {
    std::uint32_t streamPosition; // absolute, of the string's first header byte
    std::uint16_t recordOffset;   // from the start of its SST or CONTINUE record, header included
};

// Strings per EXTSST bucket: at least 8, and no more than 128 buckets.
int stringsPerBucket(std::uint32_t uniqueCount);

// SST with its CONTINUE records. A string's header never stands apart from its first character,
// no 16-bit character is cut, and every CONTINUE that goes on inside a string begins with the
// string's flag byte.
std::vector<SstBucket> writeSst(RecordWriter& w, const SharedStrings& strings, int perBucket);
void writeExtSst(RecordWriter& w, int perBucket, const std::vector<SstBucket>& buckets);

} // namespace xls
