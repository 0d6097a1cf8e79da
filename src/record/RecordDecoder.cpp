// The record decoder: each field's bytes to the reader of its kind.
#include "RecordDecoder.h"

#include "FieldReaders.h"

#include <algorithm>

namespace rec {

using namespace detail;

// Turns a record's bytes into UTF-8 value texts and faults, field by field. The constructor works
// out one step a field, naming its reader, place and representation, so that reading a record
// decides nothing again. decode() and check() both go through read(), which takes one record's
// fields in order; checkRecords() takes one field over a whole block of records instead. These
// calls share the readers' buffers in m_tables, and checkRecords() also m_scratch, so calls on one
// decoder must not overlap.
bool DecodedRecord::hasFault() const
{
    // A record with warnings alone has no fault, since their values were read.
    return std::any_of(faults.begin(), faults.end(),
                       [](const FieldFault& f) { return !f.warning; });
}

// What reading a field takes, worked out once: its reader, bytes and representation.
enum class Reader : quint8 {
    Zoned,
    Packed,
    Binary,
    NativeBinary,
    Float,
    Edited,
    DoubleByte,
    Derived,
    Text,
    Unreadable, // a representation that disagrees with itself
};

// The representation is borrowed from the decoder's m_fields, not owned.
struct Step {
    Reader reader;
    qint64 offset;
    qint64 size;
    const repr::Representation* representation;
};

struct RecordDecoder::Tables {
    Readers readers;
    std::vector<Step> steps; // a field
};

namespace {

// Whether the readers can take the field's bytes as its representation says; a representation
// made by hand may disagree with itself.
bool readable(const repr::Representation& r)
{
    using repr::Kind;
    if (r.scale < -1000 || r.scale > 1000) // the parser's bounds; a value text stays short
        return false;
    switch (r.kind) {
    case Kind::Zoned:
        // With 5 digits and a separate sign the size must be 6, without one 5. The last test
        // refuses a field of no digits, which would be empty or a lone sign.
        return r.digits <= 31 && r.size == r.digits + (r.isSigned && r.signSeparate ? 1 : 0) &&
               r.size > (r.isSigned && r.signSeparate ? 1 : 0);
    case Kind::Packed:
        // Two digits a byte less the sign's half: 16 bytes hold 31 digits.
        return r.size >= 1 && r.size <= 16;
    case Kind::Binary:
    case Kind::NativeBinary:
        return r.size >= 1 && r.size <= 8;
    case Kind::FloatSingle:
        return r.size == 4;
    case Kind::FloatDouble:
        return r.size == 8;
    case Kind::NumericEdited:
        return r.mask.size() == r.size;
    case Kind::National:
    case Kind::Dbcs:
        // A negative even size passes here; the test of n in read() and checkRecords() stops it.
        return r.size % 2 == 0;
    default:
        return r.size >= 0;
    }
}

Reader readerOf(const repr::Representation& r)
{
    using repr::Kind;
    // This comes before the choice by kind, so that no reader is handed a size or mask it can't
    // take.
    if (!readable(r))
        return Reader::Unreadable;
    switch (r.kind) {
    case Kind::Zoned:
        return Reader::Zoned;
    case Kind::Packed:
        return Reader::Packed;
    case Kind::Binary:
        return Reader::Binary;
    case Kind::NativeBinary:
        return Reader::NativeBinary;
    case Kind::FloatSingle:
    case Kind::FloatDouble:
        return Reader::Float;
    case Kind::NumericEdited:
        return Reader::Edited;
    case Kind::National:
    case Kind::Dbcs:
        return Reader::DoubleByte;
    case Kind::TextInteger:
    case Kind::TextDecimal:
    case Kind::TextDate:
    case Kind::TextBoolean:
        return Reader::Derived;
    default:
        return Reader::Text;
    }
}

} // namespace

// The tables are built from the settings' effective values, so a setting left unset has its code
// page's default by the time a reader sees it.
RecordDecoder::RecordDecoder(std::vector<Field> fields, const DataSettings& settings)
    : m_fields(std::move(fields)), m_settings(settings),
      m_tables(std::make_unique<Tables>(
          Tables{Readers{zonedTables(settings),
                         cp::Converter(settings.effectiveCodePage()),
                         settings.effectiveByteOrder() == ByteOrder::Little,
                         settings.effectiveFloatFormat(),
                         {},
                         {},
                         {}},
                 {}}))
{
    for (const Field& f : m_fields) {
        // The furthest end, not a sum, as fields may overlap: bytes 0 to 9 and bytes 4 to 5 give
        // 10. A negative size counts as none.
        m_length = std::max(m_length, f.offset + std::max<qint64>(0, f.representation.size));
        // The step points into m_fields, so that vector must not grow or be reordered after this
        // loop.
        m_tables->steps.push_back(
            {readerOf(f.representation), f.offset, f.representation.size, &f.representation});
    }
}

// Defined here because destroying the unique_ptr needs Tables complete, which it is only in this
// file.
RecordDecoder::~RecordDecoder() = default;
// Moving the vector hands over its storage, so the steps' pointers into m_fields stay good. The
// decoder moved from has no tables left and must not read again.
RecordDecoder::RecordDecoder(RecordDecoder&&) noexcept = default;

void RecordDecoder::decode(const char* record, qint64 size, DecodedRecord& out)
{
    out.faults.clear();
    // One span a field, which read() fills by index. The text is not cleared: its old bytes are
    // room to write over, and `used` says where this record ends.
    out.values.resize(m_tables->steps.size());
    out.used = read(record, size, &out.text, &out.values, out.faults, out.separator);
}

bool RecordDecoder::check(const char* record, qint64 size, std::vector<FieldFault>& faults)
{
    faults.clear();
    // Without a text the readers only test the bytes, and without values read() keeps no spans.
    read(record, size, nullptr, nullptr, faults, 0);
    return std::none_of(faults.begin(), faults.end(),
                        [](const FieldFault& f) { return !f.warning; });
}

// Each field's reader over the records in turn, so that the same few branches are taken record
// after record; a reader that gives anything marks the record.
void RecordDecoder::checkRecords(const char* first, qint64 size, qint64 count,
                                 std::vector<quint8>& marked)
{
    // Marks of an earlier block are wiped; a negative count gives an empty vector.
    marked.assign(size_t(std::max<qint64>(count, 0)), 0);
    Readers& x = m_tables->readers;
    // The sink's field number and offset are not set here, since the faults are only counted as
    // present and then dropped.
    Sink s = Sink::into(nullptr, &m_scratch);
    for (size_t i = 0; i < m_tables->steps.size(); ++i) {
        const Step& step = m_tables->steps[i];
        const repr::Representation& r = *step.representation;
        const qint64 n = step.size;
        // Every record has the same size, so one test serves the block: a field that does not fit
        // one fits none, and each record is marked as check() would find it.
        if (step.offset < 0 || n < 0 || step.offset + n > size) {
            std::fill(marked.begin(), marked.end(), quint8(1));
            return;
        }
        const auto each = [&](auto&& readOne) {
            // With records of 100 bytes and a field at 8, record 2 is read from byte 208 of the
            // block.
            const char* b = first + step.offset;
            for (qint64 k = 0; k < count; ++k, b += size) {
                readOne(b);
                // Warnings mark the record too. Clearing at once keeps one record's faults from
                // marking the next.
                if (!m_scratch.empty()) {
                    marked[size_t(k)] = 1;
                    m_scratch.clear();
                }
            }
        };
        // The calls must match those in read(), argument for argument, or the marks would no
        // longer agree with check().
        switch (step.reader) {
        case Reader::Zoned:
            each([&](const char* b) { readZoned(b, n, r, x, s); });
            break;
        case Reader::Packed:
            each([&](const char* b) { readPacked(b, n, r, s); });
            break;
        case Reader::Binary:
            // Binary is big-endian whatever the settings say; only NativeBinary and Float follow
            // the byte order.
            each([&](const char* b) { readBinary(b, n, r, false, s); });
            break;
        case Reader::NativeBinary:
            each([&](const char* b) { readBinary(b, n, r, x.littleEndian, s); });
            break;
        case Reader::Float:
            each([&](const char* b) { readFloat(b, n, x.floats, x.littleEndian, s); });
            break;
        case Reader::Edited:
            each([&](const char* b) { readEdited(b, n, r, x, s); });
            break;
        case Reader::DoubleByte:
            each([&](const char* b) { readDoubleByte(b, n, x, s); });
            break;
        case Reader::Derived:
            each([&](const char* b) { readDerived(b, n, r, x, s); });
            break;
        case Reader::Text:
            each([&](const char* b) { readText(b, n, x, s); });
            break;
        case Reader::Unreadable:
            std::fill(marked.begin(), marked.end(), quint8(1));
            return;
        }
    }
}

size_t RecordDecoder::read(const char* record, qint64 size, std::string* text,
                           std::vector<ValueSpan>* values, std::vector<FieldFault>& faults,
                           char separator)
{
    Readers& x = m_tables->readers;
    const Step* steps = m_tables->steps.data();
    const int count = int(m_tables->steps.size());
    Sink s = Sink::into(text, &faults);
    for (int i = 0; i < count; ++i) {
        const Step& step = steps[i];
        const repr::Representation& r = *step.representation;
        s.field = i;
        s.fieldOffset = step.offset;
        // Reset for each field, or one fault would empty the values of all the fields after it.
        s.faulted = false;
        const size_t begin = s.at;
        const qint64 n = step.size;
        const char* b = record + step.offset;
        // In a record of 10 bytes, a field of 3 at offset 10 has no bytes and one at 8 is cut. An
        // empty field at offset 10 still fits.
        if (step.offset < 0 || n < 0 || step.offset + n > size) {
            s.fault(0, step.offset >= size
                           ? QStringLiteral("レコードにこの項目のバイトがありません")
                           : QStringLiteral("レコードの終わりで項目が切れています"));
        } else {
            switch (step.reader) {
            case Reader::Zoned:
                readZoned(b, n, r, x, s);
                break;
            case Reader::Packed:
                readPacked(b, n, r, s);
                break;
            case Reader::Binary:
                readBinary(b, n, r, false, s);
                break;
            case Reader::NativeBinary:
                readBinary(b, n, r, x.littleEndian, s);
                break;
            case Reader::Float:
                readFloat(b, n, x.floats, x.littleEndian, s);
                break;
            case Reader::Edited:
                readEdited(b, n, r, x, s);
                break;
            case Reader::DoubleByte:
                readDoubleByte(b, n, x, s);
                break;
            case Reader::Derived:
                readDerived(b, n, r, x, s);
                break;
            case Reader::Text:
                readText(b, n, x, s);
                break;
            case Reader::Unreadable:
                s.fault(0, QStringLiteral("この形式の項目は読めません"));
                break;
            }
        }
        // check() stops here, as it wants neither spans nor separators.
        if (!values)
            continue;
        if (s.faulted)
            s.at = begin; // a field with a fault has no value
        (*values)[size_t(i)] = {qint32(begin), qint32(s.at - begin), s.faulted};
        // Written after the rewind, so a faulty field still keeps its place in the line: "12", a
        // fault and "A" joined by commas give "12,,A," with spans at 0, 3 and 4, and 6 bytes used.
        if (separator) {
            *s.room(1) = separator;
            ++s.at;
        }
    }
    return s.at;
}

} // namespace rec
