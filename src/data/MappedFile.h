// A data file mapped into memory, read only, never read whole: what the viewer shows and scans.
// Another program may shorten the file while it is mapped, and touching a mapped page past the
// new end would kill us (SIGBUS), so every access is checked against the size the file has now.
#pragma once

#include <QFile>
#include <QString>

#include <memory>

namespace data {

class LineIndex;

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the file at path, replacing the one mapped before; false with errorString() set when
    // it cannot be read (and nothing is mapped then).
    bool open(const QString& path);
    void close();
    const QString& path() const { return m_path; }
    const QString& errorString() const { return m_error; }

    // The size the file had when it was mapped.
    qint64 size() const { return m_size; }
    // True when the file on disk no longer has the size or modification time it was mapped with.
    bool changedOnDisk() const;

    // Points at length bytes from offset and returns how many of them may be touched: fewer, or
    // none, when the file is shorter now than when it was mapped.
    qint64 bytes(qint64 offset, qint64 length, const char** out) const;
    // The same without the check of the size on disk, for a caller that checked it for the
    // whole span it reads (checkedUpTo).
    const char* at(qint64 offset) const { return m_data + offset; }
    // Copies up to length bytes from offset into buffer, past the mapping (a pass over the whole
    // file reads so, and a mapping read whole would stay in the process's memory); returns the
    // bytes read, fewer at the end of the file, -1 on a read error.
    qint64 readAt(qint64 offset, char* buffer, qint64 length) const;
    // The end of the bytes that may be touched, at most size(): the file's size on disk now.
    qint64 checkedUpTo() const;

private:
    QFile m_file;
    QString m_path;
    QString m_error;
    const char* m_data = nullptr;
    qint64 m_size = 0;
    qint64 m_modified = 0; // ms since the epoch, when mapped
};

// A record's bytes in the file.
struct RecordExtent {
    qint64 offset = 0;
    qint64 size = 0;    // a line's without its delimiter
    bool found = false; // false for a line the file no longer holds
};

// How the file divides into records: of a length one after another, or lines.
struct RecordGeometry {
    qint64 length = 0;   // the record length, at least 1
    qint64 count = 0;    // records (lines found so far), the last one partial when leftover > 0
    qint64 leftover = 0; // bytes of the last, partial record; 0 when the file is whole records
    std::shared_ptr<const LineIndex> lines; // the records are lines; null: of fixed length
    bool crlf = false;                      // the lines end with CR LF

    static RecordGeometry of(qint64 fileSize, qint64 recordLength);
    static RecordGeometry ofLines(std::shared_ptr<const LineIndex> lines, qint64 recordLength,
                                  bool crlf);
    bool delimited() const { return lines != nullptr; }
    // The bytes of record (from 0) in the file, fixed-length records: offset and length.
    qint64 offset(qint64 record) const { return record * length; }
    qint64 lengthOf(qint64 record) const
    {
        return leftover > 0 && record == count - 1 ? leftover : length;
    }
    // The bytes of record (from 0) in the file, a line or not.
    RecordExtent extent(const MappedFile& file, qint64 record) const;
    // A line's fault: its length is not the record length; empty when it is.
    QString lengthFault(qint64 size) const;
};

} // namespace data
