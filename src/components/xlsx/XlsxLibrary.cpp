// libxlsxwriter's working files without names and with their write errors kept, and its
// messages kept back.
#include "XlsxLibrary.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

thread_local int workFileError = 0; // the first failed write to a working file, on this thread

// A working file's stream: its writes are checked here, since the library does not check them.
ssize_t writeWorkFile(void* cookie, const char* bytes, size_t size)
{
    const int fd = int(reinterpret_cast<intptr_t>(cookie));
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (workFileError == 0)
                workFileError = n < 0 ? errno : EIO;
            return -1;
        }
        done += size_t(n);
    }
    return ssize_t(size);
}

ssize_t readWorkFile(void* cookie, char* bytes, size_t size)
{
    return ::read(int(reinterpret_cast<intptr_t>(cookie)), bytes, size);
}

int seekWorkFile(void* cookie, off64_t* position, int whence)
{
    const off64_t at = ::lseek64(int(reinterpret_cast<intptr_t>(cookie)), *position, whence);
    if (at < 0)
        return -1;
    *position = at;
    return 0;
}

int closeWorkFile(void* cookie)
{
    return ::close(int(reinterpret_cast<intptr_t>(cookie)));
}

} // namespace

// libxlsxwriter asks this function of its own for each working file (one for every part of the
// workbook), and calls it through the dynamic linker, so this definition is the one it gets. The
// library's makes a named file and removes the name at once: a program killed in between leaves
// "tmp.XXXXXXXXXX" in the target's folder. Here the file has no name from the start where the
// file system allows it, and the named way remains for one that does not. Its stream notes a
// failed write (a full disk, a file size limit), which the library would pass over.
extern "C" __attribute__((visibility("default"))) FILE* lxw_tmpfile(char* tmpdir)
{
    const char* folder = tmpdir && *tmpdir ? tmpdir : P_tmpdir;
    int fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        QByteArray name = QByteArray(folder) + "/.quixa-layout-work-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.constData());
    }
    if (fd < 0)
        return nullptr;
    static const cookie_io_functions_t functions = {readWorkFile, writeWorkFile, seekWorkFile,
                                                    closeWorkFile};
    // The cookie is the descriptor itself, which the functions above take back out of it.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    FILE* file = ::fopencookie(reinterpret_cast<void*>(intptr_t(fd)), "w+b", functions);
    if (!file)
        ::close(fd);
    return file;
}

namespace xlsx {

int takeWorkFileError()
{
    return std::exchange(workFileError, 0);
}

} // namespace xlsx

namespace xlsx {

namespace {

bool fromLibrary(const QByteArray& line)
{
    return line.startsWith("[ERROR]") || line.startsWith("[WARNING]");
}

void writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // standard error gone: nothing to tell anyone
        done += n;
    }
}

} // namespace

LibraryMessagesHeld::LibraryMessagesHeld()
{
    std::fflush(stderr);
    m_captured = ::memfd_create("libxlsxwriter-messages", MFD_CLOEXEC);
    if (m_captured < 0)
        return;
    m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (m_saved < 0 || ::dup2(m_captured, STDERR_FILENO) < 0) {
        if (m_saved >= 0)
            ::close(m_saved);
        ::close(m_captured);
        m_saved = m_captured = -1;
    }
}

LibraryMessagesHeld::~LibraryMessagesHeld()
{
    if (m_captured < 0)
        return;
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
    QByteArray printed, kept;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(m_captured, buffer, sizeof buffer, at);
        if (n <= 0)
            break;
        printed.append(buffer, n);
        at += n;
    }
    ::close(m_captured);
    const QList<QByteArray> lines = printed.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (fromLibrary(lines[i]) || (i + 1 == lines.size() && lines[i].isEmpty()))
            continue;
        kept += lines[i] + '\n';
    }
    writeAll(STDERR_FILENO, kept);
}

} // namespace xlsx
