// Splitting a data file into records.
#include "RecordSplitter.h"

#include <algorithm>
#include <cstring>

namespace rec {

// Cuts a buffer into records by length or at line feeds. Spans point into the caller's bytes,
// which must outlive them. next() moves through the data, while the whole-record count and
// leftover come from the sizes alone, wherever next() has got to.
qint64 recordLength(qint64 fieldsLength, std::optional<qint64> recordSize)
{
    return recordSize && *recordSize > fieldsLength ? *recordSize : fieldsLength;
}

RecordSplitter::RecordSplitter(const char* data, qint64 size, qint64 recordLength,
                               repr::RecordSeparator separator)
    : m_data(data), m_size(std::max<qint64>(0, size)), m_length(std::max<qint64>(0, recordLength)),
      m_separator(separator)
{
}

bool RecordSplitter::next(RecordSpan& r)
{
    if (m_at >= m_size)
        return false;
    r.offset = m_at;
    r.bytes = m_data + m_at;
    r.number = ++m_number;
    if (m_separator == repr::RecordSeparator::None) {
        // A layout of no bytes still moves on, one byte a record, so that reading ends.
        r.size = std::min(std::max<qint64>(m_length, 1), m_size - m_at);
        m_at += r.size;
    } else {
        const void* lf = std::memchr(r.bytes, '\n', size_t(m_size - m_at));
        const qint64 end = lf ? static_cast<const char*>(lf) - m_data : m_size;
        r.size = end - m_at;
        // The CR goes only before an LF that was found: "AB\r\nC\r" gives "AB", then "C\r" with
        // its CR kept.
        if (m_separator == repr::RecordSeparator::CrLf && lf && r.size > 0 &&
            r.bytes[r.size - 1] == '\r')
            --r.size;
        // Data ending in LF gives no empty record after it, as m_at is then m_size.
        m_at = lf ? end + 1 : m_size;
    }
    r.lengthDiffers = r.size != m_length;
    return true;
}

qint64 RecordSplitter::wholeRecords() const
{
    return m_length > 0 ? m_size / m_length : 0;
}

qint64 RecordSplitter::leftover() const
{
    // 250 bytes in records of 100 leave 50. The length test also prevents a division by zero.
    return m_separator == repr::RecordSeparator::None && m_length > 0 ? m_size % m_length : 0;
}

QString RecordSplitter::lengthText(const RecordSpan& r) const
{
    return QStringLiteral("レコード %1 の長さは %2 バイトです（レコードは %3 バイト）")
        .arg(r.number)
        .arg(r.size)
        .arg(m_length);
}

QString RecordSplitter::leftoverText() const
{
    if (leftover() == 0)
        return {};
    return QStringLiteral(
               "ファイルの終わりの %1 バイトはレコード（%2 バイト）の途中で終わっています")
        .arg(leftover())
        .arg(m_length);
}

} // namespace rec
