// The data settings' defaults and their text form.
#include "DataSettings.h"

namespace repr {

namespace {

// Reading goes through the same `name` function that writes the words, so a text is accepted when
// it equals what that function gives for one of `values`. A choice left out of `values` could be
// written but not read back. The caller trims the text first; the comparison itself ignores just
// case.
template <typename T, size_t N>
std::optional<T> named(const QString& text, const std::array<T, N>& values, QString (*name)(T))
{
    for (T v : values)
        if (text.compare(name(v), Qt::CaseInsensitive) == 0)
            return v;
    return std::nullopt;
}

// Reads one text into a setting: empty leaves it unset; unknown leaves it unset and is noted.
template <typename T>
void readText(const QString& text, std::optional<T>& setting, std::optional<T> value, int position,
              QList<int>* unknown)
{
    // A blank text has to leave before `value` is looked at: named() finds no match for it either,
    // and it would be noted as unknown.
    if (text.trimmed().isEmpty())
        return;
    // An unknown text assigns nullopt here, so the setting then takes its default.
    setting = value;
    if (!value && unknown)
        unknown->append(position);
}

} // namespace

QString separatorText(RecordSeparator separator)
{
    switch (separator) {
    case RecordSeparator::Lf:
        return QStringLiteral("LF");
    case RecordSeparator::CrLf:
        return QStringLiteral("CRLF");
    // None leaves the switch and shares the final return, which also gives the function a result
    // for a value outside the enum.
    case RecordSeparator::None:
        break;
    }
    return QStringLiteral("none");
}

QString byteOrderText(ByteOrder order)
{
    return order == ByteOrder::Big ? QStringLiteral("big") : QStringLiteral("little");
}

QString floatFormatText(FloatFormat format)
{
    return format == FloatFormat::Ieee ? QStringLiteral("IEEE") : QStringLiteral("IBM");
}

QString zonedSignsText(ZonedSigns signs)
{
    return signs == ZonedSigns::Ebcdic ? QStringLiteral("EBCDIC") : QStringLiteral("ASCII");
}

ByteOrder DataSettings::effectiveByteOrder() const
{
    // The default is worked out at each call, so an unset byte order follows the code page when
    // that changes, while a chosen one stays.
    return byteOrder.value_or(ebcdic() ? ByteOrder::Big : ByteOrder::Little);
}

FloatFormat DataSettings::effectiveFloatFormat() const
{
    return floatFormat.value_or(ebcdic() ? FloatFormat::IbmHex : FloatFormat::Ieee);
}

ZonedSigns DataSettings::effectiveZonedSigns() const
{
    return zonedSigns.value_or(ebcdic() ? ZonedSigns::Ebcdic : ZonedSigns::Ascii);
}

std::array<QString, DataSettings::TextCount> DataSettings::texts() const
{
    // The order must match the indexes fromTexts() reads and the list in captions(). An unset
    // separator gives an empty text and a chosen None gives "none", so the two stay distinct when
    // read back.
    return {codePage ? cp::codePageName(*codePage) : QString(),
            separator ? separatorText(*separator) : QString(),
            byteOrder ? byteOrderText(*byteOrder) : QString(),
            floatFormat ? floatFormatText(*floatFormat) : QString(),
            zonedSigns ? zonedSignsText(*zonedSigns) : QString()};
}

DataSettings DataSettings::fromTexts(const std::array<QString, TextCount>& texts,
                                     QList<int>* unknown)
{
    DataSettings s;
    const QString t0 = texts[0].trimmed();
    // Positions count from 1, so texts[0] is noted as 1. The blank test keeps codePageNamed() from
    // being asked about an empty name.
    readText(t0, s.codePage, t0.isEmpty() ? std::nullopt : cp::codePageNamed(t0), 1, unknown);
    const std::array separators{RecordSeparator::None, RecordSeparator::Lf, RecordSeparator::CrLf};
    readText(texts[1], s.separator, named(texts[1].trimmed(), separators, separatorText), 2,
             unknown);
    const std::array orders{ByteOrder::Big, ByteOrder::Little};
    readText(texts[2], s.byteOrder, named(texts[2].trimmed(), orders, byteOrderText), 3, unknown);
    const std::array floats{FloatFormat::Ieee, FloatFormat::IbmHex};
    readText(texts[3], s.floatFormat, named(texts[3].trimmed(), floats, floatFormatText), 4,
             unknown);
    const std::array signs{ZonedSigns::Ebcdic, ZonedSigns::Ascii};
    readText(texts[4], s.zonedSigns, named(texts[4].trimmed(), signs, zonedSignsText), 5, unknown);
    return s;
}

QStringList DataSettings::captions()
{
    return {QStringLiteral("文字コード"), QStringLiteral("レコード区切り"),
            QStringLiteral("COMP-5 のバイト順"), QStringLiteral("COMP-1/COMP-2 の浮動小数点"),
            QStringLiteral("ゾーン10進の符号")};
}

QString DataSettings::unknownText(const std::array<QString, TextCount>& texts, int item)
{
    // `item` is a position from fromTexts(), 1 to TextCount; texts is indexed with it unchecked.
    // Both texts go into one arg() call, so a "%1" inside the user's text is not replaced.
    return QStringLiteral("データ形式の%1「%2」")
        .arg(captions().value(item - 1), texts[size_t(item - 1)].trimmed());
}

} // namespace repr
