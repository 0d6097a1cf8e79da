// Counting the lines of a data file and finding one of them again.
#include "LineIndex.h"

#include <algorithm>
#include <cstring>

namespace data {

namespace {
constexpr qint64 BlockBytes = qint64(1) << 20;
}

LineIndex::LineIndex() : m_starts{{0, 0}} {}

void LineIndex::build(const MappedFile& file, const std::atomic<bool>& cancel,
                      std::atomic<qint64>& done)
{
    const qint64 size = file.size();
    std::vector<char> block(size_t(std::min(BlockBytes, std::max<qint64>(size, 1))));
    std::vector<Start> found;
    qint64 line = 0, next = 0; // the lines ended so far and the start of the next one
    Start kept{0, 0};
    qint64 at = 0;
    while (at < size) {
        if (cancel.load(std::memory_order_relaxed))
            return;
        const qint64 n =
            file.readAt(at, block.data(), std::min<qint64>(size - at, qint64(block.size())));
        if (n <= 0)
            break; // shortened meanwhile: the watcher reads the file again
        const char* p = block.data();
        const char* const end = p + n;
        while (const void* lf = std::memchr(p, '\n', size_t(end - p))) {
            p = static_cast<const char*>(lf) + 1;
            ++line;
            next = at + (p - block.data());
            if (line - kept.line >= LinesAStart || next - kept.offset >= BytesAStart) {
                kept = {line, next};
                found.push_back(kept);
            }
        }
        at += n;
        {
            const std::lock_guard lock(m_mutex);
            m_starts.insert(m_starts.end(), found.begin(), found.end());
            m_next = next;
            m_lines.store(line, std::memory_order_release);
        }
        m_grown.notify_all();
        found.clear();
        done.store(at, std::memory_order_relaxed);
    }
    if (at < size)
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (next < size) { // the last line has no LF: it ends with the file
            m_next = size + 1;
            m_lines.store(line + 1, std::memory_order_release);
        }
        m_complete.store(true, std::memory_order_release);
    }
    m_grown.notify_all();
}

void LineIndex::waitFor(qint64 lines, std::chrono::milliseconds time) const
{
    std::unique_lock lock(m_mutex);
    m_grown.wait_for(lock, time, [&] { return complete() || this->lines() >= lines; });
}

LineSpan LineIndex::line(const MappedFile& file, qint64 line, bool crlf) const
{
    Start from{0, 0};
    qint64 bound = 0;     // the next kept start after `from` (or the start of the line after
    qint64 boundLine = 0; // the last one found) and its line
    {
        const std::lock_guard lock(m_mutex);
        if (line < 0 || line >= m_lines.load(std::memory_order_relaxed))
            return {};
        const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), line,
                                         [](qint64 l, const Start& s) { return l < s.line; });
        from = *(it - 1);
        if (it != m_starts.end()) {
            boundLine = it->line;
            bound = it->offset;
        } else {
            boundLine = m_lines.load(std::memory_order_relaxed);
            bound = m_next;
        }
    }
    // The starts between two kept ones lie within 64 KiB of the first; the line before the next
    // kept start may be long, but its end is that start, known without reading the line.
    const qint64 scan = std::min({bound, file.size(), from.offset + BytesAStart});
    const char* bytes = nullptr;
    const qint64 held = file.bytes(from.offset, scan - from.offset, &bytes);
    const char* p = bytes;
    const char* const end = bytes + held;
    for (qint64 l = from.line; l < line; ++l) {
        const void* lf = p < end ? std::memchr(p, '\n', size_t(end - p)) : nullptr;
        if (!lf)
            return {}; // the file is shorter now, or not the file the lines were counted in
        p = static_cast<const char*>(lf) + 1;
    }
    LineSpan span;
    span.offset = from.offset + (p - bytes);
    qint64 stop = 0; // the LF's offset, or the file's size
    if (line + 1 == boundLine) {
        stop = bound - 1;
    } else {
        const void* lf = p < end ? std::memchr(p, '\n', size_t(end - p)) : nullptr;
        if (!lf)
            return {};
        stop = from.offset + (static_cast<const char*>(lf) - bytes);
    }
    span.size = std::max<qint64>(0, std::min(stop, file.size()) - span.offset);
    const bool delimited = stop < file.size();
    if (crlf && delimited && span.size > 0) {
        const char* cr = nullptr;
        if (file.bytes(stop - 1, 1, &cr) == 1 && *cr == '\r')
            --span.size;
    }
    const char* check = nullptr;
    span.found = span.size == 0 ? span.offset <= file.checkedUpTo()
                                : file.bytes(span.offset + span.size - 1, 1, &check) == 1;
    return span;
}

} // namespace data
