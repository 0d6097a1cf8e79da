// Decoding the records of a range and writing them in order, on one thread or several.
#include "DumpWalk.h"

#include <QLocale>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace cli {

namespace {

// Progress on a terminal's standard error, once the run has taken a second.
class Progress {
public:
    explicit Progress(qint64 total) : m_total(total), m_on(::isatty(STDERR_FILENO) == 1) {}
    ~Progress()
    {
        if (m_shown)
            std::fputs("\r\033[K", stderr);
    }
    void update(qint64 at, qint64 records)
    {
        if (!m_on)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_start < std::chrono::seconds(1) ||
            now - m_last < std::chrono::milliseconds(200))
            return;
        m_last = now;
        m_shown = true;
        std::fprintf(stderr, "\r%3d%%  %s レコード", int(m_total > 0 ? at * 100 / m_total : 100),
                     groupedNumber(records).toLocal8Bit().constData());
        std::fflush(stderr);
    }

private:
    qint64 m_total;
    bool m_on;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now(), m_last;
};

// The mapped pages already read are handed back as the walk goes on, so the process does not
// grow with the file (they stay in the page cache; a page read again is mapped again).
class ReadPages {
public:
    explicit ReadPages(const char* data) : m_data(data), m_page(::sysconf(_SC_PAGESIZE)) {}
    void readUpTo(qint64 offset)
    {
        const qint64 bound = offset / m_page * m_page;
        if (!m_data || bound - m_released < (qint64(8) << 20))
            return;
        ::madvise(const_cast<char*>(m_data) + m_released, size_t(bound - m_released),
                  MADV_DONTNEED);
        m_released = bound;
    }

private:
    const char* m_data; // page-aligned: the start of the mapping
    qint64 m_page;
    qint64 m_released = 0;
};

// One thread's decoder and buffers, reused from record to record.
class RecordReader {
public:
    RecordReader(const rec::LayoutRecord& layout, bool check, DumpFormat format)
        : m_layout(layout), m_decoder(layout.fields, layout.settings), m_check(check)
    {
        m_decoded.separator = dumpSeparator(format);
        m_record.decoded = &m_decoded;
        m_record.faults = check ? &m_faults : &m_decoded.faults;
    }

    void read(const char* bytes, qint64 size, qint64 number, DumpWriter& writer, DumpTotals& t)
    {
        const qint64 length = m_layout.length;
        m_record.number = number;
        m_record.size = size;
        m_record.recordFault.clear();
        if (size != length)
            m_record.recordFault = lengthFault(size);
        if (m_check)
            m_decoder.check(bytes, size, m_faults);
        else
            m_decoder.decode(bytes, size, m_decoded);
        if (size < length) // the record's own fault says it: no line for each field it lacks
            std::erase_if(m_check ? m_faults : m_decoded.faults, [&](const rec::FieldFault& f) {
                return m_layout.fields[size_t(f.field)].offset >= size;
            });
        for (const rec::FieldFault& f : *m_record.faults)
            ++(f.warning ? t.warnings : t.faults);
        t.faults += m_record.recordFault.isEmpty() ? 0 : 1;
        ++t.records;
        writer.record(m_record);
    }

    bool checking() const { return m_check; }
    // The records of `count` whole ones from `first` that have a fault or a warning.
    const std::vector<quint8>& mark(const char* first, qint64 count)
    {
        m_decoder.checkRecords(first, m_layout.length, count, m_marked);
        return m_marked;
    }

private:
    QString lengthFault(qint64 size) const
    {
        if (m_layout.settings.effectiveSeparator() != repr::RecordSeparator::None)
            return QStringLiteral("レコードの長さは %1 バイトです（レコードは %2 バイト）")
                .arg(size)
                .arg(m_layout.length);
        return QStringLiteral("ファイルの終わりの %1 バイトはレコード（%2 バイト）の途中で"
                              "終わっています")
            .arg(size)
            .arg(m_layout.length);
    }

    const rec::LayoutRecord& m_layout;
    rec::RecordDecoder m_decoder;
    rec::DecodedRecord m_decoded;
    std::vector<rec::FieldFault> m_faults;
    std::vector<quint8> m_marked;
    DumpRecord m_record;
    bool m_check;
};

void add(DumpTotals& to, const DumpTotals& t)
{
    to.records += t.records;
    to.faults += t.faults;
    to.warnings += t.warnings;
}

// Lines ended by LF (a CR before it taken off for CR LF); the last line may lack its LF.
DumpTotals walkLines(const char* data, qint64 size, const rec::LayoutRecord& layout,
                     const DumpRange& range, DumpFormat format, DumpWriter& writer)
{
    RecordReader reader(layout, range.check, format);
    Progress progress(size);
    ReadPages pages(data);
    DumpTotals t;
    const bool crlf = layout.settings.effectiveSeparator() == repr::RecordSeparator::CrLf;
    for (qint64 at = 0, number = 1; at < size && number <= range.to; ++number) {
        const char* bytes = data + at;
        const void* lf = std::memchr(bytes, '\n', size_t(size - at));
        qint64 n = lf ? static_cast<const char*>(lf) - bytes : size - at;
        at += n + (lf ? 1 : 0);
        if (crlf && lf && n > 0 && bytes[n - 1] == '\r')
            --n;
        if (number < range.from)
            continue;
        reader.read(bytes, n, number, writer, t);
        if ((t.records & 0xFFFF) == 0) {
            progress.update(at, t.records);
            pages.readUpTo(at);
        }
    }
    return t;
}

// Fixed-length records first to last (numbers from 1, all in the data).
void readFixed(const char* data, qint64 size, qint64 length, qint64 first, qint64 last,
               RecordReader& reader, DumpWriter& writer, DumpTotals& t)
{
    qint64 number = first;
    if (reader.checking()) { // whole records a block at a time, only those marked read again
        const qint64 whole = std::min(last, size / length);
        while (number <= whole) {
            const qint64 count = std::min<qint64>(whole - number + 1, 4096);
            const std::vector<quint8>& marked = reader.mark(data + (number - 1) * length, count);
            for (qint64 k = 0; k < count; ++k, ++number) {
                if (marked[size_t(k)])
                    reader.read(data + (number - 1) * length, length, number, writer, t);
                else
                    ++t.records;
            }
        }
    }
    for (; number <= last; ++number) {
        const qint64 at = (number - 1) * length;
        reader.read(data + at, std::min(length, size - at), number, writer, t);
    }
}

// The records a thread takes at a time, and the memory a thread's buffer keeps between chunks:
// the chunks in hand are two a thread, and a chunk of faulty records writes many times its bytes,
// so both stay small (with 1 MiB chunks, 20 MB of random bytes on eight threads took 790 MB).
constexpr qint64 ChunkBytes = qint64(1) << 18;
constexpr size_t KeptSlotBytes = size_t(8) << 20;

// Fixed-length records by several threads: each takes the next chunk of records and decodes it
// into a slot of its own, while this thread writes the slots out in chunk order. At most two
// chunks a thread are in hand, so memory stays a few chunks whatever the file; a thread held up
// holds up no other.
class ParallelWalk {
public:
    ParallelWalk(const char* data, qint64 size, const rec::LayoutRecord& layout,
                 const DumpRange& range, DumpFormat format)
        : m_data(data), m_size(size), m_layout(layout), m_range(range), m_format(format)
    {
    }

    DumpTotals run(qint64 first, qint64 last, qint64 chunk, DumpOutput& out)
    {
        m_first = first;
        m_last = last;
        m_chunk = chunk;
        m_chunks = (last - first) / chunk + 1;
        for (int i = 0; i < 2 * m_range.jobs; ++i)
            m_slots.push_back(std::make_unique<Slot>(m_layout, m_format));
        std::vector<std::thread> threads;
        DumpTotals t;
        try {
            for (int i = 0; i < m_range.jobs; ++i)
                threads.emplace_back(&ParallelWalk::work, this);
            Progress progress(m_size);
            ReadPages pages(m_data);
            for (qint64 c = 0; c < m_chunks; ++c) {
                Slot& slot = *m_slots[size_t(c % qint64(m_slots.size()))];
                {
                    std::unique_lock lock(m_mutex);
                    m_ready.wait(lock, [&] { return slot.done; });
                }
                if (slot.failure)
                    std::rethrow_exception(slot.failure);
                out.append(slot.buffer.contents());
                out.maybeFlush();
                add(t, slot.totals);
                slot.buffer.clear(KeptSlotBytes);
                slot.totals = {};
                {
                    std::lock_guard lock(m_mutex);
                    slot.done = false;
                    m_written = c + 1;
                }
                m_free.notify_all();
                const qint64 at = std::min(m_size, (first - 1 + (c + 1) * chunk) * m_layout.length);
                progress.update(at, t.records);
                pages.readUpTo(at);
            }
        } catch (...) { // the threads are stopped and ended before the failure goes on
            stop(threads);
            throw;
        }
        stop(threads);
        return t;
    }

private:
    struct Slot {
        Slot(const rec::LayoutRecord& layout, DumpFormat format) : writer(format, layout, buffer) {}
        DumpOutput buffer{DumpOutput::InMemory};
        DumpWriter writer;
        DumpTotals totals;
        std::exception_ptr failure;
        bool done = false; // decoded and not yet written out
    };

    void work()
    {
        RecordReader reader(m_layout, m_range.check, m_format);
        for (;;) {
            qint64 c = 0;
            {
                std::unique_lock lock(m_mutex);
                m_free.wait(lock, [&] {
                    return m_stop || m_next >= m_chunks ||
                           m_next < m_written + qint64(m_slots.size());
                });
                if (m_stop || m_next >= m_chunks)
                    return;
                c = m_next++;
            }
            Slot& slot = *m_slots[size_t(c % qint64(m_slots.size()))];
            const qint64 from = m_first + c * m_chunk;
            try {
                readFixed(m_data, m_size, m_layout.length, from,
                          std::min(m_last, from + m_chunk - 1), reader, slot.writer, slot.totals);
            } catch (...) {
                slot.failure = std::current_exception();
            }
            {
                std::lock_guard lock(m_mutex);
                slot.done = true;
            }
            m_ready.notify_all();
        }
    }

    void stop(std::vector<std::thread>& threads)
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_free.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    }

    const char* m_data;
    qint64 m_size;
    const rec::LayoutRecord& m_layout;
    const DumpRange& m_range;
    DumpFormat m_format;
    qint64 m_first = 1, m_last = 0, m_chunk = 1, m_chunks = 0;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::mutex m_mutex;
    std::condition_variable m_ready, m_free;
    qint64 m_next = 0;    // the next chunk to be taken
    qint64 m_written = 0; // chunks written out
    bool m_stop = false;
};

} // namespace

DumpTotals walkRecords(const char* data, qint64 size, const rec::LayoutRecord& layout,
                       const DumpRange& range, DumpFormat format, DumpOutput& out)
{
    DumpWriter writer(format, layout, out);
    writer.head();
    if (layout.settings.effectiveSeparator() != repr::RecordSeparator::None)
        return walkLines(data, size, layout, range, format, writer);
    const qint64 length = layout.length;
    const qint64 count = size / length + (size % length ? 1 : 0); // a partial last one counts
    const qint64 first = range.from, last = std::min(range.to, count);
    if (first > last)
        return {};
    const qint64 chunk = std::max<qint64>(1, ChunkBytes / length);
    if (range.jobs > 1 && last - first >= 2 * chunk)
        return ParallelWalk(data, size, layout, range, format).run(first, last, chunk, out);
    RecordReader reader(layout, range.check, format);
    Progress progress(size);
    ReadPages pages(data);
    DumpTotals t;
    for (qint64 from = first; from <= last; from += 0x10000) {
        readFixed(data, size, length, from, std::min(last, from + 0xFFFF), reader, writer, t);
        const qint64 at = std::min(size, (from + 0xFFFF) * length);
        progress.update(at, t.records);
        pages.readUpTo(at);
    }
    return t;
}

QString groupedNumber(qint64 n)
{
    QLocale c = QLocale::c();
    c.setNumberOptions({});
    return c.toString(n);
}

} // namespace cli
