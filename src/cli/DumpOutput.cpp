// The buffered output of qxlayout dump.
#include "DumpOutput.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace cli {

DumpOutput::DumpOutput(const QString& path) : m_data(new char[2 * Flush]), m_capacity(2 * Flush)
{
    if (path.isEmpty())
        return;
    m_file = std::make_unique<savefile::SaveFile>(path);
    m_file->write({}); // the target checked and the temporary file made before any record is read
}

DumpOutput::DumpOutput(Memory) : m_data(new char[2 * Flush]), m_capacity(2 * Flush), m_memory(true)
{
}

DumpOutput::~DumpOutput() = default;

void DumpOutput::append(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    append(std::string_view(utf8.constData(), size_t(utf8.size())));
}

void DumpOutput::makeRoom(size_t n)
{
    flush();
    if (m_size + n <= m_capacity)
        return;
    // One record longer than the whole buffer, or a buffer in memory: a larger one.
    const size_t capacity = std::max(2 * m_capacity, m_size + n);
    std::unique_ptr<char[]> data(new char[capacity]);
    std::memcpy(data.get(), m_data.get(), m_size);
    m_data = std::move(data);
    m_capacity = capacity;
}

void DumpOutput::flush()
{
    if (m_size == 0 || m_memory)
        return;
    if (m_file) {
        m_file->write(QByteArrayView(m_data.get(), qsizetype(m_size)));
        m_size = 0;
        return;
    }
    const char* p = m_data.get();
    size_t left = m_size;
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EPIPE)
            throw PipeClosed{};
        if (n <= 0)
            throw savefile::SaveError::described(QStringLiteral("標準出力に書けませんでした。%1")
                                                     .arg(savefile::systemReason(errno)));
        p += n;
        left -= size_t(n);
    }
    m_size = 0;
}

void DumpOutput::commit()
{
    flush();
    if (m_file)
        m_file->commit();
}

} // namespace cli
