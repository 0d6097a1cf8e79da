// The quick reader of layout files: one pass over the bytes for the fixed shape
//   {"format": "quixa-grid", "version": 1, "columns": C, "rows": R, "cells": [[r, c, "text"], ...]}
// with the keys in any order, each once, and JSON's white space anywhere between tokens. It takes
// only what Qt's parser reads one way: whole numbers of digits alone (at most 15 of them), strings
// of strictly valid UTF-8 without characters Qt may treat apart (noncharacters, a U+FEFF that
// opens a string, escapes of surrogates or other than JSON's own). Every such file is then checked
// as the general reader checks it, and any refusal is left to that reader.
#include "LayoutFileQuickRead.h"

#include <QLatin1String>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace layoutfile::detail {

namespace {

// Larger files (no layout comes near) go to the general reader.
constexpr qsizetype kQuickLimit = qsizetype(8) << 20;

class Scanner {
public:
    Scanner(const char* begin, const char* end)
        : m_p(reinterpret_cast<const unsigned char*>(begin)),
          m_end(reinterpret_cast<const unsigned char*>(end))
    {
    }

    bool atEnd()
    {
        space();
        return m_p == m_end;
    }

    // The next token is the character c, which is passed over.
    bool take(char c)
    {
        space();
        if (m_p == m_end || *m_p != static_cast<unsigned char>(c))
            return false;
        ++m_p;
        return true;
    }

    // What follows is c, not passed over.
    bool sees(char c)
    {
        space();
        return m_p != m_end && *m_p == static_cast<unsigned char>(c);
    }

    // A whole number of at most 15 digits, without sign, fraction or exponent.
    bool number(qint64* out)
    {
        space();
        const unsigned char* const start = m_p;
        qint64 n = 0;
        while (m_p != m_end && *m_p >= '0' && *m_p <= '9') {
            if (m_p - start < 15) // more are refused below; they would not fit
                n = n * 10 + (*m_p - '0');
            ++m_p;
        }
        const auto digits = m_p - start;
        if (digits == 0 || digits > 15 || (digits > 1 && *start == '0'))
            return false;
        if (m_p != m_end && (*m_p == '.' || *m_p == 'e' || *m_p == 'E'))
            return false;
        *out = n;
        return true;
    }

    // A string whose characters Qt reads just as QString::fromUtf8 of their bytes reads them.
    bool string(QString* out)
    {
        if (!take('"'))
            return false;
        const unsigned char* const start = m_p;
        bool escaped = false;
        for (;;) {
            if (m_p == m_end)
                return false;
            const unsigned char b = *m_p;
            if (b == '"')
                break;
            if (b == '\\') {
                escaped = true;
                if (m_end - m_p < 2)
                    return false;
                m_p += m_p[1] == 'u' ? std::min<std::ptrdiff_t>(6, m_end - m_p) : 2;
                continue;
            }
            if (b < 0x20)
                return false; // a raw control character: the general reader says where
            if (b < 0x80) {
                ++m_p;
                continue;
            }
            if (!utf8Character())
                return false;
        }
        const unsigned char* const stop = m_p;
        ++m_p; // the closing quote
        const auto* chars = reinterpret_cast<const char*>(start);
        if (!escaped) {
            if (opensWithMark(start, stop))
                return false; // QString::fromUtf8 would drop it as a byte order mark
            *out = QString::fromUtf8(chars, stop - start);
            return true;
        }
        return unescaped(start, stop, out);
    }

    // A key: a string of ASCII letters.
    bool key(QLatin1String* out)
    {
        if (!take('"'))
            return false;
        const unsigned char* const start = m_p;
        while (m_p != m_end && ((*m_p >= 'a' && *m_p <= 'z') || (*m_p >= 'A' && *m_p <= 'Z')))
            ++m_p;
        if (m_p == m_end || *m_p != '"')
            return false;
        *out = QLatin1String(reinterpret_cast<const char*>(start), m_p - start);
        ++m_p;
        return true;
    }

private:
    void space()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    static bool opensWithMark(const unsigned char* p, const unsigned char* end)
    {
        return end - p >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
    }

    static bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

    // One character of two to four bytes, strictly valid (no overlong form, no surrogate, none
    // past U+10FFFF) and no noncharacter; passed over.
    bool utf8Character()
    {
        const unsigned char b = *m_p;
        const auto left = m_end - m_p;
        char32_t c = 0;
        int length = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            if (left < 2 || !continuation(m_p[1]))
                return false;
            c = char32_t(b & 0x1F) << 6 | (m_p[1] & 0x3F);
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (left < 3 || !continuation(m_p[1]) || !continuation(m_p[2]))
                return false;
            c = char32_t(b & 0x0F) << 12 | char32_t(m_p[1] & 0x3F) << 6 | (m_p[2] & 0x3F);
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
                return false;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (left < 4 || !continuation(m_p[1]) || !continuation(m_p[2]) || !continuation(m_p[3]))
                return false;
            c = char32_t(b & 0x07) << 18 | char32_t(m_p[1] & 0x3F) << 12 |
                char32_t(m_p[2] & 0x3F) << 6 | (m_p[3] & 0x3F);
            if (c < 0x10000 || c > 0x10FFFF)
                return false;
        } else {
            return false;
        }
        if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
            return false;
        m_p += length;
        return true;
    }

    static int hexDigit(unsigned char b)
    {
        if (b >= '0' && b <= '9')
            return b - '0';
        if (b >= 'a' && b <= 'f')
            return b - 'a' + 10;
        if (b >= 'A' && b <= 'F')
            return b - 'A' + 10;
        return -1;
    }

    // The characters of a string with escapes: JSON's own, and \u of a character that is no
    // surrogate or noncharacter.
    static bool unescaped(const unsigned char* p, const unsigned char* end, QString* out)
    {
        QString text;
        text.reserve(end - p);
        while (p != end) {
            const unsigned char* run = p;
            while (p != end && *p != '\\')
                ++p;
            if (p != run)
                text.append(QString::fromUtf8(reinterpret_cast<const char*>(run), p - run));
            if (p == end)
                break;
            const unsigned char e = p[1];
            p += 2;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                text.append(QLatin1Char(char(e)));
                break;
            case 'b':
                text.append(QLatin1Char('\b'));
                break;
            case 'f':
                text.append(QLatin1Char('\f'));
                break;
            case 'n':
                text.append(QLatin1Char('\n'));
                break;
            case 'r':
                text.append(QLatin1Char('\r'));
                break;
            case 't':
                text.append(QLatin1Char('\t'));
                break;
            case 'u': {
                if (end - p < 4)
                    return false;
                int unit = 0;
                for (int k = 0; k < 4; ++k) {
                    const int d = hexDigit(p[k]);
                    if (d < 0)
                        return false;
                    unit = unit * 16 + d;
                }
                p += 4;
                if ((unit >= 0xD800 && unit <= 0xDFFF) || (unit >= 0xFDD0 && unit <= 0xFDEF) ||
                    unit >= 0xFFFE)
                    return false;
                text.append(QChar(char16_t(unit)));
                break;
            }
            default:
                return false;
            }
        }
        if (text.startsWith(QChar(0xFEFF)))
            return false; // as Qt keeps or drops it depends on the rest of the string
        *out = std::move(text);
        return true;
    }

    const unsigned char* m_p;
    const unsigned char* m_end;
};

} // namespace

bool readQuickly(const QByteArray& bytes, int columns, int rows, std::vector<FileCell>* cells)
{
    if (bytes.size() > kQuickLimit || bytes.startsWith("\xEF\xBB\xBF"))
        return false;
    Scanner s(bytes.constData(), bytes.constData() + bytes.size());
    if (!s.take('{'))
        return false;
    QString format;
    qint64 version = 0, fileColumns = 0, fileRows = 0;
    constexpr qint64 most = std::numeric_limits<int>::max();
    std::vector<FileCell> result;
    result.reserve(static_cast<size_t>(bytes.size() / 16)); // our writer's shortest entry, about
    enum Seen : unsigned { Format = 1, Version = 2, Columns = 4, Rows = 8, Cells = 16 };
    unsigned seen = 0;
    for (;;) {
        QLatin1String name;
        if (!s.key(&name) || !s.take(':'))
            return false;
        unsigned which = 0;
        bool read = false;
        if (name == QLatin1String("format")) {
            which = Format;
            read = s.string(&format);
        } else if (name == QLatin1String("version")) {
            which = Version;
            read = s.number(&version);
        } else if (name == QLatin1String("columns")) {
            which = Columns;
            read = s.number(&fileColumns);
        } else if (name == QLatin1String("rows")) {
            which = Rows;
            read = s.number(&fileRows);
        } else if (name == QLatin1String("cells")) {
            which = Cells;
            read = s.take('[');
            if (read && !s.take(']')) {
                do {
                    qint64 row = 0, column = 0;
                    QString text;
                    if (!s.take('[') || !s.number(&row) || !s.take(',') || !s.number(&column) ||
                        !s.take(',') || !s.string(&text) || !s.take(']') || row > most ||
                        column > most)
                        return false;
                    result.push_back({int(row), int(column), std::move(text)});
                } while (s.take(','));
                read = s.take(']');
            }
        }
        if (!read || (seen & which) != 0)
            return false; // another key, a value of another kind, or a key twice
        seen |= which;
        if (s.take(','))
            continue;
        if (!s.take('}') || !s.atEnd())
            return false;
        break;
    }
    if (seen != (Format | Version | Columns | Rows | Cells) ||
        format != QLatin1String("quixa-grid") || version != 1 || fileColumns > most ||
        fileRows > most)
        return false;

    // Each cell inside the file's size and the grid's, and none twice.
    const qint64 lastColumn = std::min<qint64>(fileColumns, columns);
    const qint64 lastRow = std::min<qint64>(fileRows, rows);
    std::vector<qint64> places;
    places.reserve(result.size());
    for (const FileCell& c : result) {
        if (c.row < 1 || c.row > lastRow || c.column < 1 || c.column > lastColumn)
            return false;
        places.push_back(qint64(c.row - 1) * columns + (c.column - 1));
    }
    std::sort(places.begin(), places.end());
    if (std::adjacent_find(places.begin(), places.end()) != places.end())
        return false;
    *cells = std::move(result);
    return true;
}

} // namespace layoutfile::detail
