// The numeric fields: zoned and packed decimals, binary integers, floating point, and edited
// numbers read back, each written as an exact decimal text (never through a double, but for
// the floating-point kinds themselves).
#include "FieldReaders.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include <QtEndian>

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

template <typename W> quint64 load(const char* b, bool littleEndian)
{
    W v;
    std::memcpy(&v, b, sizeof v);
    return littleEndian ? qFromLittleEndian(v) : qFromBigEndian(v);
}

quint64 readUnsigned(const char* b, qint64 n, bool littleEndian)
{
    switch (n) { // the usual sizes in one load each
    case 2:
        return load<quint16>(b, littleEndian);
    case 4:
        return load<quint32>(b, littleEndian);
    case 8:
        return load<quint64>(b, littleEndian);
    default:
        break;
    }
    quint64 v = 0;
    for (qint64 i = 0; i < n; ++i)
        v = (v << 8) | quint8(b[littleEndian ? n - 1 - i : i]);
    return v;
}

// n bytes, from one to two words of W, as two words that overlap.
template <typename W> void copyOverlapping(char* to, const char* from, int n)
{
    W first, last;
    std::memcpy(&first, from, sizeof(W));
    std::memcpy(&last, from + n - int(sizeof(W)), sizeof(W));
    std::memcpy(to, &first, sizeof(W));
    std::memcpy(to + n - int(sizeof(W)), &last, sizeof(W));
}

// Writes v's decimal digits into `digits` (at least 20 chars); returns their count.
int decimalDigits(quint64 v, char* digits)
{
    const std::to_chars_result r = std::to_chars(digits, digits + 20, v);
    return int(r.ptr - digits);
}

// 10^n for n from 0 to 19.
constexpr std::array<quint64, 20> kPowers = [] {
    std::array<quint64, 20> p{};
    quint64 v = 1;
    for (size_t i = 0; i < p.size(); ++i, v *= 10)
        p[i] = v;
    return p;
}();

// Whether the bytes are all digits of the zone (0xF0 in EBCDIC, 0x30 in ASCII), eight at a
// time; their digits go to `out` in ASCII whatever they are.
bool zonedRun(const quint8* b, qint64 n, quint8 zone, char* out)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    const auto digits = [&](auto x, auto unit) {
        using W = decltype(x);
        const W low = x & W(0x0F * unit), ascii = low | W(0x30 * unit);
        return std::pair{(x & W(0xF0 * unit)) == W(zone * unit) &&
                             (W(low + W(0x06 * unit)) & W(0x10 * unit)) == 0,
                         ascii};
    };
    // Words of eight and four, the last one overlapping the one before it.
    const auto run = [&](auto word, auto unit) {
        using W = decltype(word);
        bool ok = true;
        for (qint64 i = 0;; i += qint64(sizeof(W))) {
            const qint64 at = std::min(i, n - qint64(sizeof(W)));
            W x;
            std::memcpy(&x, b + at, sizeof x);
            const auto [good, ascii] = digits(x, unit);
            ok = ok && good;
            std::memcpy(out + at, &ascii, sizeof ascii);
            if (at + qint64(sizeof(W)) >= n)
                return ok;
        }
    };
    if (n >= 8)
        return run(quint64(), ones);
    if (n >= 4)
        return run(quint32(), quint32(ones));
    bool ok = true;
    for (qint64 i = 0; i < n; ++i) {
        ok = ok && (b[i] & 0xF0) == zone && (b[i] & 0x0F) <= 9;
        out[i] = char('0' + (b[i] & 0x0F));
    }
    return ok;
}

} // namespace

ZonedTables zonedTables(const DataSettings& settings)
{
    ZonedTables t;
    t.digit.fill(kNone);
    t.signDigit.fill(kNone);
    const bool ebcdic = settings.ebcdic();
    const quint8 zero = ebcdic ? 0xF0 : 0x30;
    t.zone = zero;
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

void Sink::decimal(bool negative, const char* digits, int count, int scale)
{
    int first = 0; // the leading zeros, eight at a time
    for (quint64 x; first + 8 <= count; first += 8) {
        std::memcpy(&x, digits + first, 8);
        if (x != 0x3030303030303030ULL)
            break;
    }
    while (first < count && digits[first] == '0')
        ++first;
    // A sign, the digits, a point and the zeros of P scaling.
    char* o = room(size_t(count) + size_t(scale < 0 ? -scale : scale) + 3);
    if (first == count) {
        *o++ = '0';
        return wrote(o);
    }
    *o = '-'; // taken back when positive: a sign is as often one as the other
    o += negative ? 1 : 0;
    const auto copy = [&](const char* from, int n) { // a few bytes: no call of memcpy
        if (n >= 16) {
            std::memcpy(o, from, size_t(n));
        } else if (n >= 8) {
            copyOverlapping<quint64>(o, from, n);
        } else if (n >= 4) {
            copyOverlapping<quint32>(o, from, n);
        } else {
            for (int i = 0; i < n; ++i)
                o[i] = from[i];
        }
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
    wrote(o);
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
    to = std::min<qint64>(to, from + 40); // readable(): at most 31 digits
    const qint64 signAt = r.isSigned && !separate ? (leading ? from : to - 1) : -1;
    char digits[40];
    const int count = int(to - from);
    // The digits but the sign's eight at a time, then the sign's byte through its table.
    const qint64 runFrom = signAt == from ? from + 1 : from;
    const qint64 runTo = signAt == to - 1 && signAt != from ? to - 1 : to;
    bool none = !zonedRun(reinterpret_cast<const quint8*>(b) + runFrom, runTo - runFrom, t.zone,
                          digits + (runFrom - from));
    if (signAt >= 0) {
        const quint8 d = t.signDigit[quint8(b[signAt])];
        none = none || d == kNone;
        negative = d >= kNegative && d != kNone;
        digits[signAt - from] = char('0' + d % kNegative); // negative digits from 10
    }
    if (none) {
        for (qint64 i = from; i < to; ++i) {
            const quint8 byte = quint8(b[i]);
            if ((i == signAt ? t.signDigit[byte] : t.digit[byte]) != kNone)
                continue;
            return s.fault(i, QStringLiteral("%1 %2（バイト %3）")
                                  .arg(i == signAt ? QStringLiteral("符号付きの数字ではないバイト")
                                                   : QStringLiteral("数字ではないバイト"),
                                       hexByte(byte))
                                  .arg(s.byteNumber(i)));
        }
    }
    if (s.text)
        s.decimal(negative, digits, count, r.scale);
}

namespace {

// Bytes of two decimal digits, and those digits in ASCII.
struct PackedBytes {
    std::array<bool, 256> digits{};
    std::array<std::array<char, 2>, 256> text{};
    PackedBytes()
    {
        for (int b = 0; b < 256; ++b) {
            digits[size_t(b)] = (b >> 4) <= 9 && (b & 0x0F) <= 9;
            text[size_t(b)] = {char('0' + (b >> 4)), char('0' + (b & 0x0F))};
        }
    }
};

} // namespace

void readPacked(const char* b, qint64 n, const repr::Representation& r, Sink& s)
{
    static const PackedBytes table;
    const auto* in = reinterpret_cast<const quint8*>(b);
    // The bytes but the last: both nibbles digits, eight bytes at a time.
    constexpr quint64 ones = 0x0101010101010101ULL;
    bool digitBytes = true;
    qint64 i = 0;
    for (; i + 8 <= n - 1; i += 8) {
        quint64 x;
        std::memcpy(&x, in + i, 8);
        const quint64 high = (x >> 4) & (0x0F * ones), low = x & (0x0F * ones);
        digitBytes =
            digitBytes && (((high + 0x06 * ones) | (low + 0x06 * ones)) & (0x10 * ones)) == 0;
    }
    for (; i < n - 1; ++i)
        digitBytes = digitBytes && table.digits[in[i]];
    if (!digitBytes) {
        for (qint64 k = 0; k + 1 < n; ++k) {
            if (table.digits[in[k]])
                continue;
            const quint8 v = (in[k] >> 4) > 9 ? in[k] >> 4 : in[k] & 0x0F;
            return s.fault(k, QStringLiteral("パック十進の数字ではない %1（バイト %2）")
                                  .arg(hexNibble(v))
                                  .arg(s.byteNumber(k)));
        }
    }
    const quint8 last = in[n - 1], sign = last & 0x0F;
    if ((last >> 4) > 9)
        return s.fault(n - 1, QStringLiteral("パック十進の数字ではない %1（バイト %2）")
                                  .arg(hexNibble(last >> 4))
                                  .arg(s.byteNumber(n - 1)));
    constexpr quint16 signs = (1 << 0xC) | (1 << 0xD) | (1 << 0xF); // one test for C and D alike
    if (((signs >> sign) & 1) == 0)
        return s.fault(n - 1, QStringLiteral("パック十進の符号ではない %1（バイト %2）")
                                  .arg(hexNibble(sign))
                                  .arg(s.byteNumber(n - 1)));
    if (!r.isSigned && sign != 0xF) // as IS NUMERIC reads an unsigned item
        return s.fault(n - 1, QStringLiteral("符号なしの項目の符号 %1（バイト %2）")
                                  .arg(hexNibble(sign))
                                  .arg(s.byteNumber(n - 1)));
    const int count = int(n * 2 - 1);
    // An even number of digits leaves the first nibble over: it holds no digit of the picture.
    for (int k = 0; k < count - r.digits; ++k)
        if ((k % 2 == 0 ? in[k / 2] >> 4 : in[k / 2] & 0x0F) != 0) {
            s.fault(0, QStringLiteral("PICTURE の桁数 %1 を超える値です").arg(r.digits), true);
            break;
        }
    if (!s.text)
        return;
    char digits[32]; // two a byte, the sign's place last
    for (qint64 k = 0; k + 1 < n; ++k)
        std::memcpy(digits + 2 * k, table.text[in[k]].data(), 2);
    digits[2 * (n - 1)] = char('0' + (last >> 4));
    s.decimal(sign == 0xD, digits, count, r.scale);
}

void readBinary(const char* b, qint64 n, const repr::Representation& r, bool littleEndian, Sink& s)
{
    quint64 v = readUnsigned(b, n, littleEndian);
    bool negative = false;
    if (r.isSigned) {
        // Sign-extended and made a magnitude without a branch on the sign, which is as often
        // one as the other; 2^63 stays itself as an unsigned value.
        const int shift = 64 - int(n * 8);
        const quint64 extended = quint64(qint64(v << shift) >> shift);
        const quint64 minus = quint64(0) - (extended >> 63); // all ones when negative
        negative = minus != 0;
        v = (extended ^ minus) - minus;
    }
    if (r.digits < 19 && v > kPowers[size_t(std::max(r.digits, 0))] - 1)
        s.fault(0, QStringLiteral("PICTURE の桁数 %1 を超える値です").arg(r.digits), true);
    if (!s.text)
        return;
    if (r.scale == 0) { // a whole number: its digits have no leading zeros
        char* o = s.room(24);
        *o = '-';
        o += negative ? 1 : 0;
        return s.wrote(std::to_chars(o, o + 20, v).ptr);
    }
    char digits[24];
    const int count = decimalDigits(v, digits);
    s.decimal(negative, digits, count, r.scale);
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
    char* out = s.room(40);
    // COMP-1 in its own precision, so that 0.1 reads 0.1 and not 0.10000000149011612.
    const std::to_chars_result r =
        single ? std::to_chars(out, out + 40, float(v)) : std::to_chars(out, out + 40, v);
    s.wrote(r.ptr);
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
        s.decimal(negative, digits, count, r.scale);
}

} // namespace rec::detail
