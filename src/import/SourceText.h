// Text files from elsewhere (copybooks, CSV): read whole, their encoding detected (UTF-8 with or
// without a byte order mark, or Shift_JIS as Windows writes it, CP932), decoded into one text.
#pragma once

#include "QxError.h"

#include <QByteArray>
#include <QString>

namespace importer {

enum class SourceEncoding { Utf8, Utf8Bom, Cp932 };

struct SourceText {
    QString text; // without the byte order mark
    SourceEncoding encoding = SourceEncoding::Utf8;
};

// No copybook or field list comes near this; a larger file is not read into memory.
inline constexpr qint64 MaxSourceBytes = qint64(16) * 1024 * 1024;

// A file that could not be opened or read; the description names the file and the reason:
// 「ファイル「unread.cpy」を開けません。読む権限がありません。」
class SourceFileError : public qx::Error {
public:
    using qx::Error::Error;
};

// Reads the whole file (a regular file of at most MaxSourceBytes). Throws SourceFileError when
// it cannot.
QByteArray readSourceFile(const QString& path);

enum class ControlCharacters { Refused, Kept };

// Decodes bytes: UTF-8 when they open with its byte order mark or are valid UTF-8 throughout,
// else CP932 when they are valid CP932 throughout and no line of them reads as UTF-8 Japanese
// (a file of both, as two editors saved it, is refused naming the first line of the fewer kind).
// Throws qx::Error naming the first line that is neither, or the first line holding a control
// character (a binary file is no text) unless they are kept for the caller to judge; UTF-16
// (which a spreadsheet writes as "Unicode text") is refused as such.
SourceText decodeSource(const QByteArray& bytes,
                        ControlCharacters controls = ControlCharacters::Refused);

// A character below U+0020 other than tab, LF and CR, or DEL: no text file holds one.
inline bool isControlCharacter(char16_t u)
{
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7F;
}
// "N 行目: 制御文字 (0xNN) があります。テキストファイルではありません。"
QString controlCharacterText(int line, char16_t u);

inline char16_t codeOf(char c)
{
    return char16_t(static_cast<unsigned char>(c));
}
inline char16_t codeOf(QChar c)
{
    return c.unicode();
}

// The lines of a text one after another, numbered from 1, without their line ends: lines end at
// CR LF, LF or a lone CR, as files from every kind of system do. Neither byte is ever part of a
// longer character in UTF-8 or CP932, so bytes split as their text does.
template <typename View> class LineCursor {
public:
    explicit LineCursor(View text) : m_text(text) {}

    // The next line and its number; false after the last (a text ending in a line end has an
    // empty line after it).
    bool next(View& line, int& number)
    {
        const qsizetype n = m_text.size();
        if (m_start > n)
            return false;
        qsizetype end = m_start;
        while (end < n && code(end) != u'\n' && code(end) != u'\r')
            ++end;
        line = m_text.sliced(m_start, end - m_start);
        number = ++m_number;
        m_start = end == n
                      ? n + 1
                      : end + (code(end) == u'\r' && end + 1 < n && code(end + 1) == u'\n' ? 2 : 1);
        return true;
    }

private:
    char16_t code(qsizetype i) const { return codeOf(m_text[i]); }

    View m_text;
    qsizetype m_start = 0;
    int m_number = 0;
};

// Calls f(line, number) for each line of the text, as LineCursor gives them; f returns false to
// stop.
template <typename View, typename F> void forEachLine(View text, F f)
{
    LineCursor<View> cursor(text);
    View line;
    int number = 0;
    while (cursor.next(line, number))
        if (!f(line, number))
            return;
}

// The number of bytes a character takes in the source's encoding: the columns of fixed-form
// COBOL count bytes, so a Japanese character in a comment is two columns in CP932, three in UTF-8.
int sourceByteWidth(char32_t codePoint, SourceEncoding encoding);

} // namespace importer
