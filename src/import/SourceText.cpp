// Reading and decoding outside text files.
#include "SourceText.h"

#include "QxError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <iconv.h>

#include <algorithm>
#include <optional>

namespace importer {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> decodeCp932(QByteArrayView bytes)
{
    // Qt decodes CP932 through ICU where it was built with it; ICU knows it as windows-31j.
    QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) {
        QString text;
        if (!decodeCp932WithIconv(bytes.toByteArray(), &text))
            return std::nullopt;
        return text;
    }
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The number (from 1) of the first line that the decoder does not read; 0 when it reads all.
template <typename Decode> int firstBadLine(const QByteArray& bytes, Decode decode)
{
    int line = 1;
    qsizetype start = 0;
    // A line feed byte is never part of a longer character in UTF-8 or CP932.
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        if (!decode(QByteArrayView(bytes).sliced(start, end - start)))
            return line;
        start = end + 1;
        ++line;
    }
    return 0;
}

bool isControl(char16_t u)
{
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7F;
}

} // namespace

QByteArray readSourceFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw qx::Error(QStringLiteral("ファイル %1 がありません。").arg(path));
    if (!info.isFile())
        throw qx::Error(QStringLiteral("%1 はファイルではありません。").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        throw qx::Error(QStringLiteral("ファイル %1 を開けません。").arg(path));
    if (file.size() > MaxSourceBytes)
        throw qx::Error(QStringLiteral("ファイル %1 は大きすぎます（%2 MB まで読み込めます）。")
                            .arg(path)
                            .arg(MaxSourceBytes / (qint64(1024) * 1024)));
    QByteArray bytes = file.read(MaxSourceBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxSourceBytes)
        throw qx::Error(QStringLiteral("ファイル %1 を読み込めません。").arg(path));
    return bytes;
}

SourceText decodeSource(const QByteArray& bytes)
{
    SourceText result;
    QByteArray body = bytes;
    // Files that went through DOS tools may end with an end-of-file mark.
    if (body.endsWith('\x1A'))
        body.chop(1);
    if (body.startsWith("\xFF\xFE") || body.startsWith("\xFE\xFF"))
        throw qx::Error(QStringLiteral("UTF-16 のファイルは読めません。UTF-8 か Shift_JIS (CP932) "
                                       "で保存してください。"));
    if (body.startsWith(kUtf8Bom)) {
        body.remove(0, kUtf8Bom.size());
        result.encoding = SourceEncoding::Utf8Bom;
        std::optional<QString> text = decodeUtf8(body);
        if (!text)
            throw qx::Error(QStringLiteral("%1 行目: UTF-8 として読めない文字があります。")
                                .arg(firstBadLine(body, decodeUtf8)));
        result.text = std::move(*text);
    } else if (std::optional<QString> utf8 = decodeUtf8(body)) {
        result.text = std::move(*utf8);
    } else if (std::optional<QString> cp932 = decodeCp932(body)) {
        result.encoding = SourceEncoding::Cp932;
        result.text = std::move(*cp932);
    } else {
        // The encoding that reads further is the likelier one; its first bad line is named.
        const int line = std::max(firstBadLine(body, decodeUtf8), firstBadLine(body, decodeCp932));
        throw qx::Error(
            QStringLiteral(
                "%1 行目: UTF-8 としても Shift_JIS (CP932) としても読めない文字があります。")
                .arg(line));
    }

    const QString& text = result.text;
    const auto control =
        std::find_if(text.cbegin(), text.cend(), [](QChar ch) { return isControl(ch.unicode()); });
    if (control != text.cend()) {
        const qsizetype at = control - text.cbegin();
        const int line = int(QStringView(text).first(at).count(QLatin1Char('\n'))) + 1;
        throw qx::Error(
            QStringLiteral("%1 行目: 制御文字 (0x%2) があります。テキストファイルではありません。")
                .arg(line)
                .arg(control->unicode(), 2, 16, QLatin1Char('0')));
    }
    return result;
}

int sourceByteWidth(char32_t codePoint, SourceEncoding encoding)
{
    if (codePoint < 0x80)
        return 1;
    if (encoding == SourceEncoding::Cp932)
        return codePoint >= 0xFF61 && codePoint <= 0xFF9F ? 1 : 2; // half-width katakana: 1
    if (codePoint < 0x800)
        return 2;
    return codePoint < 0x10000 ? 3 : 4;
}

bool decodeCp932WithIconv(const QByteArray& bytes, QString* text)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    // NOLINTNEXTLINE(performance-no-int-to-ptr): (iconv_t)-1 is how iconv_open says it failed
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    QByteArray out(bytes.size() * 3 + 4, Qt::Uninitialized); // at most 3 UTF-8 bytes per byte
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    const bool ok = rc != static_cast<size_t>(-1) && inLeft == 0 &&
                    iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok)
        return false;
    out.truncate(outPtr - out.data());
    *text = QString::fromUtf8(out);
    return true;
}

} // namespace importer
