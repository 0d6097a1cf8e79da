// Writing decoded records as CSV, TSV, JSON Lines, a listing, or fault lines.
#include "DumpFormat.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cli {

namespace {

bool isText(repr::Kind kind)
{
    using repr::Kind;
    return kind == Kind::Alphanumeric || kind == Kind::Alphabetic || kind == Kind::National ||
           kind == Kind::Dbcs || kind == Kind::AlphanumericEdited;
}

std::string utf8(const QString& text)
{
    const QByteArray b = text.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

void appendJsonString(std::string& out, std::string_view s)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    out += '"';
}

// A value's bytes: most are a few bytes long, for which a call of memcpy costs more than the copy.
char* copyShort(char* p, const char* s, size_t n)
{
    if (n > 32) {
        std::memcpy(p, s, n);
        return p + n;
    }
    for (; n >= 8; p += 8, s += 8, n -= 8)
        std::memcpy(p, s, 8);
    if (n & 4) {
        std::memcpy(p, s, 4);
        p += 4, s += 4;
    }
    if (n & 2) {
        std::memcpy(p, s, 2);
        p += 2, s += 2;
    }
    if (n & 1)
        *p++ = *s;
    return p;
}

void appendNumber(std::string& out, qint64 n)
{
    char digits[24];
    const int len = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(n));
    out.append(digits, size_t(len));
}

} // namespace

std::optional<DumpFormat> dumpFormatNamed(const QString& name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("csv"))
        return DumpFormat::Csv;
    if (n == QLatin1String("tsv"))
        return DumpFormat::Tsv;
    if (n == QLatin1String("jsonl") || n == QLatin1String("json"))
        return DumpFormat::Jsonl;
    if (n == QLatin1String("text"))
        return DumpFormat::Text;
    return std::nullopt;
}

char dumpSeparator(DumpFormat format)
{
    switch (format) {
    case DumpFormat::Csv:
        return ',';
    case DumpFormat::Tsv:
        return '\t';
    default:
        return 0;
    }
}

DumpWriter::DumpWriter(DumpFormat format, const rec::LayoutRecord& layout, DumpOutput& out)
    : m_format(format), m_layout(layout), m_out(out),
      m_separator(format == DumpFormat::Tsv ? '\t' : ',')
{
    for (const char c : {m_separator, '"', '\r', '\n'})
        m_special[static_cast<unsigned char>(c)] = true;
    for (const char c : {'=', '+', '-', '@', '\t', '\r'})
        m_formula[static_cast<unsigned char>(c)] = true;
    for (const rec::Field& f : layout.fields) {
        m_guard.push_back(isText(f.representation.kind));
        if (m_guard.back())
            m_guarded.push_back(m_guard.size() - 1);
        m_names.push_back(utf8(f.name));
        std::string key;
        appendJsonString(key, m_names.back());
        m_keys.push_back(std::move(key));
        m_nameWidth = std::max(m_nameWidth, int(f.name.size()));
    }
}

void DumpWriter::head()
{
    if (m_format != DumpFormat::Csv && m_format != DumpFormat::Tsv)
        return;
    m_out.append(std::string_view("\xEF\xBB\xBF")); // the byte order mark spreadsheets look for
    for (const std::string& name : m_names) {
        char* p = m_out.reserve(2 * name.size() + 3);
        m_out.advance(cell(p, name, false));
        m_out.append(std::string_view(&m_separator, 1));
    }
    m_out.append(std::string_view("_faults\r\n"));
}

void DumpWriter::record(const DumpRecord& r)
{
    switch (m_format) {
    case DumpFormat::Csv:
    case DumpFormat::Tsv:
        writeDelimited(r);
        break;
    case DumpFormat::Jsonl:
        writeJson(r);
        break;
    case DumpFormat::Text:
        writeText(r);
        break;
    case DumpFormat::Check:
        writeCheck(r);
        break;
    }
    m_out.maybeFlush();
}

// A value quoted where it holds the separator, a quote or a line break, as RFC 4180 says; a text
// that a spreadsheet would run as a formula gets an apostrophe before it, as the CSV export does.
// Writes at most twice the value's bytes and three more.
char* DumpWriter::cell(char* p, std::string_view value, bool guard) const
{
    const bool apostrophe =
        guard && !value.empty() && m_formula[static_cast<unsigned char>(value[0])];
    if (!needsQuotes(value)) {
        if (apostrophe)
            *p++ = '\'';
        return copyShort(p, value.data(), value.size());
    }
    *p++ = '"';
    if (apostrophe)
        *p++ = '\'';
    for (const char c : value) {
        if (c == '"')
            *p++ = '"';
        *p++ = c;
    }
    *p++ = '"';
    return p;
}

// Whether the value holds the separator, a quote or a line break: sixteen bytes at a time
// where the processor compares them at once, else eight.
bool DumpWriter::needsQuotes(std::string_view value) const
{
    const auto has = [](quint64 x, quint64 byte) {
        const quint64 v = x ^ (byte * 0x0101010101010101ULL);
        return ((v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL) != 0;
    };
    const char* s = value.data();
    size_t n = value.size();
#if defined(__SSE2__)
    const __m128i separator = _mm_set1_epi8(m_separator), quote = _mm_set1_epi8('"'),
                  cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; n >= 16; s += 16, n -= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, separator), _mm_cmpeq_epi8(x, quote)),
                         _mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf)));
        if (_mm_movemask_epi8(hit) != 0)
            return true;
    }
#endif
    for (; n >= 8; s += 8, n -= 8) {
        quint64 x;
        std::memcpy(&x, s, 8);
        if (has(x, quint8(m_separator)) || has(x, '"') || has(x, '\r') || has(x, '\n'))
            return true;
    }
    for (; n > 0; ++s, --n)
        if (m_special[static_cast<unsigned char>(*s)])
            return true;
    return false;
}

QString DumpWriter::faultText(const rec::FieldFault* f, const DumpRecord& r) const
{
    if (!f)
        return QStringLiteral("（バイト 1–%1）: %2").arg(r.size).arg(r.recordFault);
    const rec::Field& field = m_layout.fields[size_t(f->field)];
    return QStringLiteral("%1（バイト %2–%3）: %4%5")
        .arg(field.name)
        .arg(field.offset + 1)
        .arg(field.offset + std::max<qint64>(1, field.representation.size))
        .arg(f->warning ? QStringLiteral("警告: ") : QString(), f->reason);
}

void DumpWriter::writeDelimited(const DumpRecord& r)
{
    const rec::DecodedRecord& d = *r.decoded;
    std::string faults;
    if (!d.faults.empty() || !r.recordFault.isEmpty()) {
        QStringList texts;
        if (!r.recordFault.isEmpty())
            texts.append(faultText(nullptr, r));
        for (const rec::FieldFault& f : d.faults)
            texts.append(faultText(&f, r));
        faults = utf8(texts.join(QStringLiteral("; ")));
    }
    char* p = m_out.reserve(2 * (d.used + faults.size()) + 4 * d.values.size() + 5);
    // Values that need no quotes nor apostrophe, each followed by the separator: the decoder's
    // text is the line.
    const bool plain =
        d.separator == m_separator &&
        std::none_of(m_guarded.begin(), m_guarded.end(), [&](size_t i) {
            const std::string_view v = d.value(i);
            return (!v.empty() && m_formula[static_cast<unsigned char>(v[0])]) || needsQuotes(v);
        });
    if (plain) {
        std::memcpy(p, d.text.data(), d.used);
        p += d.used;
    } else {
        for (size_t i = 0; i < d.values.size(); ++i) {
            const rec::ValueSpan v = d.values[i];
            if (v.fault) {
            } else if (m_guard[i]) {
                p = cell(p, d.value(i), true);
            } else { // a number: digits, a sign, a point, an exponent
                p = copyShort(p, d.text.data() + v.begin, size_t(v.length));
            }
            *p++ = m_separator;
        }
    }
    if (!faults.empty())
        p = cell(p, faults, false);
    *p++ = '\r';
    *p++ = '\n';
    m_out.advance(p);
}

void DumpWriter::writeJson(const DumpRecord& r)
{
    const rec::DecodedRecord& d = *r.decoded;
    std::string& out = m_line;
    out.clear();
    out += "{\"record\": ";
    appendNumber(out, r.number);
    for (size_t i = 0; i < d.values.size(); ++i) {
        out += ", ";
        out += m_keys[i];
        out += ": ";
        if (d.values[i].fault)
            out += "null";
        else
            appendJsonString(out, d.value(i));
    }
    out += ", \"_faults\": [";
    bool first = true;
    const auto add = [&](const rec::FieldFault* f) {
        out += first ? "{\"field\": " : ", {\"field\": ";
        first = false;
        if (f)
            out += m_keys[size_t(f->field)];
        else
            out += "null";
        out += ", \"byte\": ";
        appendNumber(out, f ? f->offset + 1 : 1);
        out += ", \"reason\": ";
        appendJsonString(out, utf8(f ? f->reason : r.recordFault));
        if (f && f->warning)
            out += ", \"warning\": true";
        out += '}';
    };
    if (!r.recordFault.isEmpty())
        add(nullptr);
    for (const rec::FieldFault& f : d.faults)
        add(&f);
    out += "]}\n";
    m_out.append(out);
}

void DumpWriter::writeText(const DumpRecord& r)
{
    const rec::DecodedRecord& d = *r.decoded;
    std::string& out = m_line;
    out.clear();
    out += utf8(QStringLiteral("レコード %1（%2 バイト）\n").arg(r.number).arg(r.size));
    for (size_t i = 0; i < d.values.size(); ++i) {
        out += "  ";
        out += m_names[i];
        out.append(size_t(std::max<qsizetype>(1, m_nameWidth + 2 - m_layout.fields[i].name.size())),
                   ' ');
        if (d.values[i].fault) {
            out += utf8(QStringLiteral("（不正）"));
        } else {
            out += '|';
            out += d.value(i);
            out += '|';
        }
        out += '\n';
    }
    if (!r.recordFault.isEmpty())
        out += utf8(QStringLiteral("  ! ") + faultText(nullptr, r)) + '\n';
    for (const rec::FieldFault& f : d.faults)
        out += utf8(QStringLiteral("  ! ") + faultText(&f, r)) + '\n';
    out += '\n';
    m_out.append(out);
}

void DumpWriter::writeCheck(const DumpRecord& r)
{
    if (r.recordFault.isEmpty() && r.faults->empty())
        return;
    const QString lead = QStringLiteral("レコード %1").arg(r.number);
    if (!r.recordFault.isEmpty())
        m_out.append(lead + faultText(nullptr, r) + QLatin1Char('\n'));
    for (const rec::FieldFault& f : *r.faults)
        m_out.append(lead + QLatin1Char(' ') + faultText(&f, r) + QLatin1Char('\n'));
}

} // namespace cli
