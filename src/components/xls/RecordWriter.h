// The byte stream of BIFF8 records: little-endian fields, record headers, and the one place where
// a record body that outgrows 8,224 bytes continues in CONTINUE records.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace xls {

// Invariants:
//  1. Between begin() and end() exactly one record (or one record and its CONTINUE records) is
//     open; its header's length field is written by continueRecord() and end().
//  2. No record body, CONTINUE bodies included, exceeds MaxBody bytes; end() and continueRecord()
//     check it.
//  3. position() is the absolute offset in the stream of the next byte written.
class RecordWriter {
public:
    static constexpr int MaxBody = 8224;

    RecordWriter();

    qsizetype position() const { return m_data.size(); }
    const QByteArray& data() const { return m_data; }
    QByteArray take() { return std::move(m_data); }

    void begin(std::uint16_t id);
    // Closes the body written so far and opens a CONTINUE record for the rest.
    void continueRecord();
    void end();

    // Bytes still free in the open record body.
    int room() const { return MaxBody - int(m_data.size() - m_bodyStart); }
    // Offset of the next byte from the start of the open record, header included.
    int offsetInRecord() const { return int(m_data.size() - m_bodyStart) + 4; }

    // A whole record; a body longer than MaxBody goes on in plain CONTINUE records.
    void record(std::uint16_t id, const QByteArray& body);
    void emptyRecord(std::uint16_t id)
    {
        begin(id);
        end();
    }

    // Fields of the open record. They never split by themselves: the caller keeps within room().
    void u8(std::uint8_t v) { m_data.append(char(v)); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void f64(double v);
    void bytes(const char* p, qsizetype n) { m_data.append(p, n); }
    void zeros(int n) { m_data.append(n, '\0'); }
    // UTF-16 code units as 8-bit (all below U+0100) or as 16-bit units.
    void chars(const QChar* p, qsizetype n, bool wide);
    // The characters of a string that may go on in CONTINUE records: each continuation begins
    // with the string's flag byte, and no 16-bit unit is cut.
    void continuedChars(const QChar* p, qsizetype n, bool wide);

    void patchU32(qsizetype pos, std::uint32_t v);

private:
    void closeBody();

    QByteArray m_data;
    qsizetype m_headerStart = -1; // header of the open record, -1 when none is open
    qsizetype m_bodyStart = 0;
};

// Whether a text needs 16-bit characters in the file (any unit above U+00FF).
bool needsWideChars(const QChar* p, qsizetype n);
inline bool needsWideChars(const QString& s)
{
    return needsWideChars(s.constData(), s.size());
}

} // namespace xls
