// What every writer of ours leaves when it saves through the atomic save: a complete file that
// replaces an earlier one (keeping its permissions, through a symbolic link), and on every
// failure the earlier file as it was, nothing else in the folder, and a message naming the file
// and the reason. One row of the table for each writer.
#include "CsvLayout.h"
#include "FakeFixtures.h"
#include "GridFile.h"
#include "GridModel.h"
#include "LayoutDocument.h"
#include "PdfOutput.h"
#include "QxError.h"
#include "SavedFiles.h"
#include "XlsWriter.h"
#include "XlsxWriter.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

using savetest::entries;
using savetest::readAll;
using savetest::writeFile;

// The PDF writer needs the fonts of a QGuiApplication: one for the whole run, ended at its end
// so that the font library's memory is given back.
class GuiApplication : public ::testing::Environment {
public:
    void SetUp() override { m_app = std::make_unique<QGuiApplication>(m_argc, m_argv); }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[12] = "writer_save";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QGuiApplication> m_app;
};
const auto* const guiApplication = ::testing::AddGlobalTestEnvironment(new GuiApplication);

// What the writers save: a sheet for the sheet writers, a field grid for the others.
struct Content {
    Content()
    {
        xls::test::buildFormats(sheet);
        for (int r = 1; r <= 60; ++r) {
            grid.setCellText(r, doc::ColGroup, QStringLiteral("受注明細"));
            grid.setCellText(r, doc::ColName, QStringLiteral("フィールド %1").arg(r));
            grid.setCellText(r, doc::ColId, QStringLiteral("FIELD-%1").arg(r));
            grid.setCellText(r, doc::ColType, QStringLiteral("X"));
            grid.setCellText(r, doc::ColSize, QString::number(r % 9 + 1));
        }
    }
    xls::test::FakeSheet sheet;
    grid::GridModel grid{doc::FieldColumns, 500};
};

// A save: an empty text when the file was written, else the message the user is given.
using Save = QString (*)(const Content&, const QString& path);

template <void (*write)(const wb::SheetContent&, const QString&)>
QString sheetWriter(const Content& c, const QString& path)
{
    try {
        write(c.sheet, path);
    } catch (const qx::Error& e) {
        return e.description();
    }
    return {};
}

QString csvWriter(const Content& c, const QString& path)
{
    QString failure;
    return importer::saveCsvLayout(c.grid, path, &failure) ? QString() : failure;
}

QString layoutFileWriter(const Content& c, const QString& path)
{
    layoutfile::FileFailure failure;
    return layoutfile::saveToFile(c.grid, path, &failure) ? QString() : failure.description;
}

struct Writer {
    const char* name;
    const char* fileName; // the file saved to, in a folder of its own
    QByteArray signature; // how the written file begins
    Save save;
};

const Writer writers[] = {
    {"xls", "レイアウト.xls", QByteArray::fromHex("d0cf11e0a1b11ae1"),
     &sheetWriter<&xls::writeWorkbook>},
    {"xlsx", "レイアウト.xlsx", "PK\x03\x04", &sheetWriter<&xlsx::writeWorkbook>},
    {"pdf", "レイアウト.pdf", "%PDF-", &sheetWriter<&render::writePdf>},
    {"csv", "レイアウト.csv", "\xef\xbb\xbf", &csvWriter},
    {"layout_file", "レイアウト.qxf", "{\n  \"format\"", &layoutFileWriter},
};

void PrintTo(const Writer& writer, std::ostream* os)
{
    *os << writer.name;
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class WriterSave : public ::testing::TestWithParam<Writer> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        target = dir.filePath(QString::fromUtf8(GetParam().fileName));
    }
    QString save(const QString& path) const { return GetParam().save(content, path); }
    QString fileName() const { return QString::fromUtf8(GetParam().fileName); }

    QTemporaryDir dir;
    Content content;
    QString target;
    const QByteArray earlier = QByteArrayLiteral("an earlier file");
};

TEST_P(WriterSave, WritesAFileAndReplacesAnEarlierOneKeepingItsPermissions)
{
    writeFile(target, earlier);
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup));
    EXPECT_EQ(save(target), QString());
    EXPECT_TRUE(readAll(target).startsWith(GetParam().signature));
    EXPECT_EQ(modeOf(target), mode_t(0640));
    EXPECT_EQ(entries(dir.path()), QStringList{fileName()});

    // A new file gets the permissions the umask leaves, as any new file.
    const QString fresh = dir.filePath(QStringLiteral("new-") + fileName());
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(save(fresh), QString());
    EXPECT_EQ(modeOf(fresh), mode_t(0666 & ~mask));
    EXPECT_TRUE(readAll(fresh).startsWith(GetParam().signature));
}

TEST_P(WriterSave, ASymbolicLinkStaysAndItsFileIsReplaced)
{
    const QString real = dir.filePath(QStringLiteral("real-") + fileName());
    writeFile(real, earlier);
    ASSERT_TRUE(QFile::link(real, target));
    EXPECT_EQ(save(target), QString());
    EXPECT_TRUE(QFileInfo(target).isSymLink());
    EXPECT_TRUE(readAll(real).startsWith(GetParam().signature));
}

TEST_P(WriterSave, APathThatCannotBeSavedToLeavesTheEarlierFileAsItWas)
{
    writeFile(target, earlier);
    // A FIFO and a device node stand where the file would go: neither may be replaced.
    const QString fifo = dir.filePath(QStringLiteral("pipe-") + fileName());
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString device = dir.filePath(QStringLiteral("null-") + fileName());
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        device.clear(); // not allowed to make one here
    const QStringList before = entries(dir.path());
    const struct {
        const char* what;
        QString path;
        const char* says;
    } cases[] = {
        {"no such folder", dir.filePath(QStringLiteral("missing/") + fileName()), "フォルダ"},
        {"a folder of that name", dir.path(), "同じ名前のフォルダ"},
        {"empty path", QString(), "指定されていません"},
        {"a FIFO", fifo, "通常のファイルではない"},
        {"a device node", device, "通常のファイルではない"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.path.isEmpty() && QByteArray(c.what) == "a device node")
            continue;
        const QString description = save(c.path);
        EXPECT_TRUE(description.contains(QString::fromUtf8(c.says))) << description.toStdString();
        EXPECT_TRUE(description.contains(c.path)) << description.toStdString();
        EXPECT_EQ(readAll(target), earlier);
        EXPECT_EQ(entries(dir.path()), before);
    }
    struct stat st {};
    EXPECT_TRUE(::stat(QFile::encodeName(fifo).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    if (!device.isEmpty()) {
        EXPECT_TRUE(::stat(QFile::encodeName(device).constData(), &st) == 0 && S_ISCHR(st.st_mode));
    }
}

// A file size limit below the file's size makes the write fail part-way, as a full disk does.
TEST_P(WriterSave, AWriteFailingPartWayLeavesNoTrace)
{
    const QString sized = dir.filePath(QStringLiteral("sized-") + fileName());
    ASSERT_EQ(save(sized), QString());
    const qint64 size = QFileInfo(sized).size();
    ASSERT_TRUE(QFile::remove(sized));
    writeFile(target, earlier);

    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = rlim_t(size / 2);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString description = save(target);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    // The path once and the system's own reason for the cut write.
    EXPECT_EQ(description, QStringLiteral("ファイル「%1」を保存できませんでした。"
                                          "ファイルの大きさが上限を超えました。")
                               .arg(target));
    EXPECT_EQ(readAll(target), earlier);
    EXPECT_EQ(entries(dir.path()), QStringList{fileName()});
}

// Runs as root too: the save is made in a child process that the folder's permissions hold.
TEST_P(WriterSave, AFolderWithoutWritePermission)
{
    writeFile(target, earlier);
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const savetest::ChildResult r = savetest::withPermissionsHeld([&] { return save(target); });
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (r.text.startsWith(savetest::SkipPrefix))
        GTEST_SKIP() << r.text.toStdString();
    EXPECT_EQ(r.text, QStringLiteral("ファイル「%1」を保存できませんでした。"
                                     "保存先のフォルダに書き込む権限がありません。")
                          .arg(target));
    EXPECT_EQ(readAll(target), earlier);
    EXPECT_EQ(entries(dir.path()), QStringList{fileName()});
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, WriterSave, ::testing::ValuesIn(writers),
                         [](const ::testing::TestParamInfo<Writer>& writer) {
                             return std::string(writer.param.name);
                         });

} // namespace
