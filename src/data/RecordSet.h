// A set of record numbers kept as one bit a record, with a running count every 512 records, so
// that the records with a fault of a 2 GB file cost a few megabytes however many there are:
// the n-th record of the set and the place of a record in it are found at once.
#pragma once

#include <QtGlobal>

#include <vector>

namespace data {

class RecordSet {
public:
    explicit RecordSet(qint64 records = 0);

    // Adds a record, in ascending order (the set grows past `records` when needed); finish()
    // once after the last, before the set is read.
    void append(qint64 record);
    void finish();
    qint64 size() const { return m_count; }
    bool contains(qint64 record) const;
    // The record at a place (from 0) of the set, ascending.
    qint64 at(qint64 place) const;
    // The place of a record in the set, or of the first record after it when it is not there.
    qint64 placeOf(qint64 record) const;

private:
    static constexpr int WordsABlock = 8; // 512 records a running count
    std::vector<quint64> m_bits;
    std::vector<qint64> m_before; // records of the set before each block, once finished
    qint64 m_count = 0;
};

} // namespace data
