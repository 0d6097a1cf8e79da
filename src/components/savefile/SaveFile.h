// Saving a file so that a failure never costs the earlier file. Every writer of ours goes through
// here: the layout file, the workbook, and every later output format.
//
// What a save does
//   1. The target is checked before anything is written. A symbolic link is followed to the file
//      it names; that file is replaced and the link stays. A target that exists must be a regular
//      file we may write: a folder, a FIFO, a device node or a socket is refused.
//   2. The bytes go to a temporary file in the target's folder. Every write is checked, so a short
//      write (a full disk, a file size limit) is a failure and never a silently cut file. The
//      complete file is flushed to the disk (fsync) and closed, and the close is checked too.
//   3. Only then is it renamed over the target, and the folder is flushed so that the rename
//      itself survives a power cut. A replaced file keeps its permission bits (and, when we run
//      as root, its owner).
//   The temporary file never grants more than the file it replaces: it has that file's
//   permission bits from the start (with read and write for us); a new file has the usual ones.
//   Any failure removes the temporary file: the target's folder holds the earlier file byte for
//   byte and nothing else of ours.
//
// Temporary files
//   Where the file system allows it (O_TMPFILE), the file being written has no name, so a killed
//   program leaves nothing behind; that holds for a library writing to a path too. It gets a name
//   only between the two calls that link it into the folder and rename it over the target, with
//   every signal that can be held off held off between them. Elsewhere, and in path mode, the
//   temporary file is named
//   ".quixa-layout-NAME-XXXXXX" (NAME the target's file name): hidden, with our program's name,
//   never ending in the target's extension, so a leftover is never taken for output.
//
// Errors
//   Every failure throws savefile::SaveError, a qx::Error whose description is the user's
//   message: the path once and the system's own reason, in Japanese where we know it,
//     ファイル「/home/u/受注.xls」を保存できませんでした。ディスクの空き容量が足りません。
//   systemError() is the errno behind it (0 when no system call failed, e.g. a device target).
//
// Use
//   savefile::writeAtomically(path, bytes);   // all the bytes at once
//
//   savefile::SaveFile file(path);            // in parts
//   file.write(head);
//   file.write(body);
//   file.rewrite(0, finalHead);               // if need be, over bytes already written
//   file.commit();
//
//   savefile::SaveFile file(path);            // for a library that can only write to a path
//   library_save(file.temporaryPath());       // an empty file in the target's folder
//   file.commit();                            // or file.discard(); the destructor discards
//
//   Nothing reaches the target before commit(). write() and temporaryPath() are not mixed on one
//   SaveFile. A SaveFile is used by one thread.
#pragma once

#include "QxError.h"
#include "SystemReasons.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct stat;

namespace savefile {

class SaveError : public qx::Error {
public:
    // "ファイル「path」を保存できませんでした。" followed by the reason.
    SaveError(const QString& path, const QString& reason, int systemError = 0);
    // A failure whose whole description was made elsewhere, as one that crossed the edge of a
    // loaded module as text.
    static SaveError described(const QString& description);
    int systemError() const noexcept { return m_systemError; }

private:
    struct Described {};
    SaveError(Described, const QString& description) : qx::Error(description), m_systemError(0) {}
    int m_systemError;
};

class SaveFile {
public:
    explicit SaveFile(QString path);
    ~SaveFile(); // discards whatever was not committed
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Appends bytes to the temporary file, which the first call creates after checking the target.
    void write(QByteArrayView bytes);
    // Writes bytes again over some already written, from offset on (a header whose fields are
    // known only at the end); later writes still append.
    void rewrite(qint64 offset, QByteArrayView bytes);

    // Checks the target and creates an empty temporary file in its folder for a library to
    // write; returns its path. Where unnamed files can be made, the path is /proc's link to an
    // unnamed one ("/proc/self/fd/N"), which the library opens and truncates to write it, so
    // that a killed program leaves nothing; elsewhere it is a named temporary file, which the
    // library may also replace, as long as a regular file is left under that name.
    QString temporaryPath();

    // Flushes the temporary file, renames it over the target and flushes the folder. A commit
    // without a write or a temporary path saves an empty file.
    void commit();

    // Removes the temporary file; the target is left as it was. Never throws.
    void discard() noexcept;

    const QString& path() const { return m_path; }
    // The folder of the file that is replaced (links followed), once the target was checked.
    QString folder() const;

private:
    void prepare();
    void checkStickyFolder(const struct stat& target);
    unsigned temporaryMode() const;
    void restrictMode(int fd);
    bool openUnnamed(bool orNamed);
    void createNamed(bool forWriting);
    [[noreturn]] void fail(const QString& reason, int systemError);
    [[noreturn]] void failSystem(int systemError);
    // All the bytes to the open file, at its position (offset < 0) or from offset on; a failed
    // or short write fails with the system's reason.
    void writeAll(QByteArrayView bytes, qint64 offset);

    QString m_path;             // as the caller gave it, for messages
    QByteArray m_folder;        // the folder of the file that is replaced (links followed)
    QByteArray m_name;          // that file's name in the folder
    QByteArray m_temporaryName; // the named temporary file in the folder, if there is one
    int m_folderFd = -1;
    int m_fd = -1;
    bool m_prepared = false;
    bool m_pathMode = false;
    bool m_targetExists = false;
    unsigned m_mode = 0; // permission bits of the file replaced
    unsigned m_uid = 0, m_gid = 0;
};

// Makes a write past the file size limit (ulimit -f) fail with EFBIG, which a save reports as
// such, rather than end the process by SIGXFSZ. Every program that saves calls it at its start.
void ignoreFileSizeSignal();

// Replaces the file at path by bytes, as described above.
void writeAtomically(const QString& path, QByteArrayView bytes);

} // namespace savefile
