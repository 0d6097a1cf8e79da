// Reading back a written .xlsx: the zip's central directory, each part inflated with zlib.
#include "XlsxCheck.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace xlsx {

namespace {

constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr quint32 kLocalHeader = 0x04034b50;

const char* const kSheetPart = "xl/worksheets/sheet1.xml";

quint16 u16(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// The part's bytes inflated (or stored); false when they are not whole.
bool inflatePart(const QByteArray& zip, qsizetype start, quint32 packed, quint32 size, int method,
                 QByteArray* out)
{
    if (start < 0 || start + qsizetype(packed) > zip.size())
        return false;
    if (method == 0) {
        if (packed != size)
            return false;
        *out = zip.mid(start, packed);
        return true;
    }
    if (method != 8)
        return false;
    out->resize(qsizetype(size));
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + start));
    z.avail_in = packed;
    z.next_out = reinterpret_cast<Bytef*>(out->data());
    z.avail_out = size;
    const int r = inflate(&z, Z_FINISH);
    const bool whole = r == Z_STREAM_END && z.total_out == size;
    inflateEnd(&z);
    return whole;
}

// Whether an XML part ends with the end tag of its root element.
bool endsWithRootEnd(const QByteArray& xml)
{
    qsizetype at = 0;
    while ((at = xml.indexOf('<', at)) >= 0 && at + 1 < xml.size() &&
           (xml[at + 1] == '?' || xml[at + 1] == '!'))
        ++at;
    if (at < 0)
        return false;
    qsizetype end = at + 1;
    while (end < xml.size() && !std::strchr(" \t\r\n/>", xml[end]))
        ++end;
    const QByteArray root = xml.mid(at + 1, end - at - 1);
    return !root.isEmpty() && xml.trimmed().endsWith("</" + root + '>');
}

} // namespace

QString checkWrittenFile(const QByteArray& path, qint64 cells)
{
    QString cut = QStringLiteral(
        "書き込んだブックの一部が欠けています。作業用の一時ファイルを書き込めませんでした"
        "（ディスクの空き容量、ファイルの大きさの上限を確認してください）。");
    // Opened by its bytes: a folder name that is no UTF-8 would not survive a QString.
    QFile file;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return cut;
    }
    const QByteArray zip = file.readAll();
    // The end of the central directory: 22 bytes, no comment.
    if (zip.size() < 22 || u32(zip, zip.size() - 22) != kEndOfDirectory)
        return cut;
    const qsizetype end = zip.size() - 22;
    const int entries = u16(zip, end + 10);
    qsizetype at = u32(zip, end + 16);
    bool sheetSeen = false;
    for (int i = 0; i < entries; ++i) {
        if (at < 0 || at + 46 > zip.size() || u32(zip, at) != kDirectoryEntry)
            return cut;
        const int method = u16(zip, at + 10);
        const quint32 crc = u32(zip, at + 16);
        const quint32 packed = u32(zip, at + 20);
        const quint32 size = u32(zip, at + 24);
        const int nameLength = u16(zip, at + 28);
        const qsizetype next = at + 46 + nameLength + u16(zip, at + 30) + u16(zip, at + 32);
        const QByteArray name = zip.mid(at + 46, nameLength);
        const qsizetype local = u32(zip, at + 42);
        if (local < 0 || local + 30 > zip.size() || u32(zip, local) != kLocalHeader)
            return cut;
        const qsizetype data = local + 30 + u16(zip, local + 26) + u16(zip, local + 28);
        QByteArray part;
        if (!inflatePart(zip, data, packed, size, method, &part) ||
            crc32(0, reinterpret_cast<const Bytef*>(part.constData()), uInt(part.size())) != crc)
            return cut;
        if ((name.endsWith(".xml") || name.endsWith(".rels")) && !endsWithRootEnd(part))
            return cut;
        if (name == kSheetPart) {
            sheetSeen = true;
            if (part.count("<c ") != cells)
                return cut;
        }
        at = next;
    }
    return sheetSeen ? QString() : cut;
}

} // namespace xlsx
