// The byte stream of BIFF8 records and its CONTINUE splitting.
#include "RecordWriter.h"

#include "RecordIds.h"

#include <QtEndian>

#include <cstring>
#include <stdexcept>

namespace xls {

RecordWriter::RecordWriter()
{
    m_data.reserve(1 << 20);
}

void RecordWriter::begin(std::uint16_t id)
{
    if (m_headerStart >= 0)
        throw std::logic_error("BIFF record begun inside another record");
    m_headerStart = m_data.size();
    u16(id);
    u16(0); // length, written when the body closes
    m_bodyStart = m_data.size();
}

void RecordWriter::closeBody()
{
    const qsizetype length = m_data.size() - m_bodyStart;
    if (m_headerStart < 0 || length > MaxBody)
        throw std::logic_error("BIFF record body over 8224 bytes or no record open");
    qToLittleEndian<std::uint16_t>(std::uint16_t(length), m_data.data() + m_headerStart + 2);
    m_headerStart = -1;
}

void RecordWriter::continueRecord()
{
    closeBody();
    begin(rec::Continue);
}

void RecordWriter::end()
{
    closeBody();
}

void RecordWriter::record(std::uint16_t id, const QByteArray& body)
{
    begin(id);
    const char* p = body.constData();
    qsizetype left = body.size();
    while (left > 0) {
        if (room() == 0)
            continueRecord();
        const qsizetype n = std::min<qsizetype>(left, room());
        bytes(p, n);
        p += n;
        left -= n;
    }
    end();
}

void RecordWriter::u16(std::uint16_t v)
{
    char b[2];
    qToLittleEndian(v, b);
    m_data.append(b, 2);
}

void RecordWriter::u32(std::uint32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    m_data.append(b, 4);
}

void RecordWriter::f64(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    m_data.append(b, 8);
}

void RecordWriter::chars(const QChar* p, qsizetype n, bool wide)
{
    const qsizetype at = m_data.size();
    m_data.resize(at + (wide ? 2 * n : n));
    char* out = m_data.data() + at;
    if (wide) {
        for (qsizetype i = 0; i < n; ++i)
            qToLittleEndian<std::uint16_t>(p[i].unicode(), out + 2 * i);
    } else {
        for (qsizetype i = 0; i < n; ++i)
            out[i] = char(p[i].unicode());
    }
}

void RecordWriter::continuedChars(const QChar* p, qsizetype n, bool wide)
{
    const int unit = wide ? 2 : 1;
    while (n > 0) {
        if (room() < unit) {
            continueRecord();
            u8(wide ? 1 : 0);
        }
        const qsizetype part = std::min<qsizetype>(n, room() / unit);
        chars(p, part, wide);
        p += part;
        n -= part;
    }
}

void RecordWriter::patchU32(qsizetype pos, std::uint32_t v)
{
    qToLittleEndian(v, m_data.data() + pos);
}

bool needsWideChars(const QChar* p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i].unicode() > 0xFF)
            return true;
    }
    return false;
}

} // namespace xls
