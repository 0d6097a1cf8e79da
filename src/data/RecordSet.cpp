// Rank and select over the bits of a record set.
#include "RecordSet.h"

#include <algorithm>
#include <bit>

namespace data {

// Keeps one bit a record and, for every 512 records, a count of those set before them, so that a
// place or a record is found from one count and at most eight words. append() sets bits and
// finish() then builds the counts; placeOf() and at() read both, so they hold only after finish().
RecordSet::RecordSet(qint64 records) : m_bits(size_t((records + 63) / 64))
{
    m_before.assign(m_bits.size() / WordsABlock + 1, 0);
}

void RecordSet::append(qint64 record)
{
    if (record < 0)
        return;
    const size_t word = size_t(record / 64);
    if (word >= m_bits.size()) // a set of lines grows as they are found
        m_bits.resize(std::max(word + 1, m_bits.size() * 2));
    // Each record is to come once: a repeat sets no new bit but still raises m_count, and at()
    // relies on the two agreeing.
    m_bits[word] |= quint64(1) << (record % 64);
    ++m_count;
}

void RecordSet::finish()
{
    // There is one count more than full blocks, so placeOf() finds an entry even for a record past
    // the last word.
    m_before.assign(m_bits.size() / WordsABlock + 1, 0);
    qint64 count = 0;
    for (size_t b = 0; b < m_before.size(); ++b) {
        m_before[b] = count;
        for (size_t w = b * WordsABlock; w < std::min(m_bits.size(), (b + 1) * WordsABlock); ++w)
            count += std::popcount(m_bits[w]);
    }
}

bool RecordSet::contains(qint64 record) const
{
    const size_t word = size_t(record / 64);
    return record >= 0 && word < m_bits.size() && (m_bits[word] >> (record % 64)) & 1;
}

qint64 RecordSet::placeOf(qint64 record) const
{
    if (record <= 0)
        return 0;
    const size_t word = std::min(size_t(record / 64), m_bits.size());
    const size_t block = word / WordsABlock;
    qint64 place = m_before[std::min(block, m_before.size() - 1)];
    for (size_t w = block * WordsABlock; w < word; ++w)
        place += std::popcount(m_bits[w]);
    // Counts the bits below the record's own: record 130 is bit 2 of word 2, so the mask 3 keeps
    // records 128 and 129.
    if (word < m_bits.size())
        place += std::popcount(m_bits[word] & ((quint64(1) << (record % 64)) - 1));
    return place;
}

qint64 RecordSet::at(qint64 place) const
{
    if (place < 0 || place >= m_count)
        return -1;
    // The last block with fewer records before it than place + 1.
    const auto it = std::upper_bound(m_before.begin(), m_before.end(), place);
    // With counts 0, 3, 3, 9 and place 5, the block is number 2 and 2 records are left to pass; of
    // equal counts the last is taken, which skips empty blocks.
    size_t w = size_t(it - m_before.begin() - 1) * WordsABlock;
    qint64 left = place - *(it - 1);
    for (;; ++w) {
        quint64 bits = m_bits[w];
        const int n = std::popcount(bits);
        if (left < n) {
            for (; left > 0; --left)
                bits &= bits - 1; // drop the lowest bit
            return qint64(w) * 64 + std::countr_zero(bits);
        }
        left -= n;
    }
}

} // namespace data
