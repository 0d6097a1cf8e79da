// The numeric fields: zoned and packed decimals, binary integers, floating point, and edited
// numbers read back, each written as an exact decimal text (never through a double, but for
// the floating-point kinds themselves).
#include "FieldReaders.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace rec::detail {

namespace {

constexpr quint8 kNone = 0xFF;
constexpr quint8 kNegative = 10;

QString hexByte(quint8 b)
{
    return QStringLiteral("0x") +
           QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

QString hexNibble(quint8 n)
{
    return QStringLiteral("0x") + QString::number(n, 16).toUpper();
}

quint64 readUnsigned(const char* b, qint64 n, bool littleEndian)
{
    quint64 v = 0;
    for (qint64 i = 0; i < n; ++i)
        v = (v << 8) | quint8(b[littleEndian ? n - 1 - i : i]);
    return v;
}

// Writes v's decimal digits into `digits` (at least 20 chars); returns their count.
int decimalDigits(quint64 v, char* digits)
{
    const std::to_chars_result r = std::to_chars(digits, digits + 20, v);
    return int(r.ptr - digits);
}

quint64 pow10(int n)
{
    quint64 v = 1;
    for (int i = 0; i < n && i < 19; ++i)
        v *= 10;
    return v;
}

} // namespace

ZonedTables zonedTables(const DataSettings& settings)
{
    ZonedTables t;
    t.digit.fill(kNone);
    t.signDigit.fill(kNone);
    const bool ebcdic = settings.ebcdic();
    const quint8 zero = ebcdic ? 0xF0 : 0x30;
    for (quint8 d = 0; d < 10; ++d) {
        t.digit[zero + d] = d;
        t.signDigit[zero + d] = d; // F, or an ASCII digit: positive
    }
    if (settings.effectiveZonedSigns() == ZonedSigns::Ebcdic) {
        if (ebcdic) {
            for (quint8 d = 0; d < 10; ++d) {
                t.signDigit[0xC0 + d] = d;
                t.signDigit[0xD0 + d] = kNegative + d;
            }
        } else {
            // IBM's zones as a PC writes them: C0 to C9 are { A-I, D0 to D9 are } J-R.
            t.signDigit['{'] = 0;
            t.signDigit['}'] = kNegative;
            for (quint8 d = 1; d < 10; ++d) {
                t.signDigit['A' + d - 1] = d;
                t.signDigit['J' + d - 1] = kNegative + d;
            }
        }
    } else {
        for (quint8 d = 0; d < 10; ++d)
            t.signDigit[0x70 + d] = kNegative + d;
    }
    t.plus = ebcdic ? char(0x4E) : '+';
    t.minus = ebcdic ? char(0x60) : '-';
    return t;
}

void appendDecimal(std::string& out, bool negative, const char* digits, int count, int scale)
{
    int first = 0;
    while (first < count && digits[first] == '0')
        ++first;
    if (first == count) {
        out += '0';
        return;
    }
    // Written into a buffer first: a sign, the digits, a point and the zeros of P scaling.
    char buffer[64 + 2 * 1000];
    char* o = buffer;
    if (negative)
        *o++ = '-';
    const auto copy = [&](const char* from, int n) {
        std::memcpy(o, from, size_t(n));
        o += n;
    };
    if (scale <= 0) {
        copy(digits + first, count - first);
        std::memset(o, '0', size_t(-scale));
        o += -scale;
    } else {
        const int whole = count - scale; // digits left of the point, negative for P scaling
        if (whole > first)
            copy(digits + first, whole - first);
        else
            *o++ = '0';
        *o++ = '.';
        if (whole < 0) {
            std::memset(o, '0', size_t(-whole));
            o += -whole;
        }
        const int from = std::max(whole, 0);
        copy(digits + from, count - from);
    }
    out.append(buffer, size_t(o - buffer));
}

void readZoned(const char* b, qint64 n, const repr::Representation& r, Readers& x, Sink& s)
{
    const ZonedTables& t = x.zoned;
    const bool separate = r.isSigned && r.signSeparate;
    const bool leading = r.signPosition == repr::SignPosition::Leading;
    qint64 from = 0, to = n; // the digits
    bool negative = false;
    if (separate) {
        const qint64 at = leading ? 0 : n - 1;
        const char c = b[at];
        if (c == t.minus)
            negative = true;
        else if (c != t.plus)
            return s.fault(at, QStringLiteral("符号ではないバイト %1（バイト %2）")
                                   .arg(hexByte(quint8(c)))
                                   .arg(s.byteNumber(at)));
        (leading ? from : to) += leading ? 1 : -1;
    }
    const qint64 signAt = r.isSigned && !separate ? (leading ? from : to - 1) : -1;
    char digits[40];
    int count = 0;
    for (qint64 i = from; i < to; ++i) {
        const quint8 byte = quint8(b[i]);
        quint8 d = i == signAt ? t.signDigit[byte] : t.digit[byte];
        if (d == kNone)
            return s.fault(i, QStringLiteral("%1 %2（バイト %3）")
                                  .arg(i == signAt ? QStringLiteral("符号付きの数字ではないバイト")
                                                   : QStringLiteral("数字ではないバイト"),
                                       hexByte(byte))
                                  .arg(s.byteNumber(i)));
        if (d >= kNegative) {
            negative = true;
            d -= kNegative;
        }
        if (count < 40)
            digits[count++] = char('0' + d);
    }
    if (s.text)
        appendDecimal(*s.text, negative, digits, count, r.scale);
}

namespace {

// Bytes of two decimal digits, and the nibble of a byte at a position counted from the left.
struct PackedBytes {
    std::array<bool, 256> digits{};
    PackedBytes()
    {
        for (int b = 0; b < 256; ++b)
            digits[size_t(b)] = (b >> 4) <= 9 && (b & 0x0F) <= 9;
    }
};

quint8 nibbleAt(const char* b, qint64 k)
{
    const quint8 byte = quint8(b[k / 2]);
    return k % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

} // namespace

void readPacked(const char* b, qint64 n, const repr::Representation& r, Sink& s)
{
    static const PackedBytes table;
    const auto* in = reinterpret_cast<const quint8*>(b);
    for (qint64 i = 0; i + 1 < n; ++i) {
        if (table.digits[in[i]])
            continue;
        const quint8 v = (in[i] >> 4) > 9 ? in[i] >> 4 : in[i] & 0x0F;
        return s.fault(i, QStringLiteral("パック十進の数字ではない %1（バイト %2）")
                              .arg(hexNibble(v))
                              .arg(s.byteNumber(i)));
    }
    const quint8 last = in[n - 1], sign = last & 0x0F;
    if ((last >> 4) > 9)
        return s.fault(n - 1, QStringLiteral("パック十進の数字ではない %1（バイト %2）")
                                  .arg(hexNibble(last >> 4))
                                  .arg(s.byteNumber(n - 1)));
    if (sign != 0xC && sign != 0xD && sign != 0xF)
        return s.fault(n - 1, QStringLiteral("パック十進の符号ではない %1（バイト %2）")
                                  .arg(hexNibble(sign))
                                  .arg(s.byteNumber(n - 1)));
    if (sign != 0xF && !r.isSigned) // as IS NUMERIC reads an unsigned item
        return s.fault(n - 1, QStringLiteral("符号なしの項目の符号 %1（バイト %2）")
                                  .arg(hexNibble(sign))
                                  .arg(s.byteNumber(n - 1)));
    const int count = int(n * 2 - 1);
    // An even number of digits leaves the first nibble over: it holds no digit of the picture.
    for (int k = 0; k < count - r.digits; ++k)
        if (nibbleAt(b, k) != 0) {
            s.fault(0, QStringLiteral("PICTURE の桁数 %1 を超える値です").arg(r.digits), true);
            break;
        }
    if (!s.text)
        return;
    char digits[32];
    for (int k = 0; k < count; ++k)
        digits[k] = char('0' + nibbleAt(b, k));
    appendDecimal(*s.text, sign == 0xD, digits, count, r.scale);
}

void readBinary(const char* b, qint64 n, const repr::Representation& r, bool littleEndian, Sink& s)
{
    quint64 v = readUnsigned(b, n, littleEndian);
    bool negative = false;
    if (r.isSigned) {
        const int bits = int(n * 8);
        if (bits < 64 && (v >> (bits - 1)) & 1)
            v |= ~quint64(0) << bits; // sign-extend
        if (qint64(v) < 0) {
            negative = true;
            v = quint64(0) - v; // the magnitude; 2^63 stays itself as an unsigned value
        }
    }
    if (r.digits < 19 && v > pow10(r.digits) - 1)
        s.fault(0, QStringLiteral("PICTURE の桁数 %1 を超える値です").arg(r.digits), true);
    if (s.text) {
        char digits[24];
        const int count = decimalDigits(v, digits);
        appendDecimal(*s.text, negative, digits, count, r.scale);
    }
}

namespace {

// IBM hexadecimal floating point: a sign bit, a 7-bit exponent of 16 biased by 64, and a
// fraction of 6 (COMP-1) or 14 (COMP-2) hexadecimal digits.
double ibmHexValue(const char* b, qint64 n)
{
    const quint64 bits = readUnsigned(b, n, false);
    const int fractionBits = int(n * 8 - 8);
    const quint64 fraction = bits & ((quint64(1) << fractionBits) - 1);
    const int exponent = int((bits >> fractionBits) & 0x7F) - 64;
    const double v = std::ldexp(double(fraction), 4 * exponent - fractionBits);
    return (bits >> (n * 8 - 1)) & 1 ? -v : v;
}

} // namespace

void readFloat(const char* b, qint64 n, FloatFormat format, bool littleEndian, Sink& s)
{
    double v;
    bool single = n == 4;
    if (format == FloatFormat::IbmHex) {
        v = ibmHexValue(b, n);
        single = single && std::fabs(v) <= 3.4e38 && (v == 0 || std::fabs(v) >= 1.2e-38);
    } else if (n == 4) {
        const quint32 bits = quint32(readUnsigned(b, 4, littleEndian));
        float f;
        std::memcpy(&f, &bits, 4);
        v = f;
    } else {
        const quint64 bits = readUnsigned(b, 8, littleEndian);
        std::memcpy(&v, &bits, 8);
    }
    if (!std::isfinite(v))
        return s.fault(0,
                       QStringLiteral("数ではありません（%1）")
                           .arg(std::isnan(v) ? QStringLiteral("NaN") : QStringLiteral("無限大")));
    if (!s.text)
        return;
    char out[40];
    // COMP-1 in its own precision, so that 0.1 reads 0.1 and not 0.10000000149011612.
    const std::to_chars_result r = single ? std::to_chars(out, out + sizeof out, float(v))
                                          : std::to_chars(out, out + sizeof out, v);
    s.text->append(out, size_t(r.ptr - out));
}

// An edited number read back: each byte checked against its symbol of the mask, the digits
// gathered (a blank, * or sign where a digit may stand is a suppressed leading zero or the
// sign), the sign from -, CR or DB.
void readEdited(const char* b, qint64 n, const repr::Representation& r, Readers& x, Sink& s)
{
    x.converter.decode(b, n, x.scratch, x.problems);
    const QString& t = x.scratch;
    const QString& mask = r.mask;
    if (t.size() != mask.size())
        return s.fault(0, QStringLiteral("編集された数字として読めません"));
    char digits[64];
    int count = 0;
    bool negative = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const char16_t m = mask[i].unicode(), c = t[i].unicode();
        const bool digit = c >= u'0' && c <= u'9';
        bool ok = true;
        if ((m == u'C' || m == u'D') && i + 1 < mask.size()) { // CR or DB: two positions
            const char16_t c2 = t[i + 1].unicode();
            negative = negative || (c == m && c2 == mask[i + 1].unicode());
            ok = (c == u' ' && c2 == u' ') || (c == m && c2 == mask[i + 1].unicode());
            ++i;
        } else if (m == u'9') {
            ok = digit;
        } else if (m == u'Z' || m == u'*' || m == u'+' || m == u'-' || m == u'$') {
            ok = digit || c == u' ' || c == u'*' || c == u'+' || c == u'-' || c == u'$';
            negative = negative || c == u'-';
        } else { // insertion: , . / 0 B, a blank or * where suppressed
            ok = c == (m == u'B' ? u' ' : m) || c == u' ' || c == u'*';
            if (ok)
                continue;
        }
        if (!ok)
            return s.fault(i, QStringLiteral("編集された数字として読めない文字「%1」（バイト %2）")
                                  .arg(t[i])
                                  .arg(s.byteNumber(i)));
        if (!digit || m == u'C' || m == u'D')
            continue;
        if (count == 64)
            return s.fault(0, QStringLiteral("桁が多すぎて読めません"));
        digits[count++] = char(c);
    }
    if (s.text)
        appendDecimal(*s.text, negative, digits, count, r.scale);
}

} // namespace rec::detail
