// Field conversion through ICU: single-byte pages and ASCII-only fields through a table built
// from ICU's own reading of each byte, everything else through an ICU converter reset per field.
#include "Converter.h"

#include "QxError.h"

#include <QStringList>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace cp {

namespace {

enum ByteKind : quint8 { Plain, ControlByte, Bad, Silent };

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// An undecodable sequence as the to-Unicode callback saw it: where its U+FFFD went in the
// output, from which the offsets array gives its byte.
struct Undecoded {
    qint32 outputIndex;
    Problem problem;
};

struct ToContext {
    const UChar* outputBase = nullptr;
    const char* sourceBase = nullptr;
    std::vector<Undecoded> found;
};

void toUnicodeCallback(const void* context, UConverterToUnicodeArgs* args, const char* codeUnits,
                       int32_t length, UConverterCallbackReason reason, UErrorCode* err)
{
    if (reason > UCNV_IRREGULAR)
        return; // reset, close, clone: nothing to report
    auto* c = static_cast<ToContext*>(const_cast<void*>(context));
    Undecoded u{qint32(args->target - c->outputBase), {}};
    u.problem.kind = Problem::Undecodable;
    u.problem.length = quint8(std::min<int32_t>(length, 255));
    for (int32_t i = 0; i < std::min<int32_t>(length, 4); ++i)
        u.problem.bytes[size_t(i)] = quint8(codeUnits[i]);
    u.problem.offset = qint32(args->source - c->sourceBase) - length; // used if no offset given
    c->found.push_back(u);
    *err = U_ZERO_ERROR;
    static const UChar replacement = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

struct FromContext {
    const UChar* sourceBase = nullptr;
    std::vector<Problem>* found = nullptr;
};

void fromUnicodeCallback(const void* context, UConverterFromUnicodeArgs* args,
                         const UChar* codeUnits, int32_t length, UChar32 codePoint,
                         UConverterCallbackReason reason, UErrorCode* err)
{
    if (reason > UCNV_IRREGULAR)
        return;
    auto* c = static_cast<FromContext*>(const_cast<void*>(context));
    if (c->found) {
        Problem p;
        p.kind = Problem::Unmappable;
        p.offset = qint32(args->source - c->sourceBase) - length;
        p.character = char32_t(codePoint);
        c->found->push_back(p);
    }
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, codePoint, reason, err);
}

bool eightAre(const quint8* bytes, quint64 word)
{
    quint64 x;
    std::memcpy(&x, bytes, 8);
    return x == word;
}

// A character of the basic plane (no surrogate) in UTF-8: one to three bytes.
[[gnu::always_inline]] inline char* putUtf8(char* o, char16_t c)
{
    if (c < 0x80) {
        *o++ = char(c);
    } else if (c < 0x800) {
        *o++ = char(0xC0 | (c >> 6));
        *o++ = char(0x80 | (c & 0x3F));
    } else {
        *o++ = char(0xE0 | (c >> 12));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    }
    return o;
}

QString hexByte(quint8 b)
{
    return QStringLiteral("0x") +
           QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

QString hexBytes(const Problem& p)
{
    QStringList parts;
    for (int i = 0; i < std::min<int>(p.length, 4); ++i)
        parts << hexByte(p.bytes[size_t(i)]);
    if (p.length > 4)
        parts << QStringLiteral("…");
    return parts.join(QLatin1Char(' '));
}

QString codePointText(char32_t c)
{
    return QStringLiteral("U+") +
           QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

} // namespace

QString problemText(const Problem& p, qint64 position)
{
    const QString at = QStringLiteral("（バイト %1）").arg(position);
    switch (p.kind) {
    case Problem::Undecodable:
        return QStringLiteral("変換できないバイト %1").arg(hexBytes(p)) + at;
    case Problem::ShiftOutUnclosed:
        return QStringLiteral("シフトアウト 0x0E の後にシフトイン 0x0F がありません") + at;
    case Problem::ShiftInUnopened:
        return QStringLiteral("シフトアウトのないシフトイン 0x0F") + at;
    case Problem::ShiftOutNested:
        return QStringLiteral("2 バイト文字の中のシフトアウト 0x0E") + at;
    case Problem::OddDoubleBytes:
        return QStringLiteral("シフトアウトとシフトインの間のバイト数が奇数です") + at;
    case Problem::Control:
        return QStringLiteral("制御文字 %1").arg(codePointText(p.character)) + at;
    case Problem::Unmappable:
        return QStringLiteral("この文字コードにない文字「%1」（%2 文字目）")
            .arg(QString::fromUcs4(&p.character, 1))
            .arg(position);
    }
    return {};
}

struct Converter::Icu {
    UConverter* cnv = nullptr;
    std::vector<UChar> output;
    std::vector<int32_t> offsets;
    ToContext to;
    FromContext from;
    ~Icu()
    {
        if (cnv)
            ucnv_close(cnv);
    }

    // Converts one field from the initial state into `output` and `offsets`; returns the
    // number of UTF-16 units. The undecodable sequences are in `to.found`.
    qsizetype run(const char* bytes, qsizetype size)
    {
        for (size_t capacity = size_t(size) * 2 + 8;; capacity *= 2) {
            if (output.size() < capacity) {
                output.resize(capacity);
                offsets.resize(capacity);
            }
            ucnv_resetToUnicode(cnv);
            to.outputBase = output.data();
            to.sourceBase = bytes;
            to.found.clear();
            UChar* target = output.data();
            const char* source = bytes;
            UErrorCode err = U_ZERO_ERROR;
            ucnv_toUnicode(cnv, &target, output.data() + capacity, &source, bytes + size,
                           offsets.data(), true, &err);
            if (err == U_BUFFER_OVERFLOW_ERROR)
                continue;
            if (U_FAILURE(err))
                throw qx::Error(QStringLiteral("ICU の変換が失敗しました（%1）。")
                                    .arg(QLatin1String(u_errorName(err))));
            return target - output.data();
        }
    }
};

Converter::Converter(CodePage page)
    : m_page(page), m_form(codePageInfo(page).form), m_icu(std::make_unique<Icu>())
{
    UErrorCode err = U_ZERO_ERROR;
    m_icu->cnv = ucnv_open(codePageInfo(page).icuName, &err);
    if (U_FAILURE(err) || !m_icu->cnv)
        throw qx::Error(QStringLiteral("文字コード %1 の変換表が ICU にありません（%2）。")
                            .arg(codePageName(page), QLatin1String(u_errorName(err))));
    ucnv_setToUCallBack(m_icu->cnv, toUnicodeCallback, &m_icu->to, nullptr, nullptr, &err);
    ucnv_setFromUCallBack(m_icu->cnv, fromUnicodeCallback, &m_icu->from, nullptr, nullptr, &err);
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const qsizetype n = m_icu->run(&byte, 1);
        const char16_t c = n > 0 ? char16_t(m_icu->output[0]) : 0;
        if (!m_icu->to.found.empty())
            m_kind[size_t(b)] = Bad;
        else if (n == 0)
            m_kind[size_t(b)] = Silent; // shift-out and shift-in: state, no character
        else if (n > 1 || QChar::isSurrogate(c))
            m_tableless = true; // a byte of more than one unit: every field through ICU
        else
            m_kind[size_t(b)] = isControl(c) ? ControlByte : Plain;
        m_table[size_t(b)] = n == 1 ? c : char16_t(0xFFFD);
    }
    for (int b = 0; b < 256; ++b) {
        if (m_kind[size_t(b)] != Plain)
            continue;
        Utf8& u = m_utf8[size_t(b)];
        u.length = quint8(putUtf8(u.bytes.data(), m_table[size_t(b)]) - u.bytes.data());
        m_ascii[size_t(b)] = u.length == 1 ? u.bytes[0] : char(0); // no plain byte reads as NUL
        if (m_table[size_t(b)] == u' ')
            m_blanks = quint64(b) * 0x0101010101010101ULL;
    }
}

Converter::~Converter() = default;
Converter::Converter(Converter&&) noexcept = default;
Converter& Converter::operator=(Converter&&) noexcept = default;

// Fields of ASCII bytes alone read the same from the table in every multi-byte page, and fields
// of a mixed page in which no shift-out begins a double-byte run.
bool Converter::tableReads(const char* bytes, qsizetype size) const
{
    if (m_tableless)
        return false;
    switch (m_form) {
    case Form::SingleByte:
        return true;
    case Form::MultiByte:
        return std::all_of(bytes, bytes + size, [](char c) { return (uchar(c) & 0x80) == 0; });
    case Form::Mixed:
        return std::memchr(bytes, ShiftOut, size_t(size)) == nullptr;
    }
    return false;
}

bool Converter::decode(const char* bytes, qsizetype size, QString& text,
                       std::vector<Problem>& problems)
{
    return read(bytes, size, &text, problems);
}

bool Converter::check(const char* bytes, qsizetype size, std::vector<Problem>& problems)
{
    return read(bytes, size, nullptr, problems);
}

// The table of single bytes where it reads the field, then the table of pairs, and ICU itself
// for a field that has anything else (an undecodable sequence, broken shift codes, a character
// of more than one unit), which reports it.
bool Converter::read(const char* bytes, qsizetype size, QString* text,
                     std::vector<Problem>& problems)
{
    problems.clear();
    if (tableReads(bytes, size))
        return decodeTable(bytes, size, text, problems);
    if (!m_tableless && decodePairs(bytes, size, text, problems))
        return true;
    problems.clear();
    return decodeIcu(bytes, size, text, problems);
}

namespace {

std::mutex pairTablesLock;
std::map<CodePage, std::shared_ptr<const std::vector<char16_t>>> pairTables;

} // namespace

const char16_t* Converter::pairTable()
{
    if (!m_pairs) {
        std::lock_guard lock(pairTablesLock);
        auto& shared = pairTables[m_page];
        if (!shared) {
            auto table = std::make_shared<std::vector<char16_t>>(65536, char16_t(0));
            const bool mixed = m_form == Form::Mixed;
            for (int lead = 0; lead < 256; ++lead) {
                if (mixed ? lead < 0x40 || lead == 0xFF : m_kind[size_t(lead)] != Bad)
                    continue; // no lead byte of this page
                for (int trail = mixed ? 0x40 : 0; trail < (mixed ? 0xFF : 256); ++trail) {
                    const char pair[4] = {ShiftOut, char(lead), char(trail), ShiftIn};
                    const qsizetype n = mixed ? m_icu->run(pair, 4) : m_icu->run(pair + 1, 2);
                    const char16_t c = char16_t(m_icu->output[0]);
                    if (n == 1 && m_icu->to.found.empty() && !QChar::isSurrogate(c) && c != 0)
                        (*table)[size_t(lead * 256 + trail)] = c;
                }
            }
            shared = std::move(table);
        }
        m_pairs = shared;
    }
    return m_pairs->data();
}

bool Converter::decodePairs(const char* bytes, qsizetype size, QString* text,
                            std::vector<Problem>& problems)
{
    const auto* in = reinterpret_cast<const quint8*>(bytes);
    const char16_t* pairs = pairTable();
    char16_t* out = nullptr;
    if (text) {
        text->resize(size);
        out = reinterpret_cast<char16_t*>(text->data());
    }
    const bool mixed = m_form == Form::Mixed;
    bool doubleBytes = false;
    qsizetype n = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const quint8 b = in[i];
        if (mixed && (b == quint8(ShiftOut) || b == quint8(ShiftIn))) {
            if (doubleBytes == (b == quint8(ShiftOut)))
                return false; // nested or stray: ICU's reading reports it
            doubleBytes = b == quint8(ShiftOut);
            continue;
        }
        char16_t c;
        if (doubleBytes || (!mixed && m_kind[b] == Bad)) {
            if (i + 1 == size || (c = pairs[b * 256 + in[i + 1]]) == 0)
                return false;
            ++i;
        } else {
            if (m_kind[b] == Bad)
                return false;
            c = m_table[b];
            if (m_kind[b] == ControlByte) {
                Problem p;
                p.kind = Problem::Control;
                p.offset = qint32(i);
                p.character = c;
                problems.push_back(p);
            }
        }
        if (out)
            out[n++] = c;
    }
    if (doubleBytes)
        return false; // a shift-out left open
    if (text)
        text->truncate(n);
    return true;
}

QString Converter::decode(const QByteArray& bytes)
{
    QString text;
    std::vector<Problem> problems;
    decode(bytes.constData(), bytes.size(), text, problems);
    return text;
}

// Two passes: the bytes through the table, gathering their kinds, and only where a byte was not
// plain a second pass for the problems, so that plain text costs a lookup a byte.
bool Converter::decodeTable(const char* bytes, qsizetype size, QString* text,
                            std::vector<Problem>& problems) const
{
    const auto* in = reinterpret_cast<const quint8*>(bytes);
    quint8 kinds = 0;
    if (text) {
        text->resize(size);
        auto* out = reinterpret_cast<char16_t*>(text->data());
        for (qsizetype i = 0; i < size; ++i) {
            out[i] = m_table[in[i]];
            kinds |= quint8(1u << m_kind[in[i]]);
        }
    } else {
        for (qsizetype i = 0; i < size; ++i)
            kinds |= quint8(1u << m_kind[in[i]]);
    }
    if (kinds == 1u << Plain)
        return true;
    bool ok = true;
    qsizetype n = 0;
    auto* out = text ? reinterpret_cast<char16_t*>(text->data()) : nullptr;
    for (qsizetype i = 0; i < size; ++i) {
        const quint8 b = in[i];
        const quint8 kind = m_kind[b];
        if (kind != Silent && out)
            out[n++] = m_table[b];
        if (kind == Plain || kind == Silent)
            continue;
        Problem p;
        p.offset = qint32(i);
        if (kind == Bad) {
            p.kind = Problem::Undecodable;
            p.length = 1;
            p.bytes[0] = b;
            ok = false;
        } else {
            p.kind = Problem::Control;
            p.character = m_table[b];
        }
        problems.push_back(p);
    }
    if (text)
        text->truncate(n);
    if (m_form == Form::Mixed)
        checkShifts(bytes, size, problems); // a stray shift-in
    return ok && std::none_of(problems.begin(), problems.end(),
                              [](const Problem& p) { return p.isFault(); });
}

bool Converter::decodeIcu(const char* bytes, qsizetype size, QString* text,
                          std::vector<Problem>& problems)
{
    const qsizetype n = m_icu->run(bytes, size);
    const UChar* out = m_icu->output.data();
    const int32_t* offsets = m_icu->offsets.data();
    if (m_form == Form::Mixed)
        checkShifts(bytes, size, problems);
    for (const Undecoded& u : m_icu->to.found) {
        Problem p = u.problem;
        if (u.outputIndex < n && offsets[u.outputIndex] >= 0)
            p.offset = offsets[u.outputIndex];
        problems.push_back(p);
    }
    for (qsizetype i = 0; i < n; ++i) {
        if (!isControl(out[i]))
            continue;
        Problem p;
        p.kind = Problem::Control;
        p.offset = offsets[i];
        p.character = out[i];
        problems.push_back(p);
    }
    // One problem a byte, the shift structure's before ICU's reading of the same bytes.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem& a, const Problem& b) { return a.offset < b.offset; });
    problems.erase(
        std::unique(problems.begin(), problems.end(),
                    [](const Problem& a, const Problem& b) { return a.offset == b.offset; }),
        problems.end());
    if (text) {
        text->resize(n);
        std::copy(out, out + n, reinterpret_cast<char16_t*>(text->data()));
    }
    return std::none_of(problems.begin(), problems.end(),
                        [](const Problem& p) { return p.isFault(); });
}

// Shift-out and shift-in in a field of a mixed page: balanced, not nested, with an even number
// of bytes between them. An odd run is reported at its unpaired last byte.
void Converter::checkShifts(const char* bytes, qsizetype size, std::vector<Problem>& problems) const
{
    const auto add = [&](Problem::Kind kind, qsizetype offset, char byte) {
        Problem p;
        p.kind = kind;
        p.offset = qint32(offset);
        p.length = 1;
        p.bytes[0] = quint8(byte);
        problems.push_back(p);
    };
    qsizetype open = -1; // the shift-out of the run we are in
    for (qsizetype i = 0; i < size; ++i) {
        if (bytes[i] == ShiftOut) {
            if (open >= 0)
                add(Problem::ShiftOutNested, i, ShiftOut); // the pairs count from here on
            open = i;
        } else if (bytes[i] == ShiftIn) {
            if (open < 0) {
                add(Problem::ShiftInUnopened, i, ShiftIn);
            } else {
                if ((i - open - 1) % 2 != 0)
                    add(Problem::OddDoubleBytes, i - 1, bytes[i - 1]);
                open = -1;
            }
        }
    }
    if (open >= 0) {
        if ((size - open - 1) % 2 != 0)
            add(Problem::OddDoubleBytes, size - 1, bytes[size - 1]);
        add(Problem::ShiftOutUnclosed, open, ShiftOut);
    }
}

bool Converter::decodeDoubleBytes(const char* bytes, qsizetype size, QString& text,
                                  std::vector<Problem>& problems)
{
    return readDoubleBytes(bytes, size, &text, problems);
}

bool Converter::checkDoubleBytes(const char* bytes, qsizetype size, std::vector<Problem>& problems)
{
    return readDoubleBytes(bytes, size, nullptr, problems);
}

// Pairs through the table; a field with anything else is read again inside a shift-out and a
// shift-in of ours, through ICU, its problems moved back to the field's own bytes.
bool Converter::readDoubleBytes(const char* bytes, qsizetype size, QString* text,
                                std::vector<Problem>& problems)
{
    if (m_form != Form::Mixed)
        return read(bytes, size, text, problems);
    problems.clear();
    if (!m_tableless && size % 2 == 0) {
        const auto* in = reinterpret_cast<const quint8*>(bytes);
        const char16_t* pairs = pairTable();
        char16_t* out = nullptr;
        if (text) {
            text->resize(size / 2);
            out = reinterpret_cast<char16_t*>(text->data());
        }
        qsizetype i = 0;
        for (; i < size; i += 2) {
            const char16_t c = pairs[in[i] * 256 + in[i + 1]];
            if (c == 0)
                break;
            if (out)
                out[i / 2] = c;
        }
        if (i == size)
            return true;
    }
    m_wrapped.assign(1, ShiftOut);
    m_wrapped.append(bytes, size_t(size));
    m_wrapped += ShiftIn;
    const bool ok = read(m_wrapped.data(), qsizetype(m_wrapped.size()), text, problems);
    for (Problem& p : problems)
        p.offset = qint32(std::clamp<qsizetype>(p.offset - 1, 0, std::max<qsizetype>(0, size - 1)));
    return ok;
}

// The plain fields of decodePairs() and decodeTable() in one pass, without problems: a byte of
// anything else (a control character, an undecodable or silent byte, a shift code out of
// place, a pair the table has not) gives false, and the field is left to read(). The bytes go
// in runs, each with a loop of its own: single bytes up to one of none of the table, then in a
// mixed page pairs from a shift-out up to its shift-in, in a multi-byte page one pair.
template <bool Write>
bool Converter::plain(const quint8* in, qsizetype size, bool pairsOnly, char*& out)
{
    if (m_tableless)
        return false;
    const bool mixed = m_form == Form::Mixed;
    const char16_t* pairs = nullptr;
    char* o = out;
    qsizetype i = 0;
    const auto pairRun = [&](qsizetype most) { // up to `most` pairs, to one the table has not
        if (!pairs)
            pairs = pairTable();
        for (; i + 1 < size && most > 0; i += 2, --most) {
            const char16_t c = pairs[in[i] * 256 + in[i + 1]];
            if (c == 0)
                break;
            if constexpr (Write)
                o = putUtf8(o, c);
        }
    };
    if (pairsOnly) {
        pairRun(size);
        if (i != size)
            return false;
        out = o;
        return true;
    }
    for (;;) {
        for (; i < size; ++i) {
            if constexpr (Write) {
                if (const char c = m_ascii[in[i]]) { // most often: a byte of one byte
                    if (c == ' ' && i + 8 <= size && eightAre(in + i, m_blanks)) {
                        // the blanks that end a text, most often
                        static constexpr char Blanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
                        std::memcpy(o, Blanks, sizeof Blanks);
                        o += 8;
                        i += 7;
                        continue;
                    }
                    *o++ = c;
                    continue;
                }
            }
            const Utf8& u = m_utf8[in[i]];
            if (u.length == 0)
                break;
            if constexpr (Write) {
                std::memcpy(o, &u, 4);
                o += u.length;
            }
        }
        if (i == size)
            break;
        if (mixed) {
            if (in[i] != quint8(ShiftOut)) // a control character, an undecodable byte, a shift-in
                return false;
            ++i;
            pairRun(size);                             // a shift code begins no pair of the table
            if (i >= size || in[i] != quint8(ShiftIn)) // left open, or a pair the table has not
                return false;
            ++i;
        } else {
            if (m_form != Form::MultiByte || m_kind[in[i]] != Bad) // no lead byte
                return false;
            const qsizetype lead = i;
            pairRun(1);
            if (i == lead)
                return false;
        }
    }
    out = o;
    return true;
}

char* Converter::decodePlainUtf8(const char* bytes, qsizetype size, char* out)
{
    return plain<true>(reinterpret_cast<const quint8*>(bytes), size, false, out) ? out : nullptr;
}

bool Converter::isPlain(const char* bytes, qsizetype size)
{
    char* none = nullptr;
    return plain<false>(reinterpret_cast<const quint8*>(bytes), size, false, none);
}

// In a mixed page every byte is half a pair, as if inside a shift-out; a shift code is no
// byte of a pair of the table.
char* Converter::decodePlainDoubleBytesUtf8(const char* bytes, qsizetype size, char* out)
{
    if (m_form != Form::Mixed)
        return decodePlainUtf8(bytes, size, out);
    return plain<true>(reinterpret_cast<const quint8*>(bytes), size, true, out) ? out : nullptr;
}

bool Converter::isPlainDoubleBytes(const char* bytes, qsizetype size)
{
    if (m_form != Form::Mixed)
        return isPlain(bytes, size);
    char* none = nullptr;
    return plain<false>(reinterpret_cast<const quint8*>(bytes), size, true, none);
}

QByteArray Converter::encode(QStringView text, std::vector<Problem>* problems)
{
    UConverter* cnv = m_icu->cnv;
    const int32_t length = int32_t(text.size());
    QByteArray bytes(UCNV_GET_MAX_BYTES_FOR_STRING(length, ucnv_getMaxCharSize(cnv)) + 8,
                     Qt::Uninitialized);
    ucnv_resetFromUnicode(cnv);
    const UChar* source = reinterpret_cast<const UChar*>(text.utf16());
    m_icu->from.sourceBase = source;
    m_icu->from.found = problems;
    if (problems)
        problems->clear();
    char* target = bytes.data();
    UErrorCode err = U_ZERO_ERROR;
    ucnv_fromUnicode(cnv, &target, bytes.data() + bytes.size(), &source, source + length, nullptr,
                     true, &err);
    m_icu->from.found = nullptr;
    if (U_FAILURE(err))
        throw qx::Error(QStringLiteral("ICU の変換が失敗しました（%1）。")
                            .arg(QLatin1String(u_errorName(err))));
    bytes.truncate(target - bytes.data());
    return bytes;
}

} // namespace cp
