// The derived representations and the check of a row's 形式 against its サイズ.
#include "DerivedRepresentation.h"

#include "PictureParser.h"

#include <algorithm>

namespace repr {

// The type name and, for Date and Boolen, the size choose the kind. A size that does not fit its
// type falls through to plain characters, so there is a result for every input and no error to
// report.
Representation derive(QStringView type, qint64 size)
{
    const QStringView t = type.trimmed();
    const auto is = [&](const char* name) {
        return t.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    Representation v;
    v.derived = true;
    v.size = size;
    v.characters = size;
    if (is("Integer") || is("Long")) {
        v.kind = Kind::TextInteger;
        // The cap comes before the narrowing to int: a size of 5000 gives 1000 digits, while
        // `size` keeps 5000.
        v.digits = int(std::min<qint64>(size, 1000));
        v.isSigned = true;
    } else if (is("Single") || is("Double")) {
        v.kind = Kind::TextDecimal;
        v.digits = int(std::min<qint64>(size, 1000));
        v.isSigned = true;
    } else if (is("Date") && (size == 8 || size == 6 || size == 10)) {
        v.kind = Kind::TextDate;
        v.dateForm = size == 8   ? DateForm::Yyyymmdd
                     : size == 6 ? DateForm::Yymmdd
                                 : DateForm::YyyymmddMarked;
    } else if (is("Boolen") && size == 1) {
        v.kind = Kind::TextBoolean;
        v.digits = 1;
    } else {
        v.kind = Kind::Alphanumeric;
        // Size 12 gives X(12) and size 2 gives XX; a size of 0 or less leaves the picture empty.
        v.picture = size > 0 ? compactPicture({{'X', size}}) : QString();
    }
    return v;
}

FieldCheck checkField(int row, QStringView form, QStringView type, std::optional<qint64> size)
{
    FieldCheck check;
    if (form.trimmed().isEmpty()) {
        // Without a numeric サイズ the derivation runs with 0 bytes, so a Date then becomes
        // characters.
        check.value = derive(type, size.value_or(0));
        return check;
    }
    const ParseResult parsed = parse(form);
    if (!parsed.ok) {
        check.status = FieldCheck::NotUnderstood;
        // parse() counts from 0 in the untrimmed text. In "  PIC Q" the Q is at 6; less the 2
        // leading blanks, plus 1, the message says 5. For "  ." parse() reports 0, which would
        // come out as -1, so the result is held at 1 or more.
        qsizetype lead = 0; // the position counts in the text as the message shows it
        while (lead < form.size() && form[lead].isSpace())
            ++lead;
        check.message = QStringLiteral("行 %1: 形式「%2」は読めません（%3 文字目: %4）")
                            .arg(row)
                            .arg(form.trimmed())
                            .arg(std::max<qsizetype>(1, parsed.position - lead + 1))
                            .arg(parsed.reason);
        return check;
    }
    check.value = parsed.value;
    check.status = FieldCheck::Understood;
    // Without a numeric サイズ there is nothing to compare, and the status stays Understood. When the
    // sizes differ, `value` still holds what was read: S9(5) COMP-3 takes 3 bytes, so a サイズ of 5
    // is reported.
    if (size && *size != parsed.value.size) {
        check.status = FieldCheck::SizeDiffers;
        check.message = QStringLiteral("行 %1: 形式 %2 は %3 バイト、サイズは %4 バイトです")
                            .arg(row)
                            .arg(parsed.value.normalised())
                            .arg(parsed.value.size)
                            .arg(*size);
    }
    return check;
}

} // namespace repr
