// The byte stream of BIFF8 records and its CONTINUE splitting.
#include "RecordWriter.h"

#include "RecordIds.h"

#include <stdexcept>

namespace xls {

RecordWriter::RecordWriter(qsizetype capacity)
{
    if (capacity >= LargeCapacity) {
        m_reach = std::make_shared<wb::HugePageReach>(std::size_t(capacity));
        m_data = m_reach->data();
        m_capacity = qsizetype(m_reach->size());
        return;
    }
    m_buffer.resize(std::max<qsizetype>(capacity, 64));
    m_data = m_buffer.data();
    m_capacity = m_buffer.size();
}

RecordWriter::RecordWriter(QByteArray buffer, qsizetype capacity) : m_buffer(std::move(buffer))
{
    if (m_buffer.size() < capacity)
        m_buffer.resize(std::max<qsizetype>(capacity, 64));
    m_data = m_buffer.data();
    m_capacity = m_buffer.size();
}

void RecordWriter::reserveMore(qsizetype n)
{
    // Growing by half again keeps appends amortised; the data pointer is only taken after
    // growing.
    const qsizetype wanted = std::max(m_size + n, m_capacity + m_capacity / 2);
    if (m_reach) {
        auto larger = std::make_shared<wb::HugePageReach>(std::size_t(wanted));
        std::memcpy(larger->data(), m_data, std::size_t(m_size));
        m_reach = std::move(larger);
        m_data = m_reach->data();
        m_capacity = qsizetype(m_reach->size());
        return;
    }
    m_buffer.resize(wanted);
    m_data = m_buffer.data();
    m_capacity = m_buffer.size();
}

QByteArray RecordWriter::take()
{
    Taken taken = takeShared();
    if (taken.storage)
        taken.bytes.detach(); // a copy of its own, since the storage goes with this call
    return taken.bytes;
}

RecordWriter::Taken RecordWriter::takeShared()
{
    Taken taken;
    if (m_reach) {
        taken.bytes = QByteArray::fromRawData(m_data, m_size);
        taken.storage = std::move(m_reach);
    } else {
        m_buffer.truncate(m_size);
        taken.bytes = std::move(m_buffer);
    }
    m_buffer = QByteArray();
    m_size = 0;
    m_data = nullptr;
    m_capacity = 0;
    return taken;
}

void RecordWriter::append(const RecordWriter& other)
{
    bytes(other.m_data, other.m_size);
}

void RecordWriter::nestedRecord()
{
    throw std::logic_error("BIFF record begun inside another record");
}

void RecordWriter::badBody()
{
    throw std::logic_error("BIFF record body over 8224 bytes or no record open");
}

void RecordWriter::continueRecord()
{
    closeBody();
    begin(rec::Continue);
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

void RecordWriter::f64(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    qToLittleEndian(bits, grow(8));
}

void RecordWriter::chars(const QChar* p, qsizetype n, bool wide)
{
    char* out = grow(wide ? 2 * n : n);
    if (wide) {
        for (qsizetype i = 0; i < n; ++i)
            qToLittleEndian<std::uint16_t>(writableUnit(p, i, n), out + 2 * i);
    } else {
        for (qsizetype i = 0; i < n; ++i)
            out[i] = char(p[i].unicode());
    }
}

void RecordWriter::continuedChars(const QChar* p, qsizetype n, bool wide)
{
    const int unit = wide ? 2 : 1;
    while (n > 0) {
        qsizetype part = std::min<qsizetype>(n, room() / unit);
        if (wide && part > 0 && part < n && p[part - 1].isHighSurrogate() &&
            p[part].isLowSurrogate())
            --part; // the pair goes on in the next record
        if (part == 0) {
            continueRecord();
            u8(wide ? 1 : 0);
            continue;
        }
        chars(p, part, wide);
        p += part;
        n -= part;
    }
}

void RecordWriter::patchU32(qsizetype pos, std::uint32_t v)
{
    qToLittleEndian(v, m_data + pos);
}

void RecordWriter::patch(qsizetype pos, const char* p, qsizetype n)
{
    std::memcpy(m_data + pos, p, std::size_t(n));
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
