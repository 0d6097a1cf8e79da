// The representation of a field: how its bytes are written (a COBOL picture and usage, or a
// form of a fixed-width text file derived from タイプ and サイズ), and the one parser of the
// 形式 text that the grid, the import, the copybook export and the data decoder share.
#pragma once

#include <QString>

namespace repr {

// The largest field a layout holds, in bytes: a picture of more is refused, and the field cells'
// rule takes no larger サイズ (doc::SizeMax).
inline constexpr qint64 MaxFieldBytes = 99999;

enum class Kind : quint8 {
    Alphanumeric,       // X, or A X 9 mixed
    Alphabetic,         // A
    National,           // N: two bytes a character
    Dbcs,               // G: two bytes a character
    Zoned,              // numeric DISPLAY: a digit a byte, the sign overpunched or separate
    Packed,             // COMP-3, PACKED-DECIMAL
    Binary,             // COMP, COMP-4, BINARY: big-endian
    NativeBinary,       // COMP-5: in the data settings' byte order
    FloatSingle,        // COMP-1
    FloatDouble,        // COMP-2
    NumericEdited,      // ZZZ,ZZ9.99- and the like
    AlphanumericEdited, // X, A or 9 with B, 0 or /
    // Derived from タイプ and サイズ for fixed-width text files (never written in 形式):
    TextInteger, // a whole number in digits, an optional sign before them, blanks around
    TextDecimal, // a number in digits with an optional point and sign, blanks around
    TextDate,    // a calendar date in the form of `dateForm`
    TextBoolean, // the digit 0 or 1
};

enum class SignPosition : quint8 { Trailing, Leading };

enum class DateForm : quint8 {
    None,
    Yyyymmdd,       // 8 bytes: 20260131
    Yymmdd,         // 6 bytes: 260131
    YyyymmddMarked, // 10 bytes: 2026/01/31 or 2026-01-31
};

// Invariants:
//   1. size is the field's bytes as IBM's compiler lays the item out (S, V and P take none; CR
//      and DB two; N and G two bytes a character; SIGN SEPARATE one more).
//   2. digits counts the digit positions that hold a digit (9, and Z * + - $ that may); scale
//      is the digits right of the decimal point: negative for P on the right (99PPP: -3),
//      more than digits for P on the left (PPP99: 5). value = stored digits × 10^-scale.
//   3. mask holds one symbol a byte (CR and DB as two), for the edited kinds and edited
//      national pictures; empty otherwise.
struct Representation {
    Kind kind = Kind::Alphanumeric;
    int digits = 0;
    int scale = 0;
    bool isSigned = false;
    SignPosition signPosition = SignPosition::Trailing;
    bool signSeparate = false;
    qint64 size = 0;
    qint64 characters = 0; // the text kinds: character positions
    DateForm dateForm = DateForm::None;
    bool derived = false; // from タイプ and サイズ, not from a 形式 text
    QString picture;      // normalised, without PIC: S9(9)V99, ZZZ,ZZ9.99-; empty for COMP-1/2
    QString mask;

    bool isNumeric() const;
    // The 形式 text in one form: picture, usage and sign, upper case (S9(9)V99 COMP-3); for a
    // derived representation its description (X(10), 整数 8 桁, 日付 YYYYMMDD).
    QString normalised() const;
    // A COBOL picture and usage that lays out the same bytes, for a copybook (PIC omitted):
    // the representation's own, or for a derived one the nearest (9(8) for YYYYMMDD).
    QString copybookText() const;
};

struct ParseResult {
    bool ok = false;
    Representation value;
    QString reason;         // Japanese, when not ok
    qsizetype position = 0; // the character of the text the reason concerns, from 0
};

// Parses a 形式 text: case-insensitive, an optional PIC or PICTURE [IS], the picture string,
// the usage ([USAGE [IS]] COMP-3 ...) and the sign clause (SIGN [IS] LEADING|TRAILING
// [SEPARATE [CHARACTER]]) in any order, a final period allowed.
ParseResult parse(QStringView text);

} // namespace repr
