// The recovery copy's files in the state folder, its timer, and the copies other programs left.
#include "RecoveryCopy.h"

#include "SaveFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace editor {

namespace {

const QString kMetaFormat = QStringLiteral("quixa-layout-recovery");

std::unique_ptr<QLockFile> makeLock(const QString& base)
{
    auto lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // Held for as long as its program runs, which may be days: stale only when that program is
    // gone (invariant 2).
    lock->setStaleLockTime(0);
    return lock;
}

QString metaPath(const QString& base)
{
    return base + QStringLiteral(".json");
}

} // namespace

QString defaultRecoveryFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/quixa-layout/recovery");
}

LeftCopy::LeftCopy(QString base, std::unique_ptr<QLockFile> lock)
    : m_base(std::move(base)), m_lock(std::move(lock))
{
    m_written = QFileInfo(layoutPath()).lastModified();
    QFile meta(metaPath(m_base));
    if (meta.open(QIODevice::ReadOnly)) {
        const QJsonObject root = QJsonDocument::fromJson(meta.read(1 << 20)).object();
        if (root.value(QStringLiteral("format")).toString() == kMetaFormat)
            m_originalFile = root.value(QStringLiteral("file")).toString();
    }
}

LeftCopy::~LeftCopy() = default;

void LeftCopy::discard()
{
    QFile::remove(layoutPath());
    QFile::remove(metaPath(m_base));
    m_lock.reset(); // unlocks, which removes the lock file
}

std::vector<std::unique_ptr<LeftCopy>> findLeftCopies(const QString& folder)
{
    std::vector<std::unique_ptr<LeftCopy>> found;
    const QDir dir(folder);
    // Every program's files by their name; hidden names are the save component's temporary
    // files, never a copy.
    QStringList names;
    for (const QFileInfo& file : dir.entryInfoList(
             {QStringLiteral("*.qxf"), QStringLiteral("*.json"), QStringLiteral("*.lock")},
             QDir::Files))
        names << file.completeBaseName();
    names.removeDuplicates();
    for (const QString& name : std::as_const(names)) {
        const QString base = dir.filePath(name);
        std::unique_ptr<QLockFile> lock = makeLock(base);
        if (!lock->tryLock(0))
            continue; // its program runs
        auto copy = std::make_unique<LeftCopy>(base, std::move(lock));
        // What a program that had saved, or was killed before its first copy was complete,
        // leaves: a lock, or the file name alone. No copy to offer: nothing is kept.
        if (QFileInfo::exists(copy->layoutPath()))
            found.push_back(std::move(copy));
        else
            copy->discard();
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a->written() > b->written(); });
    return found;
}

RecoveryCopy::RecoveryCopy(QString folder, Writer writer, int delayMs, int longestWaitMs)
    : m_folder(std::move(folder)), m_writer(std::move(writer)), m_delayMs(delayMs),
      m_longestWaitMs(longestWaitMs)
{
    // Unique among the windows of one program too, however quickly they are made.
    static int made = 0;
    m_name = QStringLiteral("%1-%2-%3")
                 .arg(QCoreApplication::applicationPid())
                 .arg(QDateTime::currentMSecsSinceEpoch())
                 .arg(++made);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryCopy::writeNow);
}

RecoveryCopy::~RecoveryCopy()
{
    remove();
}

QString RecoveryCopy::layoutPath() const
{
    return QDir(m_folder).filePath(m_name + QStringLiteral(".qxf"));
}

void RecoveryCopy::documentChanged(bool modified, const QString& originalFile)
{
    m_originalFile = originalFile;
    if (!modified) {
        remove();
        return;
    }
    if (!m_timer.isActive())
        m_waiting.start();
    else if (m_waiting.hasExpired(m_longestWaitMs - m_delayMs))
        return; // keep the time it is due: a steady stream of changes still gets its copy
    m_timer.start(m_delayMs);
}

bool RecoveryCopy::writeNow()
{
    m_timer.stop();
    const QString base = QDir(m_folder).filePath(m_name);
    if (!m_lock) {
        // Private to the user: a layout may document files that are not everyone's to see.
        if (!QDir().mkpath(m_folder))
            return false;
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);
        std::unique_ptr<QLockFile> lock = makeLock(base);
        if (!lock->tryLock(0))
            return false;
        m_lock = std::move(lock);
    }
    try {
        QJsonObject meta{{QStringLiteral("format"), kMetaFormat},
                         {QStringLiteral("version"), 1},
                         {QStringLiteral("file"), m_originalFile}};
        savefile::writeAtomically(metaPath(base), QJsonDocument(meta).toJson());
    } catch (const qx::Error&) {
        return false;
    }
    return m_writer(layoutPath());
}

void RecoveryCopy::remove()
{
    m_timer.stop();
    if (!m_lock)
        return; // nothing was ever written
    const QString base = QDir(m_folder).filePath(m_name);
    QFile::remove(layoutPath());
    QFile::remove(metaPath(base));
}

} // namespace editor
