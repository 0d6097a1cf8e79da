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
// the buffers have grown: the value texts one after another in UTF-8, a span a field, the
// faults of the record in field order.
struct DecodedRecord {
    std::string text;
    std::vector<ValueSpan> values;
    std::vector<FieldFault> faults;

    std::string_view value(size_t field) const
    {
        return std::string_view(text).substr(size_t(values[field].begin),
                                             size_t(values[field].length));
    }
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

private:
    struct Tables;
    void read(const char* record, qint64 size, std::string* text, std::vector<ValueSpan>* values,
              std::vector<FieldFault>& faults);

    std::vector<Field> m_fields;
    DataSettings m_settings;
    qint64 m_length = 0;
    std::unique_ptr<Tables> m_tables;
};

} // namespace rec
