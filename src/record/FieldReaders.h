// The readers of one field's bytes, a function a kind; internal to the record decoder.
#pragma once

#include "Converter.h"
#include "RecordDecoder.h"

#include <algorithm>
#include <array>

namespace rec::detail {

// Where a record's values and faults go. `text` is null when only checking; the values are
// written at `at`, the room for each asked first, so that the text grows only on the first
// records and a value is written in place.
struct Sink {
    std::string* text = nullptr;
    std::vector<FieldFault>* faults = nullptr;
    size_t at = 0;        // the end of what is written
    char* data = nullptr; // text's bytes and their number, kept at hand
    size_t capacity = 0;
    int field = 0;
    qint64 fieldOffset = 0;
    bool faulted = false;

    // Values written into `text` from its start (null: checking alone), faults into `faults`.
    static Sink into(std::string* text, std::vector<FieldFault>* faults)
    {
        Sink s;
        s.text = text;
        s.faults = faults;
        if (text) {
            s.data = text->data();
            s.capacity = text->size();
        }
        return s;
    }

    // The record's byte number, from 1, of a byte of the field.
    qint64 byteNumber(qint64 inField) const { return fieldOffset + inField + 1; }
    void fault(qint64 inField, QString reason, bool warning = false)
    {
        faults->push_back({field, fieldOffset + inField, warning, std::move(reason)});
        if (!warning)
            faulted = true;
    }
    // Room for `n` bytes at `at`; wrote() says where the bytes written there end.
    char* room(size_t n)
    {
        if (capacity < at + n) [[unlikely]]
            grow(n);
        return data + at;
    }
    void grow(size_t n);
    void wrote(const char* end) { at = size_t(end - data); }
    // The exact decimal text of `count` digits (ASCII) scaled by 10^-scale: -12345.67, 0.05,
    // 12000; no leading zeros, and no sign on zero.
    void decimal(bool negative, const char* digits, int count, int scale);
    void utf8(QStringView value);
};

// The byte tables of zoned decimals for the data settings: 0 to 9 a digit, 10 to 19 a negative
// digit (the sign's byte), 0xFF none.
struct ZonedTables {
    std::array<quint8, 256> digit{};     // every position but the sign's
    std::array<quint8, 256> signDigit{}; // the position that carries the sign
    char plus = '+', minus = '-';        // a separate sign
    quint8 zone = 0xF0;                  // the digits' zone: digit d is zone + d
};
ZonedTables zonedTables(const DataSettings& settings);

struct Readers {
    ZonedTables zoned;
    cp::Converter converter;
    bool littleEndian;
    FloatFormat floats;
    QString scratch;   // the text of a text field
    std::string bytes; // the same in UTF-8, of a field read as a number or date
    std::vector<cp::Problem> problems;
};

void readZoned(const char* b, qint64 n, const repr::Representation& r, Readers& x, Sink& s);
void readPacked(const char* b, qint64 n, const repr::Representation& r, Sink& s);
void readBinary(const char* b, qint64 n, const repr::Representation& r, bool littleEndian, Sink& s);
void readFloat(const char* b, qint64 n, FloatFormat format, bool littleEndian, Sink& s);
void readEdited(const char* b, qint64 n, const repr::Representation& r, Readers& x, Sink& s);
void readText(const char* b, qint64 n, Readers& x, Sink& s);
void readDoubleByte(const char* b, qint64 n, Readers& x, Sink& s);
void readDerived(const char* b, qint64 n, const repr::Representation& r, Readers& x, Sink& s);

} // namespace rec::detail
