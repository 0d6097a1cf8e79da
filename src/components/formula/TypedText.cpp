// Reading numbers, dates, times and booleans from text with one cursor over the text.
#include "TypedText.h"

#include "DateSerial.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace fx {

namespace {

bool hasAsciiForm(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0xFF01 && u <= 0xFF5E) || u == 0x3000;
}

} // namespace

QString asciiForms(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(static_cast<char16_t>(u - 0xFEE0));
        else if (u == 0x3000)
            c = QChar(u' ');
    }
    return out;
}

QString asciiForms(const QString& text)
{
    // Most texts have none: they are given back shared, not copied.
    if (std::none_of(text.cbegin(), text.cend(), hasAsciiForm))
        return text;
    return asciiForms(QStringView(text));
}

namespace {

bool isWide(QChar c)
{
    return c.unicode() >= 0xFF01 || c.unicode() == 0x3000;
}

QStringView trimmedBlanks(QStringView s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s[from] == u' ')
        ++from;
    while (to > from && s[to - 1] == u' ')
        --to;
    return s.sliced(from, to - from);
}

// A cursor over the text with the few reads the readings need.
class Cursor {
public:
    explicit Cursor(QStringView s) : m_s(s) {}

    bool atEnd() const { return m_at == m_s.size(); }
    qsizetype position() const { return m_at; }
    bool isDigit() const { return !atEnd() && m_s[m_at] >= u'0' && m_s[m_at] <= u'9'; }
    bool take(char16_t c)
    {
        if (atEnd() || m_s[m_at] != c)
            return false;
        ++m_at;
        return true;
    }
    // A run of digits; its length, 0 when there is none. The value is kept while it fits.
    int digits(int& value)
    {
        int count = 0;
        value = 0;
        while (isDigit()) {
            if (value < 100000000)
                value = value * 10 + (m_s[m_at].unicode() - u'0');
            ++m_at;
            ++count;
        }
        return count;
    }
    int skipBlanks()
    {
        int count = 0;
        while (take(u' '))
            ++count;
        return count;
    }

private:
    QStringView m_s;
    qsizetype m_at = 0;
};

// --- numbers ---------------------------------------------------------------------------------

std::optional<TextReading> readNumber(QStringView s)
{
    Cursor in(s);
    // The number without its group separators and without a plus sign, for the conversion;
    // everything copied into it is ASCII.
    std::string plain;
    auto copyFrom = [&](qsizetype from) {
        for (qsizetype i = from; i < in.position(); ++i)
            plain += static_cast<char>(s[i].unicode());
    };
    TextReading number;

    if (in.take(u'-'))
        plain += '-';
    else
        in.take(u'+');
    int ignored = 0;
    qsizetype from = in.position();
    const int leading = in.digits(ignored);
    copyFrom(from);
    if (in.take(u',')) {
        // Group separators only in their places: one to three digits, then groups of three.
        if (leading < 1 || leading > 3)
            return std::nullopt;
        number.grouped = true;
        do {
            from = in.position();
            if (in.digits(ignored) != 3)
                return std::nullopt;
            copyFrom(from);
        } while (in.take(u','));
    }
    int fractionDigits = 0;
    if (in.take(u'.')) {
        plain += '.';
        from = in.position();
        fractionDigits = in.digits(ignored);
        copyFrom(from);
    }
    if (leading == 0 && fractionDigits == 0)
        return std::nullopt;
    number.fraction = fractionDigits > 0;

    if (in.take(u'e') || in.take(u'E')) {
        plain += 'e';
        from = in.position();
        if (!in.take(u'+'))
            in.take(u'-');
        if (in.digits(ignored) == 0)
            return std::nullopt;
        copyFrom(from);
        number.exponent = true;
    } else if (in.take(u'%')) {
        plain += "e-2"; // the value / 100, without a rounding of its own
        number.percent = true;
    }
    if (!in.atEnd())
        return std::nullopt;

    const char* end = plain.data() + plain.size();
    const auto [stop, error] = std::from_chars(plain.data(), end, number.value);
    if (error != std::errc() || stop != end || !std::isfinite(number.value))
        return std::nullopt;
    return number;
}

// --- dates and times -------------------------------------------------------------------------

int fullYear(int year, int digitCount)
{
    if (digitCount <= 2)
        return year < 30 ? 2000 + year : 1900 + year;
    return year;
}

struct DatePart {
    int serial = 0;
    TextReading::DateSpelling spelling = TextReading::DateSpelling::YearMonthDay;
};

// y/m/d, y-m-d, y年m月d日, m/d, m-d or m月d日 from the cursor on; the cursor stops after it.
std::optional<DatePart> readDate(Cursor& in, const std::function<int()>& currentYear)
{
    using Spelling = TextReading::DateSpelling;
    int first = 0;
    const int firstDigits = in.digits(first);
    if (firstDigits == 0 || firstDigits > 4)
        return std::nullopt;
    int year = 0;
    int month = 0;
    int day = 0;
    Spelling spelling = Spelling::YearMonthDay;
    auto yearOf = [&](int value, int count) -> bool {
        if (count == 3)
            return false;
        year = fullYear(value, count);
        return true;
    };
    // A month or day of one or two digits; false when there is none.
    auto twoDigits = [&](int& value) {
        const int count = in.digits(value);
        return count > 0 && count <= 2;
    };
    if (in.take(u'年')) {
        if (!yearOf(first, firstDigits) || !twoDigits(month) || !in.take(u'月') ||
            !twoDigits(day) || !in.take(u'日'))
            return std::nullopt;
        spelling = Spelling::JapaneseYearMonthDay;
    } else if (in.take(u'月')) {
        if (firstDigits > 2 || !twoDigits(day) || !in.take(u'日'))
            return std::nullopt;
        year = currentYear();
        month = first;
        spelling = Spelling::MonthDay;
    } else {
        char16_t separator = 0;
        if (in.take(u'/'))
            separator = u'/';
        else if (in.take(u'-'))
            separator = u'-';
        else
            return std::nullopt;
        int second = 0;
        if (!twoDigits(second))
            return std::nullopt;
        if (in.take(separator)) {
            if (!yearOf(first, firstDigits) || !twoDigits(day))
                return std::nullopt;
            month = second;
        } else {
            if (firstDigits > 2)
                return std::nullopt;
            year = currentYear();
            month = first;
            day = second;
            spelling = Spelling::MonthDay;
        }
    }
    const int serial = dateSerial(year, month, day);
    if (serial < 0)
        return std::nullopt;
    return DatePart{serial, spelling};
}

struct TimePart {
    int hours = 0;
    int seconds = 0; // of the whole time
    bool withSeconds = false;
};

// h:mm or h:mm:ss from the cursor on.
std::optional<TimePart> readTime(Cursor& in)
{
    TimePart t;
    int minutes = 0;
    int seconds = 0;
    const int hourDigits = in.digits(t.hours);
    if (hourDigits == 0 || hourDigits > 4 || !in.take(u':'))
        return std::nullopt;
    const int minuteDigits = in.digits(minutes);
    if (minuteDigits == 0 || minuteDigits > 2 || minutes > 59)
        return std::nullopt;
    if (in.take(u':')) {
        const int secondDigits = in.digits(seconds);
        if (secondDigits == 0 || secondDigits > 2 || seconds > 59)
            return std::nullopt;
        t.withSeconds = true;
    }
    t.seconds = (t.hours * 60 + minutes) * 60 + seconds;
    return t;
}

constexpr double kSecondsPerDay = 86400.0;

std::optional<TextReading> readDateTime(QStringView s, const std::function<int()>& currentYear)
{
    TextReading reading;
    {
        Cursor in(s);
        if (const auto date = readDate(in, currentYear)) {
            reading.dateSpelling = date->spelling;
            reading.value = date->serial;
            reading.kind = TextReading::Kind::Date;
            if (in.atEnd())
                return reading;
            if (in.skipBlanks() == 0)
                return std::nullopt;
            const auto time = readTime(in);
            if (!time || !in.atEnd() || time->hours > 23)
                return std::nullopt;
            reading.kind = TextReading::Kind::DateTime;
            reading.value += time->seconds / kSecondsPerDay;
            return reading;
        }
    }
    Cursor in(s);
    const auto time = readTime(in);
    if (!time || !in.atEnd())
        return std::nullopt;
    reading.kind = TextReading::Kind::Time;
    reading.value = time->seconds / kSecondsPerDay;
    reading.seconds = time->withSeconds;
    reading.beyondADay = time->hours > 23;
    return reading;
}

std::optional<TextReading> readBoolean(QStringView s)
{
    TextReading reading;
    reading.kind = TextReading::Kind::Boolean;
    if (s.compare(u"TRUE", Qt::CaseInsensitive) == 0)
        reading.value = 1.0;
    else if (s.compare(u"FALSE", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return reading;
}

} // namespace

std::optional<TextReading> readTypedText(QStringView text, const TextRules& rules)
{
    QString folded;
    if (std::any_of(text.begin(), text.end(), isWide)) {
        folded = asciiForms(text);
        text = folded;
    }
    const QStringView core = trimmedBlanks(text);
    if (core.isEmpty())
        return std::nullopt;
    if (auto number = readNumber(core))
        return number;
    if (auto dateTime = readDateTime(core, rules.currentYear))
        return dateTime;
    if (rules.booleans)
        return readBoolean(core);
    return std::nullopt;
}

} // namespace fx
