// The representation an empty 形式 stands for, derived from タイプ and サイズ for the
// fixed-width text files our users keep, and the 形式 check of a field row.
#pragma once

#include "Representation.h"

#include <optional>

namespace repr {

// The derived representation of a field of `size` bytes:
//   Text, Memo, Variant, and any other type   characters, X(size)
//   Integer, Long                             TextInteger: a whole number in digits
//   Single, Double                            TextDecimal: digits with an optional point
//   Date of 8, 6, 10 bytes                    YYYYMMDD, YYMMDD, YYYY/MM/DD or YYYY-MM-DD
//   Date of any other size                    characters
//   Boolen of 1 byte                          the digit 0 or 1
//   Boolen of any other size                  characters
// Type names are compared without regard to case; surrounding blanks are ignored.
Representation derive(QStringView type, qint64 size);

// The 形式 of one field row, as the grid and `qxlayout generate` show it.
struct FieldCheck {
    enum Status {
        Derived,       // 形式 empty: `value` is derived from タイプ and サイズ
        Understood,    // 形式 read, its bytes agree with サイズ (or サイズ is not a number)
        SizeDiffers,   // 形式 read, its bytes are not サイズ
        NotUnderstood, // 形式 not read: `message` says why and where
    };
    Status status = Derived;
    Representation value; // Derived, Understood, SizeDiffers
    QString message;      // SizeDiffers and NotUnderstood: 「行 5: 形式 ...」
    bool ok() const { return status == Derived || status == Understood; }
};

// `row` numbers the row for the message (from 1); `size` is サイズ when it is a number.
FieldCheck checkField(int row, QStringView form, QStringView type, std::optional<qint64> size);

} // namespace repr
