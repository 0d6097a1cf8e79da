// The text fields: characters in the layout's code page, double-byte characters, and the
// representations derived for text files (whole numbers, numbers, dates, 0 or 1).
#include "FieldReaders.h"

#include <algorithm>
#include <cstring>

namespace rec::detail {

void Sink::grow(size_t n)
{
    text->resize(std::max(at + n, 2 * text->size()));
    data = text->data();
    capacity = text->size();
}

void Sink::utf8(QStringView value)
{
    const char16_t* p = value.utf16();
    const qsizetype n = value.size();
    char* o = room(size_t(n) * 3); // at most three bytes a UTF-16 unit
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = p[i];
        if (c < 0x80) {
            *o++ = char(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1]))
            c = QChar::surrogateToUcs4(char16_t(c), p[++i]); // four bytes for two units
        else if (QChar::isSurrogate(c))
            c = 0xFFFD;
        if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            *o++ = char(0xF0 | (c >> 18));
            *o++ = char(0x80 | ((c >> 12) & 0x3F));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *o++ = char(0x80 | (c & 0x3F));
    }
    wrote(o);
}

namespace {

// Every problem of the code page becomes a fault or, for a control character, a warning.
void report(const Readers& x, Sink& s)
{
    for (const cp::Problem& p : x.problems)
        s.fault(p.offset, cp::problemText(p, s.byteNumber(p.offset)), !p.isFault());
}

// Decodes the bytes into x.scratch (when there is a value to give or `textNeeded`).
bool decodeInto(const char* b, qint64 n, Readers& x, Sink& s, bool textNeeded = false)
{
    const bool ok = s.text || textNeeded ? x.converter.decode(b, n, x.scratch, x.problems)
                                         : x.converter.check(b, n, x.problems);
    report(x, s);
    return ok;
}

// A blank, ASCII or ideographic (U+3000), in UTF-8: its bytes, 0 for none.
size_t blankAt(std::string_view t, size_t i)
{
    if (t[i] == ' ')
        return 1;
    return t.substr(i, 3) == "\xE3\x80\x80" ? 3 : 0;
}

std::string_view trimmedBlanks(std::string_view t)
{
    for (size_t n; !t.empty() && (n = blankAt(t, 0)) > 0;)
        t.remove_prefix(n);
    for (;;) {
        if (!t.empty() && t.back() == ' ')
            t.remove_suffix(1);
        else if (t.size() >= 3 && t.substr(t.size() - 3) == "\xE3\x80\x80")
            t.remove_suffix(3);
        else
            return t;
    }
}

// The checks below read ASCII characters alone: a character of more bytes in UTF-8 is no digit,
// sign, point or mark, so a text reads as the same in UTF-8 as in UTF-16.
bool allDigits(std::string_view t)
{
    return !t.empty() &&
           std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

bool isDate(int y, int m, int d)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1)
        return false;
    return d <= days[m - 1] + (m == 2 && isLeap(y) ? 1 : 0);
}

bool readsAsDate(std::string_view t, repr::DateForm form)
{
    const auto num = [&](size_t from, size_t len) {
        int v = 0;
        for (size_t i = from; i < from + len; ++i)
            v = v * 10 + (t[i] - '0'); // the callers have checked the digits
        return v;
    };
    switch (form) {
    case repr::DateForm::Yyyymmdd:
        return t.size() == 8 && allDigits(t) && isDate(num(0, 4), num(4, 2), num(6, 2));
    case repr::DateForm::Yymmdd: // a two-digit year read as 2000 to 2099 for the leap day
        return t.size() == 6 && allDigits(t) && isDate(2000 + num(0, 2), num(2, 2), num(4, 2));
    case repr::DateForm::YyyymmddMarked:
        return t.size() == 10 && (t[4] == '/' || t[4] == '-') && t[7] == t[4] &&
               allDigits(t.substr(0, 4)) && allDigits(t.substr(5, 2)) &&
               allDigits(t.substr(8, 2)) && isDate(num(0, 4), num(5, 2), num(8, 2));
    case repr::DateForm::None:
        break;
    }
    return false;
}

// A whole number or a number with a point: an optional sign, then digits (with one point).
bool readsAsNumber(std::string_view t, bool point)
{
    if (!t.empty() && (t[0] == '-' || t[0] == '+'))
        t.remove_prefix(1);
    const size_t dot = point ? t.find('.') : std::string_view::npos;
    if (dot == std::string_view::npos)
        return allDigits(t);
    const std::string_view whole = t.substr(0, dot), fraction = t.substr(dot + 1);
    return (whole.empty() || allDigits(whole)) && (fraction.empty() || allDigits(fraction)) &&
           !(whole.empty() && fraction.empty());
}

bool readsAs(std::string_view t, const repr::Representation& r)
{
    switch (r.kind) {
    case repr::Kind::TextInteger:
        return readsAsNumber(t, false);
    case repr::Kind::TextDecimal:
        return readsAsNumber(t, true);
    case repr::Kind::TextDate:
        return readsAsDate(t, r.dateForm);
    default: // TextBoolean
        return t == "0" || t == "1";
    }
}

QString notReadAs(const repr::Representation& r)
{
    switch (r.kind) {
    case repr::Kind::TextInteger:
        return QStringLiteral("整数ではありません");
    case repr::Kind::TextDecimal:
        return QStringLiteral("数値ではありません");
    case repr::Kind::TextDate:
        return QStringLiteral("日付ではありません");
    default:
        return QStringLiteral("0 か 1 ではありません");
    }
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\u3000';
}

QStringView trimmedBlanks(const QString& t)
{
    qsizetype from = 0, to = t.size();
    while (from < to && isBlank(t[from]))
        ++from;
    while (to > from && isBlank(t[to - 1]))
        --to;
    return QStringView(t).mid(from, to - from);
}

// The value of a derived field that reads: without blanks around it, nor a plus sign.
void writeDerived(std::string_view t, Sink& s)
{
    if (!t.empty() && t[0] == '+')
        t.remove_prefix(1);
    char* o = s.room(t.size());
    std::memmove(o, t.data(), t.size());
    s.wrote(o + t.size());
}

} // namespace

void readText(const char* b, qint64 n, Readers& x, Sink& s)
{
    if (s.text) {
        if (char* end = x.converter.decodePlainUtf8(b, n, s.room(size_t(n) * 3 + 4)))
            return s.wrote(end);
    } else if (x.converter.isPlain(b, n)) {
        return;
    }
    if (!decodeInto(b, n, x, s))
        return;
    if (s.text)
        s.utf8(x.scratch);
}

// N and G: double-byte characters without shift codes. In a mixed EBCDIC page they are read
// inside a shift-out and shift-in of ours; in Shift_JIS and EUC-JP as the page's text; in the
// other pages as UTF-16 big-endian, as USAGE NATIONAL stores them.
void readDoubleByte(const char* b, qint64 n, Readers& x, Sink& s)
{
    const cp::Form form = cp::codePageInfo(x.converter.page()).form;
    if (form == cp::Form::Mixed) {
        if (s.text) {
            if (char* end = x.converter.decodePlainDoubleBytesUtf8(b, n, s.room(size_t(n) * 3 + 4)))
                return s.wrote(end);
        } else if (x.converter.isPlainDoubleBytes(b, n)) {
            return;
        }
        const bool ok = s.text ? x.converter.decodeDoubleBytes(b, n, x.scratch, x.problems)
                               : x.converter.checkDoubleBytes(b, n, x.problems);
        report(x, s);
        if (ok && s.text)
            s.utf8(x.scratch);
        return;
    }
    if (form == cp::Form::MultiByte && x.converter.page() != cp::CodePage::Utf8)
        return readText(b, n, x, s);
    x.scratch.resize(n / 2);
    for (qint64 i = 0; i + 1 < n; i += 2)
        x.scratch[i / 2] = QChar(char16_t((quint8(b[i]) << 8) | quint8(b[i + 1])));
    for (qsizetype i = 0; i < x.scratch.size(); ++i) {
        const QChar c = x.scratch[i];
        const bool paired =
            c.isHighSurrogate()
                ? i + 1 < x.scratch.size() && x.scratch[i + 1].isLowSurrogate()
                : !c.isLowSurrogate() || (i > 0 && x.scratch[i - 1].isHighSurrogate());
        if (!paired)
            return s.fault(i * 2, QStringLiteral("UTF-16 として読めないバイト（バイト %1）")
                                      .arg(s.byteNumber(i * 2)));
    }
    if (s.text)
        s.utf8(x.scratch);
}

// The text read straight to UTF-8 where it is plain, else through decode() with its problems.
void readDerived(const char* b, qint64 n, const repr::Representation& r, Readers& x, Sink& s)
{
    std::string& bytes = x.bytes;
    if (bytes.size() < size_t(n) * 3 + 4)
        bytes.resize(size_t(n) * 3 + 4);
    if (const char* end = x.converter.decodePlainUtf8(b, n, bytes.data())) {
        const std::string_view t =
            trimmedBlanks(std::string_view(bytes.data(), size_t(end - bytes.data())));
        if (t.empty())
            return; // an empty value: a blank field says nothing
        if (readsAs(t, r)) {
            if (s.text)
                writeDerived(t, s);
            return;
        }
    }
    if (!decodeInto(b, n, x, s, true))
        return;
    const QStringView t = trimmedBlanks(x.scratch);
    if (t.isEmpty())
        return;
    Sink toBytes = Sink::into(&bytes, nullptr);
    toBytes.utf8(t);
    const std::string_view v(bytes.data(), toBytes.at);
    if (!readsAs(v, r))
        return s.fault(0, QStringLiteral("%1: %2").arg(notReadAs(r), t));
    if (s.text)
        writeDerived(v, s);
}

} // namespace rec::detail
