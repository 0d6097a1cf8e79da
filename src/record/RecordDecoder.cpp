// The record decoder: each field's bytes to the reader of its kind.
#include "RecordDecoder.h"

#include "FieldReaders.h"

#include <algorithm>

namespace rec {

using namespace detail;

bool DecodedRecord::hasFault() const
{
    return std::any_of(faults.begin(), faults.end(),
                       [](const FieldFault& f) { return !f.warning; });
}

struct RecordDecoder::Tables {
    Readers readers;
    std::vector<bool> readable; // a field, whether its representation agrees with itself
};

namespace {

// Whether the readers can take the field's bytes as its representation says; a representation
// made by hand may disagree with itself.
bool readable(const repr::Representation& r)
{
    using repr::Kind;
    switch (r.kind) {
    case Kind::Zoned:
        return r.digits <= 31 && r.size == r.digits + (r.isSigned && r.signSeparate ? 1 : 0) &&
               r.size > (r.isSigned && r.signSeparate ? 1 : 0);
    case Kind::Packed:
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
        return r.size % 2 == 0;
    default:
        return r.size >= 0;
    }
}

} // namespace

RecordDecoder::RecordDecoder(std::vector<Field> fields, const DataSettings& settings)
    : m_fields(std::move(fields)), m_settings(settings),
      m_tables(std::make_unique<Tables>(Tables{Readers{zonedTables(settings),
                                                       cp::Converter(settings.codePage),
                                                       settings.byteOrder() == ByteOrder::Little,
                                                       settings.floats(),
                                                       {},
                                                       {},
                                                       {}},
                                               {}}))
{
    for (const Field& f : m_fields) {
        m_length = std::max(m_length, f.offset + std::max<qint64>(0, f.representation.size));
        m_tables->readable.push_back(readable(f.representation));
    }
}

RecordDecoder::~RecordDecoder() = default;
RecordDecoder::RecordDecoder(RecordDecoder&&) noexcept = default;

void RecordDecoder::decode(const char* record, qint64 size, DecodedRecord& out)
{
    out.text.clear();
    out.values.clear();
    out.faults.clear();
    read(record, size, &out.text, &out.values, out.faults);
}

bool RecordDecoder::check(const char* record, qint64 size, std::vector<FieldFault>& faults)
{
    faults.clear();
    read(record, size, nullptr, nullptr, faults);
    return std::none_of(faults.begin(), faults.end(),
                        [](const FieldFault& f) { return !f.warning; });
}

void RecordDecoder::read(const char* record, qint64 size, std::string* text,
                         std::vector<ValueSpan>* values, std::vector<FieldFault>& faults)
{
    using repr::Kind;
    Readers& x = m_tables->readers;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const Field& f = m_fields[i];
        const repr::Representation& r = f.representation;
        Sink s{text, &faults, int(i), f.offset, false};
        const size_t begin = text ? text->size() : 0;
        const qint64 n = r.size;
        const char* b = record + f.offset;
        if (f.offset < 0 || n < 0 || f.offset + n > size) {
            s.fault(0, f.offset >= size ? QStringLiteral("レコードにこの項目のバイトがありません")
                                        : QStringLiteral("レコードの終わりで項目が切れています"));
        } else if (!m_tables->readable[i]) {
            s.fault(0, QStringLiteral("この形式の項目は読めません"));
        } else {
            switch (r.kind) {
            case Kind::Zoned:
                readZoned(b, n, r, x, s);
                break;
            case Kind::Packed:
                readPacked(b, n, r, s);
                break;
            case Kind::Binary:
                readBinary(b, n, r, false, s);
                break;
            case Kind::NativeBinary:
                readBinary(b, n, r, x.littleEndian, s);
                break;
            case Kind::FloatSingle:
            case Kind::FloatDouble:
                readFloat(b, n, x.floats, x.littleEndian, s);
                break;
            case Kind::NumericEdited:
                readEdited(b, n, r, x, s);
                break;
            case Kind::National:
            case Kind::Dbcs:
                readDoubleByte(b, n, x, s);
                break;
            case Kind::TextInteger:
            case Kind::TextDecimal:
            case Kind::TextDate:
            case Kind::TextBoolean:
                readDerived(b, n, r, x, s);
                break;
            default:
                readText(b, n, x, s);
                break;
            }
        }
        if (!values)
            continue;
        if (s.faulted)
            text->resize(begin); // a field with a fault has no value
        values->push_back({qint32(begin), qint32(text->size() - begin), s.faulted});
    }
}

} // namespace rec
