// The readers of one field's bytes, a function a kind; internal to the record decoder.
#pragma once

#include "Converter.h"
#include "RecordDecoder.h"

#include <array>

namespace rec::detail {

// Where a field's value and faults go. `text` is null when only checking.
struct Sink {
    std::string* text = nullptr;
    std::vector<FieldFault>* faults = nullptr;
    int field = 0;
    qint64 fieldOffset = 0;
    bool faulted = false;

    // The record's byte number, from 1, of a byte of the field.
    qint64 byteNumber(qint64 inField) const { return fieldOffset + inField + 1; }
    void fault(qint64 inField, QString reason, bool warning = false)
    {
        faults->push_back({field, fieldOffset + inField, warning, std::move(reason)});
        if (!warning)
            faulted = true;
    }
};

// The byte tables of zoned decimals for the data settings: 0 to 9 a digit, 10 to 19 a negative
// digit (the sign's byte), 0xFF none.
struct ZonedTables {
    std::array<quint8, 256> digit{};     // every position but the sign's
    std::array<quint8, 256> signDigit{}; // the position that carries the sign
    char plus = '+', minus = '-';        // a separate sign
};
ZonedTables zonedTables(const DataSettings& settings);

struct Readers {
    ZonedTables zoned;
    cp::Converter converter;
    bool littleEndian;
    FloatFormat floats;
    QString scratch; // the text of a text field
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

// The exact decimal text of `count` digits (ASCII) scaled by 10^-scale: -12345.67, 0.05,
// 12000; no leading zeros, and no sign on zero.
void appendDecimal(std::string& out, bool negative, const char* digits, int count, int scale);
void appendUtf8(std::string& out, QStringView text);

} // namespace rec::detail
