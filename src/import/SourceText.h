// Text files from elsewhere (copybooks, CSV): read whole, their encoding detected (UTF-8 with or
// without a byte order mark, or Shift_JIS as Windows writes it, CP932), decoded into one text.
#pragma once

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

// Reads the whole file. Throws qx::Error with a Japanese description when it cannot be read.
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

// Calls f(line, number) for each line of the text, numbered from 1, without its line end: lines
// end at CR LF, LF or a lone CR, as files from every kind of system do. f returns false to stop.
// Neither byte is ever part of a longer character in UTF-8 or CP932, so bytes split as text does.
inline char16_t codeOf(char c)
{
    return char16_t(static_cast<unsigned char>(c));
}
inline char16_t codeOf(QChar c)
{
    return c.unicode();
}
template <typename View, typename F> void forEachLine(View text, F f)
{
    const auto code = [&](qsizetype i) { return codeOf(text[i]); };
    qsizetype start = 0;
    int number = 1;
    const qsizetype n = text.size();
    for (;;) {
        qsizetype end = start;
        while (end < n && code(end) != u'\n' && code(end) != u'\r')
            ++end;
        if (!f(text.sliced(start, end - start), number) || end == n)
            return;
        start = end + (code(end) == u'\r' && end + 1 < n && code(end + 1) == u'\n' ? 2 : 1);
        ++number;
    }
}

// The number of bytes a character takes in the source's encoding: the columns of fixed-form
// COBOL count bytes, so a Japanese character in a comment is two columns in CP932, three in UTF-8.
int sourceByteWidth(char32_t codePoint, SourceEncoding encoding);

// CP932 decoding through glibc's iconv; decodeSource uses it when Qt offers no CP932 decoder.
// Returns false on any byte that is not CP932.
bool decodeCp932WithIconv(const QByteArray& bytes, QString* text);

} // namespace importer
