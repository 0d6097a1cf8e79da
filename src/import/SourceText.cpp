// Reading and decoding outside text files.
#include "SourceText.h"

#include "Converter.h"
#include "LocalPath.h"
#include "QxError.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Through the one code-page component, as every other text of a code page is read: Windows'
    // reading of Shift_JIS, where 0x5C is "\\" and 0x7E "~".
    thread_local cp::Converter converter(cp::CodePage::ShiftJis);
    QString text;
    std::vector<cp::Problem> problems;
    if (!converter.decode(bytes.data(), bytes.size(), text, problems)) // a control code is no fault
        return std::nullopt;
    return text;
}

// The number (from 1) of the first line that the decoder does not read; 0 when it reads all.
template <typename Decode> int firstBadLine(const QByteArray& bytes, Decode decode)
{
    int bad = 0;
    forEachLine(QByteArrayView(bytes), [&](QByteArrayView line, int number) {
        if (decode(line))
            return true;
        bad = number;
        return false;
    });
    return bad;
}

bool isAscii(QByteArrayView line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return (c & 0x80) == 0; });
}

// Bytes that are valid CP932 but not UTF-8 throughout: when some of their lines are UTF-8 with
// characters beyond ASCII, the file holds both. The encoding of most such lines is the file's
// (on a tie, that of the first); the first line of the other is refused.
void refuseMixedEncodings(const QByteArray& bytes)
{
    int utf8 = 0, cp932 = 0, firstUtf8 = 0, firstCp932 = 0;
    forEachLine(QByteArrayView(bytes), [&](QByteArrayView line, int number) {
        if (isAscii(line))
            return true;
        int& count = decodeUtf8(line) ? utf8 : cp932;
        int& first = &count == &utf8 ? firstUtf8 : firstCp932;
        if (count++ == 0)
            first = number;
        return true;
    });
    if (utf8 == 0)
        return;
    const bool mostlyUtf8 = utf8 > cp932 || (utf8 == cp932 && firstUtf8 < firstCp932);
    const QString utf8Name = QStringLiteral("UTF-8");
    const QString cp932Name = QStringLiteral("Shift_JIS (CP932)");
    throw qx::Error(QStringLiteral("%1 行目: この行は %2 で、ほかの行の %3 "
                                   "と文字コードが違います。一つの文字コードで保存してください。")
                        .arg(mostlyUtf8 ? firstCp932 : firstUtf8)
                        .arg(mostlyUtf8 ? cp932Name : utf8Name, mostlyUtf8 ? utf8Name : cp932Name));
}

} // namespace

QByteArray readSourceFile(const QString& path)
{
    const auto refuse = [&](const QString& reason) {
        return SourceFileError(QStringLiteral("ファイル「%1」を開けません。%2")
                                   .arg(QDir::toNativeSeparators(path), reason));
    };
    // Non-blocking, so that a FIFO does not wait for a writer before it is refused below.
    const int fd =
        ::open(savefile::encodePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw refuse(savefile::readReason(errno));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw refuse(savefile::readReason(EIO));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw refuse(savefile::readReason(errno));
    if (S_ISDIR(info.st_mode))
        throw refuse(savefile::readReason(EISDIR));
    if (!S_ISREG(info.st_mode))
        throw refuse(QStringLiteral("通常のファイルではありません（デバイス、パイプなど）。"));
    const QString tooLarge = QStringLiteral("大きすぎます（%1 MB まで読み込めます）。")
                                 .arg(MaxSourceBytes / (qint64(1024) * 1024));
    if (info.st_size > MaxSourceBytes)
        throw refuse(tooLarge);
    QByteArray bytes = file.read(MaxSourceBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw refuse(savefile::readReason(EIO));
    if (bytes.size() > MaxSourceBytes) // it grew while it was read
        throw refuse(tooLarge);
    return bytes;
}

QString controlCharacterText(int line, char16_t u)
{
    return QStringLiteral("%1 行目: 制御文字 (0x%2) があります。テキストファイルではありません。")
        .arg(line)
        .arg(u, 2, 16, QLatin1Char('0'));
}

SourceText decodeSource(const QByteArray& bytes, ControlCharacters controls)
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
        refuseMixedEncodings(body);
        result.encoding = SourceEncoding::Cp932;
        result.text = std::move(*cp932);
    } else {
        // Each line in one or the other: a mixture.
        if (firstBadLine(body, [](QByteArrayView line) {
                return decodeUtf8(line) || decodeCp932(line);
            }) == 0)
            refuseMixedEncodings(body);
        // The encoding that reads further is the likelier one; its first bad line is named.
        const int line = std::max(firstBadLine(body, decodeUtf8), firstBadLine(body, decodeCp932));
        throw qx::Error(
            QStringLiteral(
                "%1 行目: UTF-8 としても Shift_JIS (CP932) としても読めない文字があります。")
                .arg(line));
    }

    if (controls == ControlCharacters::Refused) {
        forEachLine(QStringView(result.text), [](QStringView line, int number) {
            for (QChar ch : line)
                if (isControlCharacter(ch.unicode()))
                    throw qx::Error(controlCharacterText(number, ch.unicode()));
            return true;
        });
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

} // namespace importer
