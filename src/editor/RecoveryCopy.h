// The recovery copy of a changed layout: written a moment after the last change into the user's
// state folder, removed when the layout is saved or the program ends cleanly, and offered again
// at the next start when a program was killed or crashed before it could remove it.
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace editor {

/*
 * The folder holds, for each window that has written a copy, three files named after it
 * ("<process id>-<start time>-<window number>"):
 *   NAME.lock  a QLockFile that the program holds as long as it runs;
 *   NAME.json  the layout file the copy belongs to ({"file": path}, "" for a layout without one);
 *   NAME.qxf   the copy itself, a layout file as a save writes it.
 * Invariants:
 * 1. A program writes and removes only the files of its own name, and of a left copy while it
 *    holds that copy's lock. So a second running program never touches the first one's copy.
 * 2. A copy whose lock a program can take belongs to no running program: its owner ended
 *    without removing it. Locks never go stale by age, only when their process is gone.
 * 3. Every file is written atomically (the save component), the .json before the .qxf, so a
 *    .qxf that exists is complete and has its .json beside it.
 */

// "$XDG_STATE_HOME/quixa-layout/recovery" when XDG_STATE_HOME is an absolute path, else
// "~/.local/state/quixa-layout/recovery".
QString defaultRecoveryFolder();

// A copy left by a program that is no longer running, locked for this program until the object
// goes: then the copy stays for the next start unless discard() removed it.
class LeftCopy {
public:
    LeftCopy(QString base, std::unique_ptr<QLockFile> lock);
    ~LeftCopy();
    LeftCopy(const LeftCopy&) = delete;
    LeftCopy& operator=(const LeftCopy&) = delete;

    QString layoutPath() const { return m_base + QStringLiteral(".qxf"); }
    // The layout file it was a copy of; empty when the layout had none.
    const QString& originalFile() const { return m_originalFile; }
    // When the copy was last written.
    const QDateTime& written() const { return m_written; }
    // Removes the copy and its lock.
    void discard();

private:
    QString m_base;
    std::unique_ptr<QLockFile> m_lock;
    QString m_originalFile;
    QDateTime m_written;
};

// The copies in folder that no running program holds, newest first, each locked for the caller.
std::vector<std::unique_ptr<LeftCopy>> findLeftCopies(const QString& folder);

class RecoveryCopy : public QObject {
    Q_OBJECT
public:
    // Writes the layout as a layout file to the path given, atomically; true when written.
    using Writer = std::function<bool(const QString& path)>;

    // The copy is written this long after the last change, and at the latest this long after
    // the first change not yet in a copy, however quickly the changes follow each other.
    static constexpr int DelayMs = 1500;
    static constexpr int LongestWaitMs = 10000;

    RecoveryCopy(QString folder, Writer writer, int delayMs = DelayMs,
                 int longestWaitMs = LongestWaitMs);
    // Removes the copy: the program ends without a crash.
    ~RecoveryCopy() override;

    // After every change of the layout: whether it differs from its file, and that file's path.
    // Unchanged, the copy is removed at once; changed, it is written delayMs later.
    void documentChanged(bool modified, const QString& originalFile);
    // Writes the copy now. False when it could not be written (the folder cannot be made, the
    // disk is full): the program goes on without one.
    bool writeNow();
    // Removes the copy (the layout was saved, or the user chose not to keep it).
    void remove();

    bool pending() const { return m_timer.isActive(); }
    QString layoutPath() const;

private:
    QString m_folder;
    QString m_name;
    Writer m_writer;
    int m_delayMs;
    int m_longestWaitMs;
    QTimer m_timer;
    QElapsedTimer m_waiting; // since the first change not yet in a copy
    QString m_originalFile;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace editor
