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

// Decodes bytes: UTF-8 when they open with its byte order mark or are valid UTF-8 throughout,
// else CP932 when they are valid CP932 throughout. Throws qx::Error naming the first line that is
// neither, or the first line holding a control character (a binary file is no text); UTF-16
// (which a spreadsheet writes as "Unicode text") is refused as such.
SourceText decodeSource(const QByteArray& bytes);

// The number of bytes a character takes in the source's encoding: the columns of fixed-form
// COBOL count bytes, so a Japanese character in a comment is two columns in CP932, three in UTF-8.
int sourceByteWidth(char32_t codePoint, SourceEncoding encoding);

// CP932 decoding through glibc's iconv; decodeSource uses it when Qt offers no CP932 decoder.
// Returns false on any byte that is not CP932.
bool decodeCp932WithIconv(const QByteArray& bytes, QString* text);

} // namespace importer
