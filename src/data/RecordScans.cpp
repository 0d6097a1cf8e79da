// Every pass reads the records in blocks with pread, not through the mapping: a file shortened
// meanwhile only reads short, and the pages of a whole pass never count as the process's memory.
#include "RecordScans.h"

#include "QxError.h"
#include "SaveFile.h"

#include <new>

namespace data {

namespace {

constexpr qint64 BlockBytes = qint64(1) << 20;

// Runs body(row, bytes, held, length) over `count` rows from `from` (going round past the
// end); stops when body returns false or on cancel. False when it stopped early. The records
// are read a block at a time: consecutive records at once, a shown record on its own.
template <typename Body>
bool eachRecord(const ScanSource& source, ScanControl& control, qint64 from, qint64 count,
                Body body)
{
    const qint64 rows = source.rows();
    const RecordGeometry& g = source.geometry;
    control.total = count;
    QByteArray block;
    qint64 blockStart = 0, blockHeld = 0; // the file's bytes the block holds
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
        const qint64 held = std::clamp<qint64>(blockStart + blockHeld - offset, 0, length);
        if (!body(row, block.constData() + (offset - blockStart), held, length))
            return false;
    }
    control.done.store(count, std::memory_order_relaxed);
    return true;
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

RecordSet faultyRecords(const ScanSource& source, ScanControl& control)
{
    RecordSet found(source.geometry.count);
    rec::RecordDecoder decoder(source.fields, source.settings);
    std::vector<rec::FieldFault> faults;
    eachRecord(source, control, 0, source.rows(),
               [&](qint64 row, const char* bytes, qint64 held, qint64 length) {
                   if (held < length || !decoder.check(bytes, held, faults))
                       found.append(source.recordAt(row));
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
    eachRecord(source, control, std::clamp<qint64>(from, 0, rows - 1), rows,
               [&](qint64 row, const char* bytes, qint64 held, qint64) {
                   decoder.decode(bytes, held, decoded);
                   const size_t first = field < 0 ? 0 : size_t(field);
                   const size_t last = field < 0 ? source.fields.size() : first + 1;
                   for (size_t f = first; f < last && f < source.fields.size(); ++f)
                       if (decoded.value(f).find(needle) != std::string_view::npos) {
                           hit = row;
                           return false;
                       }
                   return true;
               });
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
        const bool whole =
            eachRecord(source, control, 0, source.rows(),
                       [&](qint64, const char* bytes, qint64 held, qint64 length) {
                           decoder.decode(bytes, held, decoded);
                           for (size_t f = 0; f < source.fields.size(); ++f) {
                               const std::string_view v = decoded.value(f);
                               appendCell(out, QString::fromUtf8(v.data(), qsizetype(v.size())));
                               out += ',';
                           }
                           faults.clear();
                           if (held < length)
                               faults = QStringLiteral("ファイルが途中で短くなりました");
                           for (const rec::FieldFault& fault : decoded.faults) {
                               if (fault.warning)
                                   continue;
                               if (!faults.isEmpty())
                                   faults += QStringLiteral("; ");
                               faults += source.fields[size_t(fault.field)].name +
                                         QStringLiteral(": ") + fault.reason;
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
