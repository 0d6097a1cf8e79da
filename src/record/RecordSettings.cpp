// Names of the data settings.
#include "RecordSettings.h"

namespace rec {

// Translates the record delimiter to and from its name, and turns a layout's settings into the
// decoder's own type. The code page and delimiter are copied with their defaults already filled
// in, while the number formats stay optional and are settled later by the accessors of
// DataSettings.
QString delimiterName(RecordDelimiter delimiter)
{
    switch (delimiter) {
    case RecordDelimiter::None:
        return {};
    case RecordDelimiter::Lf:
        return QStringLiteral("LF");
    case RecordDelimiter::CrLf:
        return QStringLiteral("CRLF");
    }
    return {};
}

std::optional<RecordDelimiter> delimiterNamed(QStringView name)
{
    const QStringView n = name.trimmed();
    // A blank name is a valid choice of no delimiter; nullopt is kept for a name that is not
    // known.
    if (n.isEmpty())
        return RecordDelimiter::None;
    if (n.compare(QLatin1String("LF"), Qt::CaseInsensitive) == 0)
        return RecordDelimiter::Lf;
    if (n.compare(QLatin1String("CRLF"), Qt::CaseInsensitive) == 0 ||
        n.compare(QLatin1String("CR LF"), Qt::CaseInsensitive) == 0)
        return RecordDelimiter::CrLf;
    return std::nullopt;
}

DataSettings decoderSettings(const repr::DataSettings& layout)
{
    DataSettings settings;
    settings.codePage = layout.effectiveCodePage();
    switch (layout.effectiveSeparator()) {
    case repr::RecordSeparator::None:
        settings.delimiter = RecordDelimiter::None;
        break;
    case repr::RecordSeparator::Lf:
        settings.delimiter = RecordDelimiter::Lf;
        break;
    case repr::RecordSeparator::CrLf:
        settings.delimiter = RecordDelimiter::CrLf;
        break;
    }
    // Tests the optional itself, not the effective value: left unset on an EBCDIC page, comp5Order
    // stays empty and byteOrder() answers Big.
    if (layout.byteOrder)
        settings.comp5Order =
            *layout.byteOrder == repr::ByteOrder::Big ? ByteOrder::Big : ByteOrder::Little;
    if (layout.floatFormat)
        settings.floatFormat = *layout.floatFormat == repr::FloatFormat::Ieee ? FloatFormat::Ieee
                                                                              : FloatFormat::IbmHex;
    if (layout.zonedSigns)
        settings.zonedSigns =
            *layout.zonedSigns == repr::ZonedSigns::Ebcdic ? ZonedSigns::Ebcdic : ZonedSigns::Ascii;
    return settings;
}

} // namespace rec
