// The buffered output of qxlayout dump.
#include "DumpOutput.h"

#include <cerrno>
#include <unistd.h>

namespace cli {

DumpOutput::DumpOutput(const QString& path)
{
    m_buffer.reserve(Flush + (size_t(1) << 16));
    if (!path.isEmpty())
        m_file = std::make_unique<savefile::SaveFile>(path);
}

DumpOutput::~DumpOutput() = default;

void DumpOutput::append(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    append(std::string_view(utf8.constData(), size_t(utf8.size())));
}

void DumpOutput::flush()
{
    if (m_buffer.empty())
        return;
    if (m_file) {
        m_file->write(QByteArrayView(m_buffer.data(), qsizetype(m_buffer.size())));
        m_buffer.clear();
        return;
    }
    const char* p = m_buffer.data();
    size_t left = m_buffer.size();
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
    m_buffer.clear();
}

void DumpOutput::commit()
{
    flush();
    if (m_file)
        m_file->commit();
}

} // namespace cli
