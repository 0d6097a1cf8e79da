// The byte stream of BIFF8 records: little-endian fields, record headers, and the one place where
// a record body that outgrows 8,224 bytes continues in CONTINUE records.
#pragma once

#include "BulkMemory.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace xls {

// Invariants:
//  1. Between begin() and end() exactly one record (or one record and its CONTINUE records) is
//     open; its header's length field is written by continueRecord() and end().
//  2. No record body, CONTINUE bodies included, exceeds MaxBody bytes; end() and continueRecord()
//     check it.
//  3. position() is the absolute offset in the stream of the next byte written.
//  4. A writer made with a capacity of 2 MB or more writes into a reach of address space in huge
//     pages (wb::HugePageReach), which it grows in place; a smaller one into a QByteArray.
class RecordWriter {
public:
    static constexpr int MaxBody = 8224;
    static constexpr qsizetype LargeCapacity = qsizetype(2) << 20;

    explicit RecordWriter(qsizetype capacity = 1 << 16);
    // A small writer that writes into `buffer` (grown to `capacity` if need be): with an earlier
    // writer's (releaseBuffer), its pages are in memory already.
    RecordWriter(QByteArray buffer, qsizetype capacity);
    RecordWriter(const RecordWriter&) = delete; // it holds a pointer into its own buffer
    RecordWriter& operator=(const RecordWriter&) = delete;

    qsizetype position() const { return m_size; }
    // The stream written so far.
    QByteArray data() const { return QByteArray(m_data, m_size); }
    // The same without a copy, valid until the next write.
    QByteArrayView view() const { return {m_data, m_size}; }
    QByteArray take();
    // The stream written so far and the memory that holds it, which the bytes need as long as
    // they are read; the writer is left empty. A large writer's bytes are not copied.
    struct Taken {
        std::shared_ptr<const wb::HugePageReach> storage; // none when bytes owns its data
        QByteArray bytes;
    };
    Taken takeShared();
    // A small writer's buffer, for a later writer; this one is left empty.
    QByteArray releaseBuffer()
    {
        m_data = nullptr;
        m_capacity = m_size = 0;
        return std::exchange(m_buffer, QByteArray());
    }
    // Forgets what was written, keeping the buffer.
    void clear() { m_size = 0; }
    void append(const RecordWriter& other);

    void begin(std::uint16_t id)
    {
        if (m_headerStart >= 0) [[unlikely]]
            nestedRecord();
        m_headerStart = m_size;
        char* header = grow(4);
        qToLittleEndian(id, header);
        qToLittleEndian<std::uint16_t>(0, header + 2); // the length, written when the body closes
        m_bodyStart = m_size;
    }
    // A whole record whose body is n bytes (at most MaxBody), at once, outside any open record:
    // returns where the body goes, which the caller fills with exactly n bytes.
    char* wholeRecord(std::uint16_t id, int n)
    {
        if (m_headerStart >= 0) [[unlikely]]
            nestedRecord();
        char* header = grow(4 + n);
        qToLittleEndian(id, header);
        qToLittleEndian(std::uint16_t(n), header + 2);
        return header + 4;
    }
    // Closes the body written so far and opens a CONTINUE record for the rest.
    void continueRecord();
    void end() { closeBody(); }

    // Bytes still free in the open record body.
    int room() const { return MaxBody - int(m_size - m_bodyStart); }
    // Offset of the next byte from the start of the open record, header included.
    int offsetInRecord() const { return int(m_size - m_bodyStart) + 4; }

    // A whole record; a body longer than MaxBody goes on in plain CONTINUE records.
    void record(std::uint16_t id, const QByteArray& body);
    void emptyRecord(std::uint16_t id)
    {
        begin(id);
        end();
    }

    // Fields of the open record. They never split by themselves: the caller keeps within room().
    void u8(std::uint8_t v) { *grow(1) = char(v); }
    void u16(std::uint16_t v) { qToLittleEndian(v, grow(2)); }
    void u32(std::uint32_t v) { qToLittleEndian(v, grow(4)); }
    void u16s(const std::uint16_t* v, qsizetype n)
    {
        qToLittleEndian<std::uint16_t>(v, n, grow(2 * n));
    }
    void f64(double v);
    void bytes(const char* p, qsizetype n) { std::memcpy(grow(n), p, std::size_t(n)); }
    void zeros(int n) { std::memset(grow(n), 0, std::size_t(n)); }
    // UTF-16 code units as 8-bit (all below U+0100) or as 16-bit units. A surrogate without its
    // partner among them is written as U+FFFD (see writableUnit).
    void chars(const QChar* p, qsizetype n, bool wide);
    // The characters of a string that may go on in CONTINUE records: each continuation begins
    // with the string's flag byte, and neither a 16-bit unit nor a surrogate pair is cut
    // (readers decode the characters of each record on their own).
    void continuedChars(const QChar* p, qsizetype n, bool wide);

    void patchU32(qsizetype pos, std::uint32_t v);
    // Overwrites bytes already written, from pos.
    void patch(qsizetype pos, const char* p, qsizetype n);

private:
    // n more bytes at the end of the stream; returns where they start.
    char* grow(qsizetype n)
    {
        if (m_size + n > m_capacity) [[unlikely]]
            reserveMore(n);
        char* at = m_data + m_size;
        m_size += n;
        return at;
    }
    void reserveMore(qsizetype n);
    void closeBody()
    {
        const qsizetype length = m_size - m_bodyStart;
        if (m_headerStart < 0 || length > MaxBody) [[unlikely]]
            badBody();
        qToLittleEndian<std::uint16_t>(std::uint16_t(length), m_data + m_headerStart + 2);
        m_headerStart = -1;
    }
    [[noreturn]] static void nestedRecord();
    [[noreturn]] static void badBody();

    std::shared_ptr<wb::HugePageReach> m_reach; // a large writer's storage
    QByteArray m_buffer;    // a small writer's: its size is the capacity; m_size bytes are written
    char* m_data = nullptr; // the storage's bytes, taken once each time it grows
    qsizetype m_capacity = 0;
    qsizetype m_size = 0;
    qsizetype m_headerStart = -1; // header of the open record, -1 when none is open
    qsizetype m_bodyStart = 0;
};

// Unit i of the n units at p as a file may hold it: a surrogate without its partner, which no
// reader can decode (as MID or LEFT cut from a pair, for example), becomes U+FFFD.
inline char16_t writableUnit(const QChar* p, qsizetype i, qsizetype n)
{
    const char16_t u = p[i].unicode();
    if (!QChar::isSurrogate(u)) [[likely]]
        return u;
    const bool paired = QChar::isHighSurrogate(u) ? i + 1 < n && p[i + 1].isLowSurrogate()
                                                  : i > 0 && p[i - 1].isHighSurrogate();
    return paired ? u : char16_t(0xFFFD);
}

// Whether a text needs 16-bit characters in the file (any unit above U+00FF).
bool needsWideChars(const QChar* p, qsizetype n);
inline bool needsWideChars(const QString& s)
{
    return needsWideChars(s.constData(), s.size());
}

} // namespace xls
