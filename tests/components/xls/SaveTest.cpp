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

// The file gets the worksheet in parts as it is written, and its header, which gives the
// stream's size, at the end: sheets whose worksheet is many parts long, with strings, formulas
// and merged areas, and an empty one.
TEST(SaveInParts, EachFileIsTheWorkbookMadeInMemory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        void (*build)(test::FakeSheet&);
    } cases[] = {
        {"empty", [](test::FakeSheet&) {}},
        {"formats", test::buildFormats},
        {"shared strings", test::buildSharedStrings},
        {"many merges", test::buildManyMerges},
        {"long texts", test::buildLongTexts},
        {"formulas", test::buildFormulas},
        {"a thousand formatted rows",
         [](test::FakeSheet& s) {
             wb::CellFormat boxed;
             boxed.left.lineStyle = wb::LineStyle::Continuous;
             const int id = s.intern(boxed);
             for (int row = 1; row <= 1000; ++row) {
                 for (int column = 1; column <= 100; ++column)
                     s.setFormat(row, column, column % 3 ? id : 0);
                 s.setNumber(row, 101, row);
                 s.setText(row, 102, QStringLiteral("行 %1").arg(row % 50));
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeSheet s;
        c.build(s);
        const QString target = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".xls"));
        writeWorkbook(s, target);
        const QByteArray file = readAll(target);
        EXPECT_EQ(file, workbookFile(s));
        EXPECT_GT(file.size(), 0);
    }
}

TEST_F(Save, ASheetTheFormatCannotHoldTouchesNoFile)
{
    writeFile(target, earlier);
    sheet.setText(2, 2, QString(40000, QLatin1Char('x')));
    EXPECT_THROW(writeWorkbook(sheet, target), qx::Error);
    EXPECT_EQ(readAll(target), earlier);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("レイアウト.xls")});
}

TEST_F(Save, AFormulaTheFormatCannotHoldTouchesNoFile)
{
    // Formulas are read for the file in the pass over the cells before the file is made; this
    // one, far down the sheet, lacks an argument ROUND needs.
    writeFile(target, earlier);
    sheet.setFormula(900, 3, QStringLiteral("=ROUND(1)"), test::numberValue(1));
    EXPECT_THROW(writeWorkbook(sheet, target), qx::Error);
    EXPECT_EQ(readAll(target), earlier);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("レイアウト.xls")});
}

} // namespace
} // namespace xls
