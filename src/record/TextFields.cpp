// The text fields: characters in the layout's code page, double-byte characters, and the
// representations derived for text files (whole numbers, numbers, dates, 0 or 1).
#include "FieldReaders.h"

#include <algorithm>

namespace rec::detail {

void appendUtf8(std::string& out, QStringView text)
{
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    const size_t start = out.size();
    out.resize(start + size_t(n) * 3); // at most three bytes a UTF-16 unit
    char* o = out.data() + start;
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
    out.resize(size_t(o - out.data()));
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

bool allDigits(QStringView t)
{
    return !t.isEmpty() &&
           std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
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

bool readsAsDate(QStringView t, repr::DateForm form)
{
    const auto num = [&](qsizetype from, qsizetype len) {
        int v = 0;
        for (qsizetype i = from; i < from + len; ++i)
            v = v * 10 + (t[i].unicode() - u'0'); // the callers have checked the digits
        return v;
    };
    switch (form) {
    case repr::DateForm::Yyyymmdd:
        return t.size() == 8 && allDigits(t) && isDate(num(0, 4), num(4, 2), num(6, 2));
    case repr::DateForm::Yymmdd: // a two-digit year read as 2000 to 2099 for the leap day
        return t.size() == 6 && allDigits(t) && isDate(2000 + num(0, 2), num(2, 2), num(4, 2));
    case repr::DateForm::YyyymmddMarked:
        return t.size() == 10 && (t[4] == u'/' || t[4] == u'-') && t[7] == t[4] &&
               allDigits(t.mid(0, 4)) && allDigits(t.mid(5, 2)) && allDigits(t.mid(8, 2)) &&
               isDate(num(0, 4), num(5, 2), num(8, 2));
    case repr::DateForm::None:
        break;
    }
    return false;
}

// A whole number or a number with a point: an optional sign, then digits (with one point).
bool readsAsNumber(QStringView t, bool point)
{
    if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+'))
        t = t.mid(1);
    const qsizetype dot = point ? t.indexOf(u'.') : -1;
    if (dot < 0)
        return allDigits(t);
    const QStringView whole = t.left(dot), fraction = t.mid(dot + 1);
    return (whole.isEmpty() || allDigits(whole)) && (fraction.isEmpty() || allDigits(fraction)) &&
           !(whole.isEmpty() && fraction.isEmpty());
}

} // namespace

void readText(const char* b, qint64 n, Readers& x, Sink& s)
{
    if (!decodeInto(b, n, x, s))
        return;
    if (s.text)
        appendUtf8(*s.text, x.scratch);
}

// N and G: double-byte characters without shift codes. In a mixed EBCDIC page they are read
// inside a shift-out and shift-in of ours; in Shift_JIS and EUC-JP as the page's text; in the
// other pages as UTF-16 big-endian, as USAGE NATIONAL stores them.
void readDoubleByte(const char* b, qint64 n, Readers& x, Sink& s)
{
    const cp::Form form = cp::codePageInfo(x.converter.page()).form;
    if (form == cp::Form::Mixed) {
        const bool ok = s.text ? x.converter.decodeDoubleBytes(b, n, x.scratch, x.problems)
                               : x.converter.checkDoubleBytes(b, n, x.problems);
        report(x, s);
        if (ok && s.text)
            appendUtf8(*s.text, x.scratch);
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
        appendUtf8(*s.text, x.scratch);
}

void readDerived(const char* b, qint64 n, const repr::Representation& r, Readers& x, Sink& s)
{
    if (!decodeInto(b, n, x, s, true))
        return;
    const QStringView t = trimmedBlanks(x.scratch);
    if (t.isEmpty())
        return; // an empty value: a blank field says nothing
    bool ok = false;
    QString what;
    switch (r.kind) {
    case repr::Kind::TextInteger:
        ok = readsAsNumber(t, false);
        what = QStringLiteral("整数ではありません");
        break;
    case repr::Kind::TextDecimal:
        ok = readsAsNumber(t, true);
        what = QStringLiteral("数値ではありません");
        break;
    case repr::Kind::TextDate:
        ok = readsAsDate(t, r.dateForm);
        what = QStringLiteral("日付ではありません");
        break;
    default: // TextBoolean
        ok = t == u"0" || t == u"1";
        what = QStringLiteral("0 か 1 ではありません");
        break;
    }
    if (!ok)
        return s.fault(0, QStringLiteral("%1: %2").arg(what, t));
    if (s.text) {
        QStringView v = t;
        if (v.startsWith(u'+'))
            v = v.mid(1);
        appendUtf8(*s.text, v);
    }
}

} // namespace rec::detail
