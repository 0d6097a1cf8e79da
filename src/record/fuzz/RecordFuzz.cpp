// Fuzzes the 形式 parser and the record decoder with random layouts and random bytes. The
// input is: a byte choosing the code page, a byte of settings, the 形式 texts of the fields one
// a line (an empty line derives the field from a type and a size of the next two bytes), a NUL,
// then the record's bytes. Every text is parsed or refused; every field gives a value or a
// fault, values lie within the output, and a field with a fault has no value.
#include "DerivedRepresentation.h"
#include "RecordDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

const char16_t* const kTypes[] = {u"Text", u"Integer", u"Long", u"Single", u"Double",
                                  u"Date", u"Boolen",  u"Memo", u"Variant"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    repr::DataSettings settings;
    settings.codePage = cp::codePages()[data[0] % cp::codePages().size()].page;
    const std::uint8_t flags = data[1];
    if (flags & 1)
        settings.byteOrder = flags & 2 ? repr::ByteOrder::Big : repr::ByteOrder::Little;
    if (flags & 4)
        settings.floatFormat = flags & 8 ? repr::FloatFormat::IbmHex : repr::FloatFormat::Ieee;
    if (flags & 16)
        settings.zonedSigns = flags & 32 ? repr::ZonedSigns::Ebcdic : repr::ZonedSigns::Ascii;
    const char* p = reinterpret_cast<const char*>(data) + 2;
    const char* end = reinterpret_cast<const char*>(data) + size;
    const char* nul = static_cast<const char*>(std::memchr(p, 0, size_t(end - p)));
    const char* layoutEnd = nul ? nul : end;
    std::vector<rec::Field> fields;
    qint64 offset = 0;
    while (p < layoutEnd && fields.size() < 64) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(layoutEnd - p)));
        const char* lineEnd = eol ? eol : layoutEnd;
        const QString text = QString::fromUtf8(p, lineEnd - p);
        p = eol ? eol + 1 : layoutEnd;
        repr::Representation r;
        if (text.isEmpty()) {
            const std::uint8_t t = p < layoutEnd ? std::uint8_t(*p++) : 0;
            const std::uint8_t n = p < layoutEnd ? std::uint8_t(*p++) : 1;
            r = repr::derive(QStringView(kTypes[t % 9]), n % 40);
        } else {
            const repr::ParseResult parsed = repr::parse(text);
            require(parsed.ok == parsed.reason.isEmpty());
            require(parsed.position >= 0 && parsed.position <= text.size());
            if (!parsed.ok)
                continue;
            r = parsed.value;
            require(r.size >= 0 && r.size <= 99999);
            require(repr::parse(r.normalised()).value.size == r.size); // reads back
        }
        fields.push_back({QString(), offset, r});
        offset += r.size;
    }
    const char* record = nul ? nul + 1 : end;
    const qint64 recordSize = end - record;
    rec::RecordDecoder decoder(fields, settings);
    rec::DecodedRecord out;
    decoder.decode(record, recordSize, out);
    require(out.values.size() == fields.size());
    for (const rec::ValueSpan& v : out.values) {
        require(v.begin >= 0 && v.length >= 0 && size_t(v.begin + v.length) <= out.text.size());
        require(!v.fault || v.length == 0);
    }
    for (const rec::FieldFault& f : out.faults) {
        require(f.field >= 0 && size_t(f.field) < fields.size());
        require(!f.reason.isEmpty());
        require(f.warning || out.values[size_t(f.field)].fault);
    }
    std::vector<rec::FieldFault> faults;
    require(decoder.check(record, recordSize, faults) == !out.hasFault());
    require(faults.size() == out.faults.size());
    // With a separator the same values, each followed by it, make the line.
    rec::DecodedRecord joined;
    joined.separator = ',';
    decoder.decode(record, recordSize, joined);
    std::string line;
    for (size_t i = 0; i < out.values.size(); ++i) {
        require(joined.value(i) == out.value(i));
        line.append(out.value(i)).append(1, ',');
    }
    require(joined.line() == line);
    // A block check of the record marks it exactly when check() gives something.
    std::vector<quint8> marked;
    if (recordSize > 0) {
        decoder.checkRecords(record, recordSize, 1, marked);
        require(marked.size() == 1 && marked[0] == (faults.empty() ? 0 : 1));
    }
    return 0;
}
