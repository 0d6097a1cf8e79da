// Looking at what a save left in a folder, and running a save in a child process (where root's
// power over files may be given up), for the save tests of the save component and the writers.
#pragma once

#include "QxError.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

QT_BEGIN_NAMESPACE
// gtest shows a QString that differs as its text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace savetest {

// The description of the qx::Error that `run` throws, or an empty text when it throws none.
inline QString failureOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const qx::Error& e) {
        return e.description();
    }
    return {};
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Every entry of the folder, hidden ones and special files too, sorted by name.
inline QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

// What a child process wrote back to its parent, and its exit status.
struct ChildResult {
    int status = -1;
    QString text;
};

// Runs body in a child process and returns the text it returned. A body that ends the child
// (a signal, exit) leaves the text it had not returned yet empty.
inline ChildResult inChild(const std::function<QString()>& body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const QByteArray out = body().toUtf8();
        ssize_t ignored = ::write(fds[1], out.constData(), size_t(out.size()));
        (void)ignored;
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    ::close(fds[0]);
    ChildResult result;
    ::waitpid(child, &result.status, 0);
    result.text = QString::fromUtf8(text);
    return result;
}

// The prefix of a child's text that asks the test to be skipped; the rest is the reason.
inline const QString SkipPrefix = QStringLiteral("skip: ");

// Runs body in a child process in which a file's permission bits hold for us. Root passes them
// by its capabilities, so there the child first enters a user namespace of its own: the files
// belong to a user that is not mapped into it, over whom its capabilities give no power, and only
// the owner's bits apply. Where no user namespace may be made, the text is SkipPrefix and why.
inline ChildResult withPermissionsHeld(const std::function<QString()>& body)
{
    return inChild([&]() -> QString {
        if (::geteuid() == 0 && ::unshare(CLONE_NEWUSER) != 0)
            return SkipPrefix + QStringLiteral("running as root, and no user namespace may be "
                                               "made here (%1)")
                                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return body();
    });
}

} // namespace savetest
