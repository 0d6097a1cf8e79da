// The atomic save every writer uses: what it saves to, what it refuses before writing anything,
// the reasons it gives, and what a short write, a full disk or a library writing to a path leave.
#include "SaveFile.h"
#include "SavedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using savefile::SaveError;
using savefile::SaveFile;
using savetest::ChildResult;
using savetest::inChild;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(data), data.size());
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

mode_t nodeType(const QString& path)
{
    struct stat st {};
    return ::lstat(encoded(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

QString expectedMessage(const QString& path, const char* reason)
{
    return QStringLiteral("ファイル「%1」を保存できませんでした。%2")
        .arg(path, QString::fromUtf8(reason));
}

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList entries(const QString& sub = {}) const
    {
        return QDir(sub.isEmpty() ? dir.path() : path(sub))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }
    QTemporaryDir dir;
};

TEST_F(SaveFileTest, SavesToNewFilesRegularFilesAndThroughLinks)
{
    struct Case {
        const char* name;
        std::function<QString()> make; // prepares the folder; returns the path to save to
        QString written;               // the file that must hold the bytes afterwards
    };
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const QString longName = QString(80, QChar(0x53d7)) + QStringLiteral(".qxf"); // 244 bytes
    const std::vector<Case> cases = {
        {"a new file", [&] { return path(QStringLiteral("new.xls")); },
         path(QStringLiteral("new.xls"))},
        {"an earlier file",
         [&] {
             writeFile(path(QStringLiteral("old.xls")), "earlier, and longer than the new bytes");
             return path(QStringLiteral("old.xls"));
         },
         path(QStringLiteral("old.xls"))},
        {"a link to a file in another folder",
         [&] {
             writeFile(path(QStringLiteral("sub/real.qxf")), "earlier");
             QFile::link(path(QStringLiteral("sub/real.qxf")), path(QStringLiteral("link.qxf")));
             return path(QStringLiteral("link.qxf"));
         },
         path(QStringLiteral("sub/real.qxf"))},
        {"relative links, one to the next",
         [&] {
             writeFile(path(QStringLiteral("sub/chained.qxf")), "earlier");
             ::symlink("sub/chained.qxf", encoded(path(QStringLiteral("first.qxf"))).constData());
             ::symlink("first.qxf", encoded(path(QStringLiteral("second.qxf"))).constData());
             return path(QStringLiteral("second.qxf"));
         },
         path(QStringLiteral("sub/chained.qxf"))},
        {"a link to a file that does not exist yet",
         [&] {
             ::symlink("sub/later.qxf", encoded(path(QStringLiteral("dangling.qxf"))).constData());
             return path(QStringLiteral("dangling.qxf"));
         },
         path(QStringLiteral("sub/later.qxf"))},
        {"a name of 244 bytes", [&] { return path(longName); }, path(longName)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = c.make();
        const mode_t typeBefore = nodeType(target);
        savefile::writeAtomically(target, "new bytes");
        EXPECT_EQ(readAll(c.written), QByteArray("new bytes"));
        EXPECT_EQ(nodeType(target), typeBefore ? typeBefore : S_IFREG); // a link stays a link
        for (const QString& sub : {QString(), QStringLiteral("sub")})
            for (const QString& e : entries(sub))
                EXPECT_FALSE(e.startsWith(u'.')) << e.toStdString();
    }
}

TEST_F(SaveFileTest, BytesWrittenAgainReplaceThoseThereAndLaterWritesAppend)
{
    const QString target = path(QStringLiteral("parts.xls"));
    savefile::SaveFile file(target);
    file.write("header..");
    file.write("body");
    file.rewrite(0, "HEAD");
    file.write("+tail");
    file.rewrite(10, "BO");
    file.commit();
    EXPECT_EQ(readAll(target), QByteArray("HEADer..boBO+tail"));
}

TEST_F(SaveFileTest, BytesCannotBeWrittenAgainBeforeAnyAreWritten)
{
    const QString target = path(QStringLiteral("none.xls"));
    savefile::SaveFile file(target);
    EXPECT_THROW(file.rewrite(0, "x"), savefile::SaveError);
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(SaveFileTest, AReplacedFileKeepsItsPermissions)
{
    const QString target = path(QStringLiteral("layout.qxf"));
    writeFile(target, "earlier");
    ASSERT_EQ(::chmod(encoded(target).constData(), 0640), 0);
    savefile::writeAtomically(target, "new");
    struct stat st {};
    ASSERT_EQ(::stat(encoded(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(SaveFileTest, TargetsThatAreNoRegularFileAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        std::function<QString()> make; // empty result: the case cannot be set up here
        const char* reason;
    };
    const char* const notRegular =
        "通常のファイルではないもの（デバイス、パイプなど）には保存できません。";
    const std::vector<Case> cases = {
        {"a FIFO",
         [&] {
             QString p = path(QStringLiteral("pipe.xls"));
             ::mkfifo(encoded(p).constData(), 0600);
             return p;
         },
         notRegular},
        {"a link to a FIFO",
         [&] {
             ::mkfifo(encoded(path(QStringLiteral("pipe2"))).constData(), 0600);
             ::symlink("pipe2", encoded(path(QStringLiteral("to-pipe.xls"))).constData());
             return path(QStringLiteral("to-pipe.xls"));
         },
         notRegular},
        {"a device node",
         [&] {
             const QString p = path(QStringLiteral("null.xls"));
             return ::mknod(encoded(p).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? p
                                                                                        : QString();
         },
         notRegular},
        {"a socket",
         [&] {
             const QString p = path(QStringLiteral("socket.xls"));
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const QByteArray name = encoded(p);
             if (s < 0 || size_t(name.size()) >= sizeof address.sun_path)
                 return QString();
             std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
             const bool bound =
                 ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(s);
             return bound ? p : QString();
         },
         notRegular},
        {"a folder",
         [&] {
             QDir(dir.path()).mkdir(QStringLiteral("folder.xls"));
             return path(QStringLiteral("folder.xls"));
         },
         "同じ名前のフォルダがあります。"},
        {"links that lead round in a circle",
         [&] {
             ::symlink("loop-b", encoded(path(QStringLiteral("loop-a"))).constData());
             ::symlink("loop-a", encoded(path(QStringLiteral("loop-b"))).constData());
             return path(QStringLiteral("loop-a"));
         },
         "シンボリックリンクが循環しているか、たどる数が多すぎます。"},
        {"a folder that does not exist", [&] { return path(QStringLiteral("missing/out.xls")); },
         nullptr}, // names the folder: checked below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = c.make();
        if (target.isEmpty()) {
            std::cout << "  (" << c.name << ": cannot be made here, left out)\n";
            continue;
        }
        const QStringList before = entries();
        const mode_t typeBefore = nodeType(target);
        try {
            savefile::writeAtomically(target, "must not arrive");
            ADD_FAILURE() << "saved";
        } catch (const SaveError& e) {
            if (c.reason) {
                EXPECT_EQ(e.description(), expectedMessage(target, c.reason));
            } else {
                EXPECT_EQ(e.description(),
                          expectedMessage(target, "") +
                              QStringLiteral("保存先のフォルダ「%1」がありません。")
                                  .arg(path(QStringLiteral("missing"))));
            }
        }
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(nodeType(target), typeBefore);
    }
    // A path that names nothing at all.
    try {
        savefile::writeAtomically(QString(), "x");
        ADD_FAILURE() << "saved";
    } catch (const SaveError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("指定されていません")));
    }
}

TEST(SaveFileReasons, TheSystemsReasonInTheUsersWords)
{
    // The reason on writing, on reading and on reading in a sentence that names the file;
    // nullptr where a reading has no text of its own.
    const struct {
        int error;
        const char* writing;
        const char* reading;
        const char* fileReading = nullptr;
    } known[] = {
        {ENOSPC, "ディスクの空き容量が足りません。", nullptr},
        {EDQUOT, "ディスクの使用量が上限に達しています。", nullptr},
        {EFBIG, "ファイルの大きさが上限を超えました。", nullptr},
        {EACCES, "書き込む権限がありません。", "読む権限がありません。",
         "ファイルを読む権限がありません。"},
        {EPERM, "書き込む権限がありません。", "読む権限がありません。",
         "ファイルを読む権限がありません。"},
        {EROFS, "読み取り専用の場所には保存できません。", nullptr},
        {EIO, "ディスクの読み書きでエラーが起きました。",
         "ディスクの読み書きでエラーが起きました。", "ディスクの読み書きでエラーが起きました。"},
        {ENAMETOOLONG, "ファイル名が長すぎます。", "ファイル名が長すぎます。"},
        {ELOOP, "シンボリックリンクが循環しているか、たどる数が多すぎます。",
         "シンボリックリンクが循環しているか、たどる数が多すぎます。"},
        {EISDIR, "同じ名前のフォルダがあります。", "フォルダです。ファイルを指定してください。"},
        {ENOENT, "保存先のフォルダがありません。", "ファイルがありません。"},
        {ENOTDIR, "保存先のフォルダがありません。", "ファイルがありません。"},
        {EMFILE, "開いているファイルが多すぎます。", "開いているファイルが多すぎます。"},
        {ENFILE, "開いているファイルが多すぎます。", "開いているファイルが多すぎます。"},
        {ENOMEM, "メモリが足りません。", "メモリが足りません。"},
        {EBUSY, "ファイルが使用中です。", nullptr},
        {ETXTBSY, "ファイルが使用中です。", nullptr},
    };
    for (const auto& k : known) {
        SCOPED_TRACE(k.error);
        EXPECT_EQ(savefile::systemReason(k.error), QString::fromUtf8(k.writing));
        EXPECT_EQ(
            savefile::readReason(k.error),
            k.reading
                ? QString::fromUtf8(k.reading)
                : QStringLiteral("読み込みに失敗しました（%1）。").arg(qt_error_string(k.error)));
        EXPECT_EQ(
            savefile::fileReadReason(k.error),
            k.fileReading
                ? QString::fromUtf8(k.fileReading)
                : QStringLiteral("ファイルを読めません（%1）。").arg(qt_error_string(k.error)));
    }
    // Anything else carries the system's own description, never "Unknown error".
    for (const QString& stale : {savefile::systemReason(ESTALE), savefile::readReason(ESTALE),
                                 savefile::fileReadReason(ESTALE)}) {
        EXPECT_TRUE(stale.contains(qt_error_string(ESTALE))) << stale.toStdString();
        EXPECT_FALSE(stale.contains(QStringLiteral("Unknown error")));
    }

    const SaveError full(QStringLiteral("/home/u/受注.xls"), savefile::systemReason(ENOSPC),
                         ENOSPC);
    EXPECT_EQ(full.description(),
              QStringLiteral("ファイル「/home/u/受注.xls」を保存できませんでした。"
                             "ディスクの空き容量が足りません。"));
    EXPECT_EQ(full.systemError(), ENOSPC);
}

// The description of the failure, or "saved".
QString attempt(const std::function<void()>& save)
{
    try {
        save();
        return QStringLiteral("saved");
    } catch (const SaveError& e) {
        return e.description();
    }
}

// A file size limit cuts the write short part-way, as a nearly full disk does.
TEST_F(SaveFileTest, AShortWriteFailsAndKeepsTheEarlierFile)
{
    const QString target = path(QStringLiteral("out.xls"));
    const QByteArray earlier(3000, 'e');
    writeFile(target, earlier);
    const struct {
        const char* name;
        std::function<void()> save;
    } cases[] = {
        {"all at once", [&] { savefile::writeAtomically(target, QByteArray(5000, 'n')); }},
        {"in parts",
         [&] {
             SaveFile file(target);
             file.write(QByteArray(700, 'n'));
             file.write(QByteArray(700, 'n'));
             file.commit();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildResult r = inChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1000, 1000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return attempt(c.save);
        });
        EXPECT_EQ(r.text, expectedMessage(target, "ファイルの大きさが上限を超えました。"));
        EXPECT_EQ(readAll(target), earlier);
        EXPECT_EQ(entries(), QStringList{QStringLiteral("out.xls")});
    }
}

// A real full disk: a small tmpfs mounted in a mount namespace of a child process. Where
// namespaces or mounts are not allowed, the test says so and is skipped.
TEST_F(SaveFileTest, AFullDiskOrNoFreeInodeFailsWithItsReason)
{
    const QString mountPoint = path(QStringLiteral("disk"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("disk")));
    const struct {
        const char* name;
        const char* options;
        bool fill; // fill the space with a filler file
    } cases[] = {
        {"no space left", "size=64k", true},
        {"no inode left", "size=1m,nr_inodes=2", false}, // the root and the earlier file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildResult r = inChild([&]() -> QString {
            if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return QStringLiteral("skip: no mount namespace");
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
            if (::mount("none", encoded(mountPoint).constData(), "tmpfs", 0, c.options) != 0)
                return QStringLiteral("skip: tmpfs cannot be mounted");
            const QString target = mountPoint + QStringLiteral("/layout.qxf");
            const QByteArray earlier(2000, 'e');
            {
                QFile f(target);
                if (!f.open(QIODevice::WriteOnly) || f.write(earlier) != earlier.size())
                    return QStringLiteral("the earlier file could not be written");
            }
            if (c.fill) {
                QFile filler(mountPoint + QStringLiteral("/filler"));
                if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                    return QStringLiteral("no filler");
                const QByteArray block(4096, 'f');
                while (filler.write(block) == block.size()) {
                }
            }
            QString result =
                attempt([&] { savefile::writeAtomically(target, QByteArray(20000, 'n')); });
            if (readAll(target) != earlier)
                result += QStringLiteral(" / the earlier file changed");
            const QStringList left = QDir(mountPoint)
                                         .entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                        QDir::NoDotAndDotDot,
                                                    QDir::Name);
            const QStringList expected =
                c.fill ? QStringList{QStringLiteral("filler"), QStringLiteral("layout.qxf")}
                       : QStringList{QStringLiteral("layout.qxf")};
            if (left != expected)
                result += QStringLiteral(" / left behind: ") + left.join(u' ');
            return result.replace(mountPoint, QStringLiteral("DISK"));
        });
        if (r.text.startsWith(QStringLiteral("skip: ")))
            GTEST_SKIP() << r.text.toStdString();
        EXPECT_EQ(r.text, expectedMessage(QStringLiteral("DISK/layout.qxf"),
                                          "ディスクの空き容量が足りません。"));
    }
}

TEST_F(SaveFileTest, ALibraryWritesToAPathThatLeavesNothingInTheTargetsFolder)
{
    const QString target = path(QStringLiteral("sheet.xlsx"));
    writeFile(target, "earlier");
    const struct {
        const char* name;
        bool commit;
    } cases[] = {{"committed", true}, {"discarded", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            SaveFile file(target);
            const QString temporary = file.temporaryPath();
            EXPECT_EQ(file.folder(), QFileInfo(target).path());
            if (temporary.startsWith(QStringLiteral("/proc/self/fd/"))) {
                // An unnamed file: nothing in the folder while the library writes.
                EXPECT_EQ(entries(), QStringList{QStringLiteral("sheet.xlsx")});
            } else {
                const QFileInfo info(temporary);
                EXPECT_EQ(info.absolutePath(), QFileInfo(target).absolutePath());
                EXPECT_TRUE(info.fileName().startsWith(".quixa-layout-sheet.xlsx-"))
                    << info.fileName().toStdString();
                EXPECT_FALSE(info.fileName().endsWith(QStringLiteral(".xlsx")));
            }
            EXPECT_EQ(file.temporaryPath(), temporary);     // asked again: the same file
            writeFile(temporary, "written by the library"); // opens and truncates it
            EXPECT_EQ(readAll(target), QByteArray("earlier"));
            if (c.commit)
                file.commit();
            // otherwise the destructor discards
        }
        EXPECT_EQ(readAll(target), QByteArray(c.commit ? "written by the library" : "earlier"));
        EXPECT_EQ(entries(), QStringList{QStringLiteral("sheet.xlsx")});
        writeFile(target, "earlier");
    }
}

TEST_F(SaveFileTest, TheFileBeingWrittenGrantsNoMoreThanTheFileItReplaces)
{
    // With no umask, a file made with the usual 0666 would be readable by everyone.
    const mode_t umaskBefore = ::umask(0);
    for (const mode_t mode : {0600u, 0640u, 0200u}) {
        SCOPED_TRACE(mode);
        const QString target = path(QStringLiteral("out.xlsx"));
        writeFile(target, "earlier");
        ASSERT_EQ(::chmod(encoded(target).constData(), mode), 0);
        SaveFile file(target);
        struct stat st {};
        ASSERT_EQ(::stat(encoded(file.temporaryPath()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode | 0600);
        file.commit();
        ASSERT_EQ(::stat(encoded(target).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode);
    }
    ::umask(umaskBefore);
}

TEST_F(SaveFileTest, NothingNamedLikeOutputAppearsWhileAFileIsWritten)
{
    const QString target = path(QStringLiteral("out.xls"));
    writeFile(target, "earlier");
    SaveFile file(target);
    file.write("part of the new file");
    QStringList others = entries();
    others.removeAll(QStringLiteral("out.xls"));
    // None where the file system has unnamed files; else one hidden file with our name.
    EXPECT_LE(others.size(), 1);
    for (const QString& e : others) {
        EXPECT_TRUE(e.startsWith(QStringLiteral(".quixa-layout-out.xls-"))) << e.toStdString();
        EXPECT_FALSE(e.endsWith(QStringLiteral(".xls")));
    }
    EXPECT_EQ(readAll(target), QByteArray("earlier"));
    file.discard();
    EXPECT_EQ(entries(), QStringList{QStringLiteral("out.xls")});
    EXPECT_EQ(readAll(target), QByteArray("earlier"));
}

} // namespace
