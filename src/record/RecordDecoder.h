// Reading one record's bytes through the fields of a layout: every field gives a value text or
// a fault with its reason and byte, and no input crashes it or is silently replaced.
#pragma once

#include "DataSettings.h"
#include "Representation.h"

#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rec {

// The decoder reads the data settings as the layout keeps them: a setting left unset takes what
// the code page's machines write (DataSettings::effectiveByteOrder and the others).
using repr::ByteOrder;
using repr::DataSettings;
using repr::FloatFormat;
using repr::ZonedSigns;

struct Field {
    QString name;                        // フィールドID, for messages
    qint64 offset;                       // the field's first byte in the record, from 0
    repr::Representation representation; // its size is the field's bytes
};

struct FieldFault {
    int field = 0;
    qint64 offset = 0;    // the byte of the record the fault concerns, from 0
    bool warning = false; // the value was read (digits over the picture, a control character)
    QString reason; // Japanese; bytes numbered from 1: 「変換できないバイト 0x3F（バイト 17）」
};

struct ValueSpan {
    qint32 begin = 0;
    qint32 length = 0;
    bool fault = false; // the field has a fault: its value is empty
};

// One record's values, reused from record to record so that reading allocates nothing once
// the buffers have grown: the value texts one after another in UTF-8 in the first `used` bytes
// of `text` (the rest is room for the next record), a span a field, the faults of the record in
// field order. With a `separator`, that byte follows each value in the text (outside its span),
// so that a line of the values joined by it is the text's first `used` bytes.
struct DecodedRecord {
    std::string text;
    size_t used = 0;
    std::vector<ValueSpan> values;
    std::vector<FieldFault> faults;
    char separator = 0; // none

    std::string_view value(size_t field) const
    {
        return std::string_view(text).substr(size_t(values[field].begin),
                                             size_t(values[field].length));
    }
    std::string_view line() const { return std::string_view(text).substr(0, used); }
    bool hasFault() const;
};

class RecordDecoder {
public:
    RecordDecoder(std::vector<Field> fields, const DataSettings& settings);
    ~RecordDecoder();
    RecordDecoder(RecordDecoder&&) noexcept;

    const std::vector<Field>& fields() const { return m_fields; }
    const DataSettings& settings() const { return m_settings; }
    // The end of the field that ends last.
    qint64 fieldsLength() const { return m_length; }

    // Reads one record of `size` bytes; a field the record does not hold whole is a fault.
    void decode(const char* record, qint64 size, DecodedRecord& out);
    // The faults and warnings alone; true when no fault (warnings aside).
    bool check(const char* record, qint64 size, std::vector<FieldFault>& faults);
    // Checks `count` whole records of `size` bytes each, one after another from `first`, a
    // field at a time: `marked[k]` is 1 where record k has a fault or a warning, which check()
    // then gives, and 0 where check() would give none.
    void checkRecords(const char* first, qint64 size, qint64 count, std::vector<quint8>& marked);

private:
    struct Tables;
    // The values' bytes end at the returned place in `text`.
    size_t read(const char* record, qint64 size, std::string* text, std::vector<ValueSpan>* values,
                std::vector<FieldFault>& faults, char separator);

    std::vector<Field> m_fields;
    DataSettings m_settings;
    qint64 m_length = 0;
    std::unique_ptr<Tables> m_tables;
    std::vector<FieldFault> m_scratch; // checkRecords()' faults, looked at and dropped
};

} // namespace rec
