// Where qxlayout dump writes: standard output or a file saved atomically, through one buffer so
// that a record costs no system call; a reader that went away (`| head`) ends the run quietly.
#pragma once

#include "SaveFile.h"

#include <QString>

#include <memory>
#include <string>
#include <string_view>

namespace cli {

// Thrown when standard output's reader has closed the pipe: the run ends without a message.
struct PipeClosed {};

class DumpOutput {
public:
    // Standard output when `path` is empty, else a file that appears only on commit().
    explicit DumpOutput(const QString& path);
    ~DumpOutput();

    void append(std::string_view bytes)
    {
        m_buffer.append(bytes);
        if (m_buffer.size() >= Flush)
            flush();
    }
    void append(char c)
    {
        m_buffer.push_back(c);
        if (m_buffer.size() >= Flush)
            flush();
    }
    void append(const QString& text);
    std::string& buffer() { return m_buffer; } // append freely, then call maybeFlush()
    void maybeFlush()
    {
        if (m_buffer.size() >= Flush)
            flush();
    }

    // Writes out what is buffered. Throws PipeClosed, or savefile::SaveError naming the output
    // and the reason.
    void flush();
    // Everything written and, for a file, renamed over the target.
    void commit();

private:
    static constexpr size_t Flush = size_t(1) << 20;
    std::string m_buffer;
    std::unique_ptr<savefile::SaveFile> m_file;
};

} // namespace cli
