// Saving an .xls workbook: the file holds the workbook made in memory, and a sheet the format
// cannot hold touches no file. What every writer's save leaves (an earlier file, links, the
// failures of the path and of the disk) is tested for all writers in writer_save_test.cpp.
#include "FakeFixtures.h"
#include "SavedFiles.h"
#include "XlsWriter.h"

#include "QxError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace xls {
namespace {

using savetest::entries;
using savetest::readAll;
using savetest::writeFile;

class Save : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        test::buildFormats(sheet);
        target = dir.filePath(QStringLiteral("レイアウト.xls"));
    }
    QTemporaryDir dir;
    test::FakeSheet sheet;
    QString target;
    const QByteArray earlier = QByteArrayLiteral("an earlier file");
};

TEST_F(Save, TheFileIsTheWorkbookMadeInMemory)
{
    writeFile(target, earlier);
    writeWorkbook(sheet, target);
    EXPECT_EQ(readAll(target), workbookFile(sheet));
}

TEST_F(Save, ASheetTheFormatCannotHoldTouchesNoFile)
{
    writeFile(target, earlier);
    sheet.setText(2, 2, QString(40000, QLatin1Char('x')));
    EXPECT_THROW(writeWorkbook(sheet, target), qx::Error);
    EXPECT_EQ(readAll(target), earlier);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("レイアウト.xls")});
}

} // namespace
} // namespace xls
