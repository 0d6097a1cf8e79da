// Where the lines of a mapped data file start, for a file whose records are lines (ended by LF,
// or CR LF): counted in the background at the speed of reading, while the lines already found
// are shown. The index keeps the start of one line in every 256, and of every line more than
// 64 KiB after the last one kept, so a 2 GB file of 100-byte lines costs about a megabyte; a
// line is found from the nearest kept start by scanning less than 64 KiB.
#pragma once

#include "MappedFile.h"

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace data {

// A line's bytes in the file, without its delimiter.
struct LineSpan {
    qint64 offset = 0;
    qint64 size = 0;
    bool found = false; // false when the file is shorter now than where the line lies
};

class LineIndex {
public:
    LineIndex();

    // Counts the lines of the file, reading it a block at a time past the mapping (so that its
    // pages do not stay in the process); returns at the end of the file or when cancel is set.
    // done counts the bytes gone through. Runs on one thread while others read the index.
    void build(const MappedFile& file, const std::atomic<bool>& cancel, std::atomic<qint64>& done);

    // The lines found so far; every line once complete() (the last one may lack its LF).
    qint64 lines() const { return m_lines.load(std::memory_order_acquire); }
    bool complete() const { return m_complete.load(std::memory_order_acquire); }
    // Waits until `lines` lines are found, the count is complete or the time is up.
    void waitFor(qint64 lines, std::chrono::milliseconds time) const;

    // Line `line` (from 0, below lines()) of the file; with crlf a CR before its LF is not part
    // of it. Reads at most 64 KiB of the mapping, checked against the file's size now.
    LineSpan line(const MappedFile& file, qint64 line, bool crlf) const;

    static constexpr qint64 LinesAStart = 256;
    static constexpr qint64 BytesAStart = qint64(64) << 10;

private:
    struct Start {
        qint64 line;
        qint64 offset;
    };
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_grown;
    std::vector<Start> m_starts; // ascending; the first is line 0 at offset 0
    qint64 m_next = 0;           // the start of line m_lines (the file's size + 1 after a last
                                 // line without LF)
    std::atomic<qint64> m_lines{0};
    std::atomic<bool> m_complete{false};
};

} // namespace data
