// Every pass reads the records in blocks with pread, not through the mapping: a file shortened
// meanwhile only reads short, and the pages of a whole pass never count as the process's memory.
#include "RecordScans.h"

#include "QxError.h"
#include "SaveFile.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace data {

namespace {

constexpr qint64 BlockBytes = qint64(1) << 20;

// One record as a pass reads it.
struct PassRecord {
    qint64 row = 0;
    qint64 record = 0;
    const char* bytes = nullptr;
    qint64 held = 0; // the bytes at hand: fewer than size when the file is shorter now than
                     // when the pass began, or when a line is too long to be held whole
    qint64 size = 0; // its length in the file (a line's without its delimiter)
};

// Runs body(record) over `count` rows from `from` (going round past the end); stops when body
// returns false or on cancel. False when it stopped early. The records are read a block at a
// time: consecutive records at once, a shown record on its own.
template <typename Body>
bool eachFixedRecord(const ScanSource& source, ScanControl& control, qint64 from, qint64 count,
                     Body body)
{
    const qint64 rows = source.rows();
    const RecordGeometry& g = source.geometry;
    control.total = count;
    QByteArray block;
    qint64 blockStart = 0, blockHeld = 0; // the file's bytes the block holds
    PassRecord r;
    for (qint64 i = 0; i < count; ++i) {
        const qint64 row = (from + i) % rows;
        const qint64 record = source.recordAt(row);
        const qint64 offset = g.offset(record);
        const qint64 length = g.lengthOf(record);
        if (offset < blockStart || offset + length > blockStart + blockHeld) {
            if (control.cancel.load(std::memory_order_relaxed))
                return false;
            control.done.store(i, std::memory_order_relaxed);
            const qint64 want =
                source.shown ? length : std::max(length, BlockBytes / g.length * g.length);
            block.resize(want);
            blockStart = offset;
            blockHeld = std::max<qint64>(0, source.file->readAt(offset, block.data(), want));
        }
        r.row = row;
        r.record = record;
        r.bytes = block.constData() + (offset - blockStart);
        r.held = std::clamp<qint64>(blockStart + blockHeld - offset, 0, length);
        r.size = length;
        control.records = i + 1;
        if (!body(r))
            return false;
    }
    control.done.store(count, std::memory_order_relaxed);
    return true;
}

// The lines of a file one after another from an offset, read a block at a time past the
// mapping. A line longer than the block is held only as far as `keep` bytes (the record's),
// and its length counted on.
class LineWalker {
public:
    LineWalker(const MappedFile& file, qint64 from, qint64 keep, bool crlf)
        : m_file(file), m_keep(std::clamp<qint64>(keep, 1, BlockBytes)), m_crlf(crlf),
          m_buffer(size_t(std::max(BlockBytes, 2 * m_keep))), m_at(from)
    {
    }

    // The file's offset of the next line.
    qint64 at() const { return m_at - (m_end - m_begin); }

    // The next line; false after the last one (or where the file ends now, when it is shorter).
    bool next(PassRecord& r)
    {
        for (;;) {
            char* p = m_buffer.data() + m_begin;
            const qint64 n = m_end - m_begin;
            if (const void* lf = std::memchr(p, '\n', size_t(n))) {
                r.bytes = p;
                r.size = static_cast<const char*>(lf) - p;
                m_begin += r.size + 1;
                if (m_crlf && r.size > 0 && p[r.size - 1] == '\r')
                    --r.size;
                r.held = r.size;
                return true;
            }
            if (m_ended) { // the last line, without LF
                if (n == 0)
                    return false;
                r.bytes = p;
                r.size = r.held = n;
                m_begin = m_end;
                return true;
            }
            if (m_begin > 0) { // the line begun goes to the front, and the block fills up
                std::memmove(m_buffer.data(), p, size_t(n));
                m_begin = 0;
                m_end = n;
            }
            if (m_end == qint64(m_buffer.size()))
                return longLine(r);
            fill(m_end);
        }
    }

private:
    // Reads on into the buffer from `into`; false (and the walk ends) at the end of the file.
    qint64 fill(qint64 into)
    {
        const qint64 want = std::min(qint64(m_buffer.size()) - into, m_file.size() - m_at);
        const qint64 n = want > 0 ? m_file.readAt(m_at, m_buffer.data() + into, want) : 0;
        if (n <= 0) {
            m_ended = true;
            return 0;
        }
        m_at += n;
        m_end = into + n;
        return n;
    }

    // The buffer is one line without its end: its first m_keep bytes stay, the rest is read
    // over until its LF.
    bool longLine(PassRecord& r)
    {
        qint64 size = m_end;
        char last = m_buffer[size_t(m_end - 1)];
        r.bytes = m_buffer.data();
        r.held = m_keep;
        for (;;) {
            const qint64 n = fill(m_keep);
            char* p = m_buffer.data() + m_keep;
            if (n == 0) { // the file ends the line
                m_begin = m_end = m_keep;
                r.size = size;
                return true;
            }
            if (const void* lf = std::memchr(p, '\n', size_t(n))) {
                const qint64 in = static_cast<const char*>(lf) - p;
                size += in;
                if (m_crlf && (in > 0 ? p[in - 1] : last) == '\r')
                    --size;
                m_begin = m_keep + in + 1;
                r.size = size;
                return true;
            }
            size += n;
            last = p[n - 1];
        }
    }

    const MappedFile& m_file;
    qint64 m_keep;
    bool m_crlf;
    std::vector<char> m_buffer;
    qint64 m_begin = 0, m_end = 0; // the bytes of the buffer not yet gone through
    qint64 m_at;                   // the file's offset of the buffer's end
    bool m_ended = false;
};

// Runs body(record) over the lines of records first..last - 1 (of the shown ones only, when
// the source shows some), last -1 for the end of the file; stops when body returns false or on
// cancel. False when it stopped early. done counts bytes gone through, added to `before`.
template <typename Body>
bool eachLine(const ScanSource& source, ScanControl& control, qint64 first, qint64 last,
              qint64 before, Body body)
{
    const RecordGeometry& g = source.geometry;
    const RecordExtent start = g.extent(*source.file, first);
    if (first > 0 && !start.found)
        return true; // past the lines counted: nothing to walk
    LineWalker walker(*source.file, first > 0 ? start.offset : 0, g.length, g.crlf);
    const qint64 from = walker.at();
    PassRecord r;
    qint64 place = source.shown ? source.shown->placeOf(first) : first;
    for (qint64 record = first; last < 0 || record < last; ++record) {
        if ((record & 0xFFF) == 0) {
            if (control.cancel.load(std::memory_order_relaxed))
                return false;
            control.done.store(before + walker.at() - from, std::memory_order_relaxed);
        }
        if (!walker.next(r))
            break;
        if (source.shown && !source.shown->contains(record))
            continue;
        r.row = place++;
        r.record = record;
        ++control.records;
        if (!body(r))
            return false;
    }
    control.done.store(before + walker.at() - from, std::memory_order_relaxed);
    return !control.cancel.load(std::memory_order_relaxed);
}

// Every record of the source in order.
template <typename Body> bool eachRecord(const ScanSource& source, ScanControl& control, Body body)
{
    if (!source.geometry.delimited())
        return eachFixedRecord(source, control, 0, source.rows(), body);
    control.total = source.file->size();
    return eachLine(source, control, 0, -1, 0, body);
}

void appendCell(QByteArray& out, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') &&
        !bytes.contains('\r')) {
        out += bytes;
        return;
    }
    out += '"';
    for (char c : bytes) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

FaultCheck::FaultCheck(const std::vector<rec::Field>& fields, const rec::DataSettings& settings)
{
    m_fields.reserve(fields.size());
    for (const rec::Field& f : fields) {
        rec::Field alone = f;
        alone.offset = 0;
        m_fields.push_back(One{rec::RecordDecoder({alone}, settings),
                               f.offset,
                               f.representation.size,
                               {},
                               false,
                               false});
        m_order.push_back(m_order.size());
    }
}

bool FaultCheck::faulty(const char* record, qint64 held)
{
    for (size_t i = 0; i < m_order.size(); ++i) {
        One& f = m_fields[m_order[i]];
        bool bad = f.offset < 0 || f.size < 0 || f.offset + f.size > held;
        if (!bad) {
            const char* bytes = record + f.offset;
            if (f.checked && f.last.size() == size_t(f.size) &&
                std::memcmp(f.last.data(), bytes, f.last.size()) == 0) {
                bad = f.lastFaulty;
            } else {
                bad = !f.decoder.check(bytes, f.size, m_faults);
                f.last.assign(bytes, size_t(f.size));
                f.lastFaulty = bad;
                f.checked = true;
            }
        }
        if (bad) {
            std::rotate(m_order.begin(), m_order.begin() + qsizetype(i),
                        m_order.begin() + qsizetype(i) + 1);
            return true;
        }
    }
    return false;
}

RecordSet faultyRecords(const ScanSource& source, ScanControl& control)
{
    const RecordGeometry& g = source.geometry;
    RecordSet found(g.delimited() ? 0 : g.count);
    FaultCheck check(source.fields, source.settings);
    eachRecord(source, control, [&](const PassRecord& r) {
        if (r.held < r.size || (g.delimited() && r.size != g.length) ||
            check.faulty(r.bytes, r.held))
            found.append(r.record);
        return true;
    });
    found.finish();
    return found;
}

qint64 findRow(const ScanSource& source, const QString& text, int field, qint64 from,
               ScanControl& control)
{
    const qint64 rows = source.rows();
    if (rows == 0 || text.isEmpty())
        return -1;
    const std::string needle = text.toStdString();
    rec::RecordDecoder decoder(source.fields, source.settings);
    rec::DecodedRecord decoded;
    qint64 hit = -1;
    const auto holds = [&](const PassRecord& r) {
        decoder.decode(r.bytes, r.held, decoded);
        const size_t first = field < 0 ? 0 : size_t(field);
        const size_t last = field < 0 ? source.fields.size() : first + 1;
        for (size_t f = first; f < last && f < source.fields.size(); ++f)
            if (decoded.value(f).find(needle) != std::string_view::npos) {
                hit = r.row;
                return false;
            }
        return true;
    };
    from = std::clamp<qint64>(from, 0, rows - 1);
    if (!source.geometry.delimited()) {
        eachFixedRecord(source, control, from, rows, holds);
    } else { // from the record on to the end of the file, then from the first
        const qint64 record = source.recordAt(from);
        control.total = source.file->size();
        if (eachLine(source, control, record, -1, 0, holds) && hit < 0)
            eachLine(source, control, 0, record, control.done.load(), holds);
    }
    return control.cancel ? -1 : hit;
}

bool exportCsv(const ScanSource& source, const QStringList& heads, const QString& path,
               ScanControl& control, QString* error)
{
    error->clear();
    try {
        savefile::SaveFile file(path);
        QByteArray out("\xEF\xBB\xBF");
        for (const QString& head : heads) {
            appendCell(out, head);
            out += ',';
        }
        out += "不正\r\n";
        rec::RecordDecoder decoder(source.fields, source.settings);
        rec::DecodedRecord decoded;
        QString faults;
        const RecordGeometry& g = source.geometry;
        const bool whole = eachRecord(source, control, [&](const PassRecord& r) {
            decoder.decode(r.bytes, r.held, decoded);
            for (size_t f = 0; f < source.fields.size(); ++f) {
                const std::string_view v = decoded.value(f);
                appendCell(out, QString::fromUtf8(v.data(), qsizetype(v.size())));
                out += ',';
            }
            faults = g.lengthFault(r.size);
            if (faults.isEmpty() && r.held < r.size)
                faults = QStringLiteral("ファイルが途中で短くなりました");
            for (const rec::FieldFault& fault : decoded.faults) {
                if (fault.warning)
                    continue;
                if (!faults.isEmpty())
                    faults += QStringLiteral("; ");
                faults +=
                    source.fields[size_t(fault.field)].name + QStringLiteral(": ") + fault.reason;
            }
            appendCell(out, faults);
            out += "\r\n";
            if (out.size() >= (1 << 20)) {
                file.write(out);
                out.clear();
            }
            return true;
        });
        if (!whole)
            return false; // the file is discarded: an earlier one is as it was
        file.write(out);
        file.commit();
        return true;
    } catch (const qx::Error& e) {
        *error = e.description();
    } catch (const std::bad_alloc&) {
        *error = QStringLiteral("メモリが足りません。");
    }
    return false;
}

} // namespace data
