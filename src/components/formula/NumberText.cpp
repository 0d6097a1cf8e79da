// Reading numbers, dates and times from text, and writing numbers with number format codes.
#include "NumberText.h"

#include "DateSerial.h"
#include "Evaluate.h"
#include "TypedText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fx {

namespace {

// --- Number format codes ---

struct Token {
    enum class Type {
        Literal,
        Zero,
        Hash,
        Question,
        Point,
        Comma,
        Percent,
        Exponent,
        Date,
        General,
        At
    };
    Type type;
    QString text; // Literal: the text; Date: the letters ("yyyy", "mm", "AM/PM"); Exponent: "+"/"-"
};

using Section = std::vector<Token>;

std::vector<QString> splitSections(const QString& code)
{
    std::vector<QString> sections(1);
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? code.size() : end + 1;
            sections.back() += code.mid(i, stop - i);
            i = stop - 1;
        } else if ((c == u'\\' || c == u'_' || c == u'*') && i + 1 < code.size()) {
            sections.back() += code.mid(i, 2);
            ++i;
        } else if (c == u';') {
            sections.emplace_back();
        } else {
            sections.back() += c;
        }
    }
    return sections;
}

bool isDateLetter(QChar c)
{
    const QChar l = c.toLower();
    return l == u'y' || l == u'm' || l == u'd' || l == u'h' || l == u's' || l == u'a';
}

Section tokenize(const QString& s)
{
    Section out;
    auto literal = [&](const QString& text) {
        if (!out.empty() && out.back().type == Token::Type::Literal)
            out.back().text += text;
        else
            out.push_back({Token::Type::Literal, text});
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const QStringView rest = QStringView(s).mid(i);
        if (c == u'"') {
            qsizetype end = s.indexOf(u'"', i + 1);
            if (end < 0)
                end = s.size();
            literal(s.mid(i + 1, end - i - 1));
            i = end;
        } else if (c == u'\\' && i + 1 < s.size()) {
            literal(s.mid(++i, 1));
        } else if (c == u'_' && i + 1 < s.size()) {
            ++i;
            literal(QStringLiteral(" "));
        } else if (c == u'*' && i + 1 < s.size()) {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = s.indexOf(u']', i);
            i = end < 0 ? s.size() : end;
        } else if (rest.startsWith(u"General", Qt::CaseInsensitive)) {
            out.push_back({Token::Type::General, {}});
            i += 6;
        } else if (rest.startsWith(u"G/標準")) {
            out.push_back({Token::Type::General, {}});
            i += 3;
        } else if (rest.startsWith(u"AM/PM", Qt::CaseInsensitive)) {
            out.push_back({Token::Type::Date, QStringLiteral("AM/PM")});
            i += 4;
        } else if (c == u'0') {
            out.push_back({Token::Type::Zero, {}});
        } else if (c == u'#') {
            out.push_back({Token::Type::Hash, {}});
        } else if (c == u'?') {
            out.push_back({Token::Type::Question, {}});
        } else if (c == u'.') {
            out.push_back({Token::Type::Point, {}});
        } else if (c == u',') {
            out.push_back({Token::Type::Comma, {}});
        } else if (c == u'%') {
            out.push_back({Token::Type::Percent, {}});
        } else if ((c == u'E' || c == u'e') && i + 1 < s.size() &&
                   (s[i + 1] == u'+' || s[i + 1] == u'-')) {
            out.push_back({Token::Type::Exponent, s.mid(i + 1, 1)});
            ++i;
        } else if (c == u'@') {
            out.push_back({Token::Type::At, {}});
        } else if (isDateLetter(c) && (c.toLower() != u'a' || rest.startsWith(u"aaa"))) {
            qsizetype j = i;
            while (j < s.size() && s[j].toLower() == c.toLower())
                ++j;
            out.push_back({Token::Type::Date, s.mid(i, j - i).toLower()});
            i = j - 1;
        } else {
            literal(QString(c));
        }
    }
    return out;
}

bool hasType(const Section& s, Token::Type t)
{
    for (const Token& k : s) {
        if (k.type == t)
            return true;
    }
    return false;
}

QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QChar(u'0'));
}

// The date and time a serial stands for, as the date and time letters of a format show it.
struct DateTimeParts {
    CivilDate date;
    int serial = 0;
    int hour = 0, minute = 0, second = 0;
    bool twelveHours = false; // the section holds AM/PM
};

// Minutes are an "m" or "mm" right after hours or right before seconds; any other is the month.
bool isMinutes(const Section& s, std::size_t at)
{
    const auto neighbour = [&](std::ptrdiff_t step) -> QChar {
        for (std::size_t j = at + step; j < s.size(); j += step) {
            if (s[j].type == Token::Type::Date)
                return s[j].text[0];
        }
        return QChar();
    };
    return s[at].text.size() <= 2 && (neighbour(-1) == u'h' || neighbour(1) == u's');
}

QString monthText(const QString& f, int month)
{
    static const char* const monthNames[] = {"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
    if (f.size() <= 2)
        return f.size() == 1 ? QString::number(month) : padded(month, 2);
    QString name = QString::fromLatin1(monthNames[month - 1]);
    if (f.size() == 3)
        return name.left(3);
    if (f.size() == 5)
        return name.left(1);
    return name;
}

QString dayText(const QString& f, const DateTimeParts& p)
{
    static const char* const dayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
    if (f.size() <= 2)
        return f.size() == 1 ? QString::number(p.date.day) : padded(p.date.day, 2);
    const QString name = QString::fromLatin1(dayNames[(p.serial + 6) % 7]);
    return f.size() == 3 ? name.left(3) : name;
}

// The text of the date or time token at `at`.
QString dateTokenText(const Section& s, std::size_t at, const DateTimeParts& p)
{
    static const char16_t* const japaneseDays[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
    const QString& f = s[at].text;
    const QChar letter = f[0];
    if (f == u"AM/PM")
        return p.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    if (letter == u'y')
        return f.size() <= 2 ? padded(p.date.year % 100, 2) : QString::number(p.date.year);
    if (letter == u'm') {
        if (isMinutes(s, at))
            return f.size() == 1 ? QString::number(p.minute) : padded(p.minute, 2);
        return monthText(f, p.date.month);
    }
    if (letter == u'd')
        return dayText(f, p);
    if (letter == u'a') {
        const QString day = QString::fromUtf16(japaneseDays[(p.serial + 6) % 7]);
        return f.size() >= 4 ? day + QStringLiteral("曜日") : day;
    }
    if (letter == u'h') {
        int h = p.hour;
        if (p.twelveHours) {
            h = p.hour % 12;
            if (h == 0)
                h = 12;
        }
        return f.size() == 1 ? QString::number(h) : padded(h, 2);
    }
    if (letter == u's')
        return f.size() == 1 ? QString::number(p.second) : padded(p.second, 2);
    return {};
}

std::optional<QString> formatDate(double x, const Section& s)
{
    if (x < 0 || x >= MaxDateSerial + 1.0)
        return std::nullopt;
    double days = std::floor(x);
    long long seconds = std::llround((x - days) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += 1;
        if (days > MaxDateSerial)
            return std::nullopt;
    }
    DateTimeParts p;
    p.serial = int(days);
    p.date = dateOfSerial(p.serial);
    p.hour = int(seconds / 3600);
    p.minute = int(seconds / 60 % 60);
    p.second = int(seconds % 60);
    p.twelveHours = std::any_of(s.begin(), s.end(), [](const Token& t) {
        return t.type == Token::Type::Date && t.text == u"AM/PM";
    });

    QString out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const Token& t = s[i];
        if (t.type == Token::Type::Date)
            out += dateTokenText(s, i, p);
        else if (t.type == Token::Type::Literal)
            out += t.text;
        else if (t.type == Token::Type::Point || t.type == Token::Type::Comma)
            out += t.type == Token::Type::Point ? u'.' : u',';
        else if (t.type == Token::Type::Zero)
            out += u'0';
    }
    return out;
}

// The decimal digits of a non-negative whole number, with at most 15 significant ones.
QString wholeDigits(double v)
{
    if (v < 1e15)
        return QString::number(v, 'f', 0);
    const QString e = QString::number(v, 'e', 14); // "1.23456789012345e+20"
    const qsizetype at = e.indexOf(u'e');
    QString digits = e.left(at).remove(u'.');
    const int exponent = e.mid(at + 1).toInt();
    while (digits.size() < exponent + 1)
        digits += u'0';
    return digits;
}

QString grouped(const QString& digits)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

bool isDigitToken(const Token& t)
{
    return t.type == Token::Type::Zero || t.type == Token::Type::Hash ||
           t.type == Token::Type::Question;
}

QChar emptyDigit(const Token& t)
{
    return t.type == Token::Type::Zero ? u'0' : (t.type == Token::Type::Question ? u' ' : QChar());
}

// Where a numeric section puts its digits: the digit tokens (0 # ?) of the integer part, of the
// decimal part and of the exponent, in order, and what its commas do.
struct NumericLayout {
    qsizetype point = -1, exponent = -1; // the decimal point and exponent tokens, -1 for none
    qsizetype intEnd = 0, fracEnd = 0;   // the integer part ends at intEnd, the decimals at fracEnd
    std::vector<std::size_t> intSlots, fracSlots, expSlots;
    bool grouping = false; // a comma between integer digits: thousands separators
    int scaleDown = 0;     // commas after the last integer digit: each divides by 1000
};

NumericLayout numericLayout(const Section& s)
{
    NumericLayout l;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i].type == Token::Type::Point && l.point < 0 && l.exponent < 0)
            l.point = qsizetype(i);
        if (s[i].type == Token::Type::Exponent && l.exponent < 0)
            l.exponent = qsizetype(i);
    }
    l.intEnd = l.point >= 0 ? l.point : (l.exponent >= 0 ? l.exponent : qsizetype(s.size()));
    l.fracEnd = l.exponent >= 0 ? l.exponent : qsizetype(s.size());
    for (qsizetype i = 0; i < qsizetype(s.size()); ++i) {
        if (!isDigitToken(s[i])) {
            if (s[i].type == Token::Type::Comma && i < l.intEnd && !l.intSlots.empty()) {
                bool digitAfter = false;
                for (qsizetype j = i + 1; j < l.intEnd; ++j)
                    digitAfter = digitAfter || isDigitToken(s[j]);
                if (digitAfter)
                    l.grouping = true;
                else
                    ++l.scaleDown;
            }
            continue;
        }
        if (i < l.intEnd)
            l.intSlots.push_back(std::size_t(i));
        else if (i < l.fracEnd)
            l.fracSlots.push_back(std::size_t(i));
        else
            l.expSlots.push_back(std::size_t(i));
    }
    return l;
}

// The digits a numeric section shows for a value: the value scaled (percent, commas) and
// rounded to the section's decimals (as a mantissa when the section has an exponent).
struct NumericDigits {
    double value = 0.0;
    int exp = 0;
    QString intDigits; // empty for a zero integer part; grouped and zero-padded with grouping
    QString fracText;  // one digit for each decimal slot
    qsizetype lastNonZero = -1; // the last decimal that is not 0
    QString expDigits;
};

NumericDigits numericDigits(double v, const Section& s, const NumericLayout& l)
{
    for (const Token& t : s) {
        if (t.type == Token::Type::Percent)
            v *= 100.0;
    }
    for (int i = 0; i < l.scaleDown; ++i)
        v /= 1000.0;

    NumericDigits d;
    const int fracDigits = int(l.fracSlots.size());
    if (l.exponent >= 0 && v != 0.0) {
        const int intDigits = std::max<int>(1, int(l.intSlots.size()));
        d.exp = int(std::floor(std::log10(v))) - (intDigits - 1);
        double mantissa = roundHalfAway(v / std::pow(10.0, d.exp), fracDigits);
        if (mantissa >= std::pow(10.0, intDigits)) {
            ++d.exp;
            mantissa = roundHalfAway(v / std::pow(10.0, d.exp), fracDigits);
        }
        v = mantissa;
    } else if (!hasType(s, Token::Type::General)) {
        v = roundHalfAway(v, fracDigits);
    }
    d.value = v;
    const double whole = std::floor(v);
    d.intDigits = whole == 0.0 ? QString() : wholeDigits(whole);
    if (fracDigits > 0) {
        const QString fixed = QString::number(v - whole, 'f', fracDigits); // "0.25"
        d.fracText = fixed.mid(fixed.indexOf(u'.') + 1);
        if (fixed.startsWith(u'1')) // the fraction rounded up to a whole
            d.fracText.fill(u'0');
    }
    for (qsizetype i = 0; i < d.fracText.size(); ++i) {
        if (d.fracText[i] != u'0')
            d.lastNonZero = i;
    }
    d.expDigits = QString::number(std::abs(d.exp));
    while (d.expDigits.size() < qsizetype(l.expSlots.size()))
        d.expDigits.prepend(u'0');
    if (l.grouping) {
        std::size_t zeros = 0;
        for (std::size_t slot : l.intSlots)
            zeros += s[slot].type == Token::Type::Zero ? 1 : 0;
        while (std::size_t(d.intDigits.size()) < zeros)
            d.intDigits.prepend(u'0');
        d.intDigits = grouped(d.intDigits);
    }
    return d;
}

// Digits are laid from the right over the slots; the leftmost slot takes any digits left over.
// An integer slot without a digit shows what its token shows for none (0, a blank or nothing).
void writeSlot(const QString& digits, const std::vector<std::size_t>& slotList, qsizetype k,
               QChar none, QString& out)
{
    const qsizetype fromRight = qsizetype(slotList.size()) - 1 - k;
    const qsizetype at = digits.size() - 1 - fromRight;
    if (k == 0 && at > 0)
        out += digits.left(at);
    if (at >= 0)
        out += digits[at];
    else if (!none.isNull())
        out += none;
}

// The digit token at `i`. With grouping the whole integer goes where the first slot is.
void writeDigit(const Section& s, std::size_t i, const NumericLayout& l, const NumericDigits& d,
                QString& out)
{
    const Token& t = s[i];
    const auto slotIndex = [&](const std::vector<std::size_t>& list) {
        return std::find(list.begin(), list.end(), i) - list.begin();
    };
    if (qsizetype(i) < l.intEnd) {
        const qsizetype k = slotIndex(l.intSlots);
        if (l.grouping) {
            if (k == 0)
                out += d.intDigits;
            return;
        }
        writeSlot(d.intDigits, l.intSlots, k, emptyDigit(t), out);
    } else if (qsizetype(i) < l.fracEnd) {
        const qsizetype k = slotIndex(l.fracSlots);
        if (k <= d.lastNonZero || t.type == Token::Type::Zero)
            out += d.fracText[k];
        else if (t.type == Token::Type::Question)
            out += u' ';
    } else {
        writeSlot(d.expDigits, l.expSlots, slotIndex(l.expSlots), QChar(), out);
    }
}

QString formatNumeric(double v, const Section& s, bool minus)
{
    const NumericLayout l = numericLayout(s);
    const NumericDigits d = numericDigits(v, s, l);
    QString out;
    if (minus)
        out += u'-';
    for (std::size_t i = 0; i < s.size(); ++i) {
        const Token& t = s[i];
        switch (t.type) {
        case Token::Type::Literal:
            out += t.text;
            break;
        case Token::Type::Point:
            if (qsizetype(i) == l.point)
                out += u'.';
            break;
        case Token::Type::Percent:
            out += u'%';
            break;
        case Token::Type::Exponent:
            out += u'E';
            out += d.exp < 0 ? u"-" : (t.text == u"+" ? u"+" : u"");
            break;
        case Token::Type::General:
            out += generalText(d.value);
            break;
        case Token::Type::Zero:
        case Token::Type::Hash:
        case Token::Type::Question:
            writeDigit(s, i, l, d, out);
            break;
        default:
            break;
        }
    }
    return out;
}

} // namespace

double significant15(double x)
{
    if (x == 0.0 || !std::isfinite(x))
        return x;
    return QString::number(x, 'g', 15).toDouble();
}

double roundHalfAway(double x, int digits)
{
    if (x == 0.0 || !std::isfinite(x))
        return x;
    if (digits < -308)
        return std::copysign(0.0, x);
    digits = std::min(digits, 330);
    const double scale = std::pow(10.0, std::abs(digits));
    const double magnitude = std::fabs(x);
    double scaled = digits >= 0 ? magnitude * scale : magnitude / scale;
    if (!std::isfinite(scaled) || scaled >= 1e17)
        return x;
    scaled = std::floor(significant15(scaled) + 0.5);
    return std::copysign(digits >= 0 ? scaled / scale : scaled * scale, x);
}

std::optional<double> readNumberText(QStringView text, int currentYear)
{
    const auto reading = readTypedText(text, {[currentYear] { return currentYear; }, false});
    if (!reading)
        return std::nullopt;
    return reading->value;
}

std::optional<QString> formatNumber(double value, const QString& code)
{
    const std::vector<QString> texts = splitSections(code);
    std::size_t index = 0;
    bool autoMinus = value < 0;
    if (value < 0 && texts.size() >= 2) {
        index = 1;
        autoMinus = false;
    } else if (value == 0.0 && texts.size() >= 3) {
        index = 2;
    }
    const Section s = tokenize(texts[index]);
    const double magnitude = std::fabs(value);
    if (hasType(s, Token::Type::Date))
        return formatDate(autoMinus ? value : magnitude, s);
    bool hasNumber = false;
    for (const Token& t : s)
        hasNumber = hasNumber || isDigitToken(t) || t.type == Token::Type::General;
    if (!hasNumber && s.empty())
        return QString();
    return formatNumeric(magnitude, s, autoMinus);
}

std::optional<QString> formatText(const QString& text, const QString& code)
{
    const std::vector<QString> texts = splitSections(code);
    Section s;
    if (texts.size() >= 4)
        s = tokenize(texts[3]);
    else if (const Section first = tokenize(texts[0]); hasType(first, Token::Type::At))
        s = first;
    else
        return text;
    QString out;
    for (const Token& t : s) {
        if (t.type == Token::Type::Literal)
            out += t.text;
        else if (t.type == Token::Type::At)
            out += text;
    }
    return out;
}

} // namespace fx
