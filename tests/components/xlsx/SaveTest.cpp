// Saving an .xlsx workbook: a sheet the file cannot hold, or that breaks a promise of the sheet
// model, touches no file, and the message says which file and why. What every writer's save
// leaves (an earlier file, links, the failures of the path and of the disk) is tested for all
// writers in writer_save_test.cpp.
#include "FakeFixtures.h"
#include "SavedFiles.h"
#include "XlsxWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace xlsx {
namespace {

using xls::test::FakeSheet;

using savetest::entries;
using savetest::failureOf;
using savetest::readAll;
using savetest::writeFile;

TEST(Save, ASheetTheFileCannotHoldLeavesTheEarlierFileAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("レイアウト.xlsx"));
    const QByteArray earlier = QByteArrayLiteral("an earlier file");
    writeFile(target, earlier);
    auto tooLong = [](FakeSheet& s) { s.setText(2, 2, QString(40000, QLatin1Char('x'))); };
    auto outside = [](FakeSheet& s) { s.setNumber(70000, 1, 1); };
    auto badName = [](FakeSheet& s) { s.sheetName = QStringLiteral("a[b]"); };
    auto tooManyBreaks = [](FakeSheet& s) {
        for (int r = 1; r <= 1100; ++r)
            s.setup.horizontalPageBreaks.push_back(r * 40);
    };
    auto printArea = [](FakeSheet& s) { s.setup.printArea = QStringLiteral("$A$1:$B$2"); };
    auto infinite = [](FakeSheet& s) {
        s.setNumber(4, 3, std::numeric_limits<double>::infinity());
    };
    auto badFormula = [](FakeSheet& s) {
        s.setFormula(2, 2, QStringLiteral("=1+"), xls::test::numberValue(0));
    };
    auto unordered = [](FakeSheet& s) { // a row view that breaks its promise
        s.setNumber(40, 5, 1);
        s.setNumber(40, 6, 2);
        std::swap(s.rows[40].values[0], s.rows[40].values[1]);
    };
    const struct {
        const char* what;
        std::function<void(FakeSheet&)> change;
        const char* says;
    } cases[] = {
        {"a text too long", tooLong, "32767 文字"},
        {"a cell outside the sheet", outside, "範囲外"},
        {"a sheet name the file refuses", badName, "シート名"},
        {"more page breaks than the file holds", tooManyBreaks, "改ページ"},
        {"a print area", printArea, "印刷範囲"},
        {"a number the file cannot hold", infinite, "C4 の数値"},
        {"a formula that does not read", badFormula, "B2 の数式"},
        {"values of a row out of column order", unordered, "E40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSheet s;
        xls::test::buildFormats(s);
        c.change(s);
        const QString description = failureOf([&] { writeWorkbook(s, target); });
        EXPECT_TRUE(description.contains(QString::fromUtf8(c.says))) << description.toStdString();
        EXPECT_TRUE(description.contains(target)) << description.toStdString();
        EXPECT_EQ(readAll(target), earlier);
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("レイアウト.xlsx")});
    }
}

} // namespace
} // namespace xlsx
