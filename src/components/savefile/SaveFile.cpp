// The atomic save: target checks, the temporary file, checked writes, fsync, rename.
#include "SaveFile.h"

#include "LocalPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace savefile {

namespace {

constexpr int kMaxLinks = 40; // as the kernel follows them
constexpr int kNameMax = 255; // bytes in one file name
const QByteArray kTemporaryPrefix = QByteArrayLiteral(".quixa-layout-");

QString failureText(const QString& path, const QString& reason)
{
    return QStringLiteral("ファイル「%1」を保存できませんでした。%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString notRegularReason()
{
    return QStringLiteral("通常のファイルではないもの（デバイス、パイプなど）には保存できません。");
}

QString decoded(const QByteArray& name)
{
    return decodePath(name);
}

// The folder part and the name part of a path; "." for a name without a folder.
void splitPath(const QByteArray& path, QByteArray* folder, QByteArray* name)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) {
        *folder = QByteArrayLiteral(".");
        *name = path;
    } else {
        *folder = slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
        *name = path.mid(slash + 1);
    }
}

// A name for a temporary file next to name: ".quixa-layout-NAME-XXXXXX", the name part cut (at a
// character's start) where the whole would be too long for the file system.
QByteArray temporaryName(const QByteArray& name)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray part = name;
    const qsizetype room = kNameMax - kTemporaryPrefix.size() - 7;
    if (part.size() > room) {
        qsizetype cut = room;
        while (cut > 0 && (static_cast<unsigned char>(part[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 sequence
        part.truncate(cut);
    }
    QByteArray out = kTemporaryPrefix + part + '-';
    for (int i = 0; i < 6; ++i)
        out += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return out;
}

// The path /proc gives an open file: a link to the file itself, even to one without a name.
QByteArray procPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

// Every signal that can be held off is held off while it lives.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &m_old);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_old;
};

} // namespace

SaveError::SaveError(const QString& path, const QString& reason, int systemError)
    : qx::Error(failureText(path, reason)), m_systemError(systemError)
{
}

SaveError SaveError::described(const QString& description)
{
    return SaveError(Described{}, description);
}

SaveFile::SaveFile(QString path) : m_path(std::move(path)) {}

SaveFile::~SaveFile()
{
    discard();
}

void SaveFile::fail(const QString& reason, int systemError)
{
    discard();
    throw SaveError(m_path, reason, systemError);
}

void SaveFile::failSystem(int systemError)
{
    fail(systemReason(systemError), systemError);
}

// Follows links to the file that is replaced, checks it, and opens its folder.
void SaveFile::prepare()
{
    if (m_prepared)
        return;
    if (m_path.isEmpty())
        fail(QStringLiteral("保存先のフォルダとファイル名が指定されていません。"), 0);
    QByteArray target = encodePath(m_path);
    if (target.endsWith('/'))
        fail(systemReason(EISDIR), EISDIR);

    // What the path names once every link is followed, as the kernel follows them: a link of
    // /proc (/dev/stdout) may name a pipe or a terminal, which has no path to follow by hand.
    struct stat st {};
    if (::stat(target.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        fail(notRegularReason(), 0);
    for (int links = 0;; ++links) {
        if (::lstat(target.constData(), &st) != 0) {
            if (errno == ENOENT)
                break; // a new file (or a link to one that does not exist yet)
            if (errno == ENOTDIR)
                break; // reported with the folder below
            failSystem(errno);
        }
        if (!S_ISLNK(st.st_mode)) {
            m_targetExists = true;
            break;
        }
        if (links == kMaxLinks)
            failSystem(ELOOP);
        QByteArray linked(st.st_size > 0 ? st.st_size + 1 : 4096, '\0');
        const ssize_t n = ::readlink(target.constData(), linked.data(), size_t(linked.size()));
        if (n < 0)
            failSystem(errno);
        linked.truncate(n);
        if (linked.startsWith('/')) {
            target = linked;
        } else {
            QByteArray folder, name;
            splitPath(target, &folder, &name);
            target = folder + '/' + linked;
        }
    }
    splitPath(target, &m_folder, &m_name);
    if (m_name.isEmpty() || m_name == "." || m_name == "..")
        fail(systemReason(EISDIR), EISDIR);

    if (m_targetExists) {
        if (S_ISDIR(st.st_mode))
            fail(systemReason(EISDIR), EISDIR);
        if (!S_ISREG(st.st_mode))
            fail(notRegularReason(), 0);
        // A file the user made read-only is not replaced behind their back.
        if (::access(target.constData(), W_OK) != 0)
            failSystem(errno);
        m_mode = st.st_mode & 07777;
        m_uid = st.st_uid;
        m_gid = st.st_gid;
    }

    m_folderFd = ::open(m_folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR) {
            fail(
                QStringLiteral("保存先のフォルダ「%1」がありません。")
                    .arg(QDir::toNativeSeparators(QFileInfo(decoded(m_folder)).absoluteFilePath())),
                e);
        }
        failSystem(e);
    }
    if (m_targetExists)
        checkStickyFolder(st);
    m_prepared = true;
}

// In a folder with the sticky bit (as /tmp), only the owner of a file, or of the folder, may
// rename another file over it, however writable the file is.
void SaveFile::checkStickyFolder(const struct stat& target)
{
    struct stat folder {};
    const uid_t self = ::geteuid();
    if (self == 0 || target.st_uid == self || ::fstat(m_folderFd, &folder) != 0 ||
        !(folder.st_mode & S_ISVTX) || folder.st_uid == self)
        return;
    fail(QStringLiteral(
             "ほかのユーザーのファイルは、このフォルダでは置き換えられません（フォ"
             "ルダにスティッキービットが設定されています）。別の名前で保存してください。"),
         EPERM);
}

// The permission bits a file being written starts with: those of the file it replaces, with
// read and write for us, so that no one may read it who could not read the earlier file; a new
// file's are the usual ones (0666 less the umask).
unsigned SaveFile::temporaryMode() const
{
    return m_targetExists ? (m_mode & 0777) | 0600 : 0666;
}

void SaveFile::restrictMode(int fd)
{
    // The umask may have taken bits from the mode asked for; it cannot have added any.
    if (m_targetExists && ::fchmod(fd, temporaryMode()) != 0)
        failSystem(errno);
}

bool SaveFile::openUnnamed(bool orNamed)
{
    m_fd = ::openat(m_folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, temporaryMode());
    if (m_fd >= 0) {
        restrictMode(m_fd);
        return true;
    }
    const int e = errno;
    // File systems without unnamed files say so in one of these ways; a named file serves there.
    if (e == EOPNOTSUPP || e == EISDIR || e == EINVAL || e == ENOENT) {
        if (orNamed)
            createNamed(true);
        return false;
    }
    if (e == EACCES || e == EPERM)
        fail(QStringLiteral("保存先のフォルダに書き込む権限がありません。"), e);
    failSystem(e);
}

void SaveFile::createNamed(bool forWriting)
{
    for (int attempt = 0;; ++attempt) {
        const QByteArray name = temporaryName(m_name);
        const int fd =
            ::openat(m_folderFd, name.constData(),
                     O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, temporaryMode());
        if (fd >= 0) {
            m_temporaryName = name;
            m_fd = fd; // closed by discard() if the mode cannot be set
            restrictMode(fd);
            if (!forWriting) {
                ::close(fd);
                m_fd = -1;
            }
            return;
        }
        const int e = errno;
        if (e == EEXIST && attempt < 100)
            continue;
        if (e == EACCES || e == EPERM)
            fail(QStringLiteral("保存先のフォルダに書き込む権限がありません。"), e);
        failSystem(e);
    }
}

QString SaveFile::folder() const
{
    return decoded(m_folder);
}

void SaveFile::write(QByteArrayView bytes)
{
    if (m_pathMode)
        fail(QStringLiteral("保存の手順に誤りがあります。"), 0);
    prepare();
    if (m_fd < 0)
        openUnnamed(true);
    writeAll(bytes, -1);
}

void SaveFile::rewrite(qint64 offset, QByteArrayView bytes)
{
    if (m_pathMode || m_fd < 0 || offset < 0)
        fail(QStringLiteral("保存の手順に誤りがあります。"), 0);
    writeAll(bytes, offset);
}

void SaveFile::writeAll(QByteArrayView bytes, qint64 offset)
{
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = offset < 0 ? ::write(m_fd, p, size_t(left))
                                     : ::pwrite(m_fd, p, size_t(left), off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failSystem(errno);
        }
        if (n == 0)
            failSystem(EIO);
        p += n;
        left -= n;
        if (offset >= 0)
            offset += n;
    }
}

QString SaveFile::temporaryPath()
{
    if (!m_pathMode) {
        if (m_fd >= 0)
            fail(QStringLiteral("保存の手順に誤りがあります。"), 0);
        prepare();
        // An unnamed file is reached by the link /proc shows for its descriptor; opening that
        // path opens the file itself.
        if (openUnnamed(false) && ::access(procPath(m_fd).constData(), W_OK) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        if (m_fd < 0)
            createNamed(false);
        m_pathMode = true;
    }
    if (m_temporaryName.isEmpty())
        return decoded(procPath(m_fd));
    return decoded(m_folder + '/' + m_temporaryName);
}

void SaveFile::commit()
{
    if (m_fd < 0 && !m_pathMode)
        write({}); // an empty file
    if (m_pathMode && m_fd < 0) {
        // The library has written and closed the named file; reopen what is there now.
        m_fd = ::openat(m_folderFd, m_temporaryName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (m_fd < 0 && errno == ENOENT)
            fail(QStringLiteral("書き込んだ一時ファイルが見つかりません。"), ENOENT);
        if (m_fd < 0)
            failSystem(errno);
        struct stat st {};
        if (::fstat(m_fd, &st) != 0)
            failSystem(errno);
        if (!S_ISREG(st.st_mode))
            fail(systemReason(EIO), EIO);
    }
    if (m_targetExists) {
        // The new file takes the permissions of the one it replaces, and root keeps its owner.
        if (::fchmod(m_fd, m_mode) != 0)
            failSystem(errno);
        if (::geteuid() == 0 && ::fchown(m_fd, m_uid, m_gid) != 0)
            failSystem(errno);
    }
    if (::fsync(m_fd) != 0 && errno != EINVAL) // EINVAL: a file system that cannot sync
        failSystem(errno);

    if (!m_temporaryName.isEmpty()) {
        // A named file is closed before the rename, so that a late write error (as a network
        // file system reports it) still leaves the earlier file.
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (closed != 0 && errno != EINTR)
            failSystem(errno);
    }
    {
        const SignalsHeld held;
        if (m_temporaryName.isEmpty()) {
            // Name the unnamed file and rename it at once: the only moment a kill leaves it.
            const QByteArray self = procPath(m_fd);
            for (int attempt = 0;; ++attempt) {
                const QByteArray name = temporaryName(m_name);
                int r = ::linkat(AT_FDCWD, self.constData(), m_folderFd, name.constData(),
                                 AT_SYMLINK_FOLLOW);
                if (r != 0 && errno == ENOENT) // no /proc: a privileged process can still link
                    r = ::linkat(m_fd, "", m_folderFd, name.constData(), AT_EMPTY_PATH);
                if (r == 0) {
                    m_temporaryName = name;
                    break;
                }
                if (errno != EEXIST || attempt == 100)
                    failSystem(errno);
            }
        }
        if (::renameat(m_folderFd, m_temporaryName.constData(), m_folderFd, m_name.constData()) !=
            0)
            failSystem(errno);
        m_temporaryName.clear();
    }
    if (m_fd >= 0) {
        ::close(m_fd); // the unnamed file, synced above and now in place
        m_fd = -1;
    }
    ::fsync(m_folderFd); // the rename is done; flushing the folder makes it last
    ::close(m_folderFd);
    m_folderFd = -1;
    m_pathMode = false;
    m_prepared = false;
}

void SaveFile::discard() noexcept
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporaryName.isEmpty() && m_folderFd >= 0)
        ::unlinkat(m_folderFd, m_temporaryName.constData(), 0);
    m_temporaryName.clear();
    if (m_folderFd >= 0) {
        ::close(m_folderFd);
        m_folderFd = -1;
    }
    m_pathMode = false;
    m_prepared = false;
}

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void writeAtomically(const QString& path, QByteArrayView bytes)
{
    SaveFile file(path);
    file.write(bytes);
    file.commit();
}

} // namespace savefile
