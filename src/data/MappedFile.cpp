// The mapping of a data file and the checks that keep every access inside the file.
#include "MappedFile.h"

#include "LineIndex.h"

#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>

namespace data {

MappedFile::~MappedFile()
{
    close();
}

void MappedFile::close()
{
    // An empty file or a failed open leaves m_data null, so there is nothing to unmap; the pointer
    // and size are reset only after unmap has used the address.
    if (m_data && m_size > 0)
        m_file.unmap(reinterpret_cast<uchar*>(const_cast<char*>(m_data)));
    m_file.close();
    m_data = nullptr;
    m_size = 0;
}

bool MappedFile::open(const QString& path)
{
    // Closing first means that each early return below leaves m_data null and size() 0.
    close();
    m_path = path;
    m_error.clear();
    const QFileInfo info(path);
    if (!info.exists()) {
        m_error = QStringLiteral("ファイル「%1」がありません。").arg(path);
        return false;
    }
    if (!info.isFile()) {
        m_error = QStringLiteral("「%1」は普通のファイルではありません。").arg(path);
        return false;
    }
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_error =
            QStringLiteral("ファイル「%1」を開けませんでした。%2").arg(path, m_file.errorString());
        return false;
    }
    struct stat st;
    // Asks the open handle, not the path, so the size and time belong to the file that gets mapped
    // even if the path is replaced meanwhile.
    if (fstat(m_file.handle(), &st) != 0) {
        m_error = QStringLiteral("ファイル「%1」の大きさを読めませんでした。").arg(path);
        m_file.close();
        return false;
    }
    m_size = st.st_size;
    // In milliseconds: 5 s and 123456789 ns give 5123. changedOnDisk() must round the same way, or
    // an untouched file would look changed.
    m_modified = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    // An empty file opens successfully without a mapping; bytes() then returns 0 for it.
    if (m_size == 0)
        return true;
    uchar* map = m_file.map(0, m_size);
    if (!map) {
        m_error =
            QStringLiteral("ファイル「%1」を読めませんでした。%2").arg(path, m_file.errorString());
        m_file.close();
        m_size = 0;
        return false;
    }
    m_data = reinterpret_cast<const char*>(map);
    return true;
}

bool MappedFile::changedOnDisk() const
{
    struct stat st;
    // Looks the path up again, so a file put in its place is noticed when its size or time
    // differs; one that is gone counts as changed.
    if (stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return true;
    const qint64 modified = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return st.st_size != m_size || modified != m_modified;
}

qint64 MappedFile::checkedUpTo() const
{
    struct stat st;
    if (!m_file.isOpen() || fstat(m_file.handle(), &st) != 0)
        return 0;
    // A file that has grown is still capped at the mapped size.
    return std::min<qint64>(m_size, st.st_size);
}

qint64 MappedFile::bytes(qint64 offset, qint64 length, const char** out) const
{
    *out = m_data ? m_data + std::min(offset, m_size) : nullptr;
    if (!m_data || offset < 0 || offset >= m_size)
        return 0;
    // With 100 bytes mapped and 80 left on disk, 20 bytes from 70 give 10, and 5 from 90 give 0.
    const qint64 end = std::min(offset + length, checkedUpTo());
    return std::max<qint64>(0, end - offset);
}

qint64 MappedFile::readAt(qint64 offset, char* buffer, qint64 length) const
{
    if (!m_file.isOpen())
        return -1;
    qint64 done = 0;
    // pread may return less than asked, so this goes on until length or the end of the file; it
    // moves no shared file position.
    while (done < length) {
        const ssize_t n =
            pread(m_file.handle(), buffer + done, size_t(length - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

RecordGeometry RecordGeometry::of(qint64 fileSize, qint64 recordLength)
{
    RecordGeometry g;
    g.length = std::max<qint64>(1, recordLength);
    // 1050 bytes in records of 100 give count 11 and leftover 50.
    g.count = fileSize / g.length;
    g.leftover = fileSize % g.length;
    if (g.leftover > 0)
        ++g.count;
    return g;
}

RecordGeometry RecordGeometry::ofLines(std::shared_ptr<const LineIndex> lines, qint64 recordLength,
                                       bool crlf)
{
    RecordGeometry g;
    g.length = std::max<qint64>(1, recordLength);
    // A snapshot: lines found later do not raise this count. It is read before the move below
    // empties the pointer.
    g.count = lines->lines();
    g.lines = std::move(lines);
    g.crlf = crlf;
    return g;
}

RecordExtent RecordGeometry::extent(const MappedFile& file, qint64 record) const
{
    // A fixed-length record is reported found without looking at the file; bytes() or readAt()
    // shows what is still there.
    if (!lines)
        return {offset(record), lengthOf(record), true};
    const LineSpan line = lines->line(file, record, crlf);
    return {line.offset, line.size, line.found};
}

QString RecordGeometry::lengthFault(qint64 size) const
{
    if (!lines || size == length)
        return {};
    return QStringLiteral("レコードの長さは %1 バイトです（レコードは %2 バイト）")
        .arg(size)
        .arg(length);
}

} // namespace data
