// Where qxlayout dump writes: standard output or a file saved atomically, through one buffer so
// that a record costs no system call; a reader that went away (`| head`) ends the run quietly.
#pragma once

#include "SaveFile.h"

#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace cli {

// Thrown when standard output's reader has closed the pipe: the run ends without a message.
struct PipeClosed {};

class DumpOutput {
public:
    // Standard output when `path` is empty, else a file that appears only on commit().
    explicit DumpOutput(const QString& path);
    // A buffer that only grows, for a thread's share of the records.
    enum Memory { InMemory };
    explicit DumpOutput(Memory);
    ~DumpOutput();
    DumpOutput(const DumpOutput&) = delete;
    DumpOutput& operator=(const DumpOutput&) = delete;

    void append(std::string_view bytes)
    {
        char* p = reserve(bytes.size());
        std::memcpy(p, bytes.data(), bytes.size());
        m_size += bytes.size();
    }
    void append(const QString& text);

    // Room for `n` more bytes at the returned place; advance() then says where they end. A
    // buffer that is full enough is written out first.
    char* reserve(size_t n)
    {
        if (m_size + n > m_capacity)
            makeRoom(n);
        return m_data.get() + m_size;
    }
    void advance(const char* end) { m_size = size_t(end - m_data.get()); }

    // Writes out what is buffered. Throws PipeClosed, or savefile::SaveError naming the output
    // and the reason.
    void flush();
    void maybeFlush()
    {
        if (m_size >= Flush)
            flush();
    }
    // Everything written and, for a file, renamed over the target.
    void commit();

    std::string_view contents() const { return {m_data.get(), m_size}; }
    // Empties the buffer; one in memory that grew past `keep` bytes (a chunk of records whose
    // every field has a fault writes some thirty times its bytes) gives its memory back.
    void clear(size_t keep = SIZE_MAX)
    {
        m_size = 0;
        if (m_capacity > keep) {
            m_data.reset();
            m_capacity = 0;
        }
    }

private:
    static constexpr size_t Flush = size_t(1) << 20;
    void makeRoom(size_t n);

    std::unique_ptr<char[]> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
    bool m_memory = false;
    std::unique_ptr<savefile::SaveFile> m_file;
};

} // namespace cli
