// Names of the data settings.
#include "DataSettings.h"

namespace rec {

// Converts record delimiters to their setting texts and back. None is written as an empty text,
// which reads back as None, so each enumerator handled here survives the round trip.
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
    if (n.isEmpty())
        return RecordDelimiter::None;
    if (n.compare(QLatin1String("LF"), Qt::CaseInsensitive) == 0)
        return RecordDelimiter::Lf;
    if (n.compare(QLatin1String("CRLF"), Qt::CaseInsensitive) == 0 ||
        n.compare(QLatin1String("CR LF"), Qt::CaseInsensitive) == 0)
        return RecordDelimiter::CrLf;
    // An unknown name gives nullopt, so callers can tell it from a blank one.
    return std::nullopt;
}

} // namespace rec
