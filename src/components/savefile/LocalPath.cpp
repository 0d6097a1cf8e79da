// File names as bytes kept whole, and the same-file check of outputs against inputs.
#include "LocalPath.h"

#include <QDir>

#include <sys/stat.h>

namespace savefile {

namespace {

// The length of the valid UTF-8 sequence at bytes[i], or 0 when there is none there (a stray
// continuation byte, an overlong form, a surrogate, a value past U+10FFFF, a cut sequence).
int sequenceLength(QByteArrayView bytes, qsizetype i, char32_t* value)
{
    const auto b = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = b(i);
    int length = 0;
    char32_t v = 0;
    if (lead < 0x80) {
        *value = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        v = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        v = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        v = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (b(i + k) & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (v < smallest[length] || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF)
        return 0;
    *value = v;
    return length;
}

} // namespace

QString decodePath(QByteArrayView name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size();) {
        char32_t value = 0;
        if (const int length = sequenceLength(name, i, &value)) {
            out.append(QChar::fromUcs4(value));
            i += length;
        } else {
            out.append(QChar(char16_t(0xDC00 + static_cast<unsigned char>(name[i]))));
            ++i;
        }
    }
    return out;
}

QByteArray encodePath(const QString& path)
{
    QByteArray out;
    out.reserve(path.size());
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = path[i].unicode();
        const bool pair = QChar::isHighSurrogate(u) && i + 1 < n && path[i + 1].isLowSurrogate();
        if (pair) {
            out.append(QStringView(path).mid(i, 2).toUtf8());
            ++i;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            out.append(char(u - 0xDC00)); // a byte decodePath() kept
        } else {
            out.append(QStringView(path).mid(i, 1).toUtf8()); // a lone surrogate gives "?"
        }
    }
    return out;
}

bool isSameFile(const QString& input, const QString& output)
{
    struct stat in {
    }, out{};
    if (input.isEmpty() || output.isEmpty() || ::stat(encodePath(input).constData(), &in) != 0 ||
        ::stat(encodePath(output).constData(), &out) != 0)
        return false;
    return in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

QString sameFileText(const QString& input, const QString& output)
{
    return QStringLiteral("出力先「%1」は入力ファイル「%2」と同じファイルです。入力ファイルを"
                          "上書きしないよう、別の名前を指定してください。")
        .arg(QDir::toNativeSeparators(output), QDir::toNativeSeparators(input));
}

} // namespace savefile
