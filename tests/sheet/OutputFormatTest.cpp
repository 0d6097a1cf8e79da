// The output format that a path's extension or a format name chooses.
#include "OutputFormat.h"

#include <gtest/gtest.h>

namespace sheet {
namespace {

TEST(OutputFormat, ByTheExtensionOfAPath)
{
    const struct {
        const char* path;
        OutputFormat format;
    } cases[] = {
        {"layout.xls", OutputFormat::Xls},
        {"layout.xlsx", OutputFormat::Xlsx},
        {"LAYOUT.XLSX", OutputFormat::Xlsx},
        {"/tmp/レイアウト.pdf", OutputFormat::Pdf},
        {"C:\\sheets\\layout.Pdf", OutputFormat::Pdf},
        {"archive.xlsx.xls", OutputFormat::Xls},
        {"layout", OutputFormat::Xls},
        {"layout.ods", OutputFormat::Xls},
        {"folder.xlsx/layout", OutputFormat::Xls},
        {"", OutputFormat::Xls},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(outputFormatForPath(QString::fromUtf8(c.path)), c.format);
    }
}

TEST(OutputFormat, ByName)
{
    EXPECT_EQ(parseOutputFormat(QStringLiteral("xls")), OutputFormat::Xls);
    EXPECT_EQ(parseOutputFormat(QStringLiteral("XLSX")), OutputFormat::Xlsx);
    EXPECT_EQ(parseOutputFormat(QStringLiteral("pdf")), OutputFormat::Pdf);
    for (const char* name : {"", ".xlsx", "xlsx ", "ods", "x", "csv", "cobol"})
        EXPECT_FALSE(parseOutputFormat(QString::fromUtf8(name))) << name;
    EXPECT_EQ(parseOutputFormat(QStringLiteral("cobol"), OutputKind::Export),
              OutputFormat::Copybook);
    for (const char* name : {"", "xls", "cpy"})
        EXPECT_FALSE(parseOutputFormat(QString::fromUtf8(name), OutputKind::Export)) << name;
}

// Each row names its format alike everywhere: the dialog entry's pattern is the extension, the
// name and the extension choose the row's format, and so does a path with that extension.
TEST(OutputFormat, EachRowAgreesWithItself)
{
    for (const OutputFormatRow& row : outputFormats()) {
        SCOPED_TRACE(row.name);
        const QString extension = QLatin1String(row.extension);
        EXPECT_TRUE(QString::fromUtf8(row.filterText)
                        .endsWith(QStringLiteral("(*.") + extension + QLatin1Char(')')));
        if (row.name) {
            EXPECT_EQ(parseOutputFormat(QLatin1String(row.name), row.kind), row.format);
        }
        if (row.kind == OutputKind::Sheet) {
            EXPECT_EQ(parseOutputFormat(extension), row.format);
            EXPECT_EQ(outputFormatForPath(QStringLiteral("layout.") + extension), row.format);
        }
        EXPECT_EQ(&outputFormatRow(row.format), &row);
        EXPECT_EQ(row.place == WriterPlace::Linked, row.module == nullptr);
    }
}

TEST(OutputFormat, TheSaveDialogsFilterList)
{
    EXPECT_EQ(saveFilter(OutputKind::Sheet),
              QStringLiteral(
                  "xlsﾌｧｲﾙ(*.xls)|*.xls|Excel ブック (*.xlsx)|*.xlsx|PDF ファイル (*.pdf)|*.pdf"));
    EXPECT_EQ(saveFilter(OutputKind::Export),
              QStringLiteral("CSV (*.csv)|*.csv|COBOL コピーブック (*.cpy)|*.cpy|"
                             "COBOL コピーブック、Shift_JIS (*.cpy)|*.cpy"));
    EXPECT_EQ(outputFormatNames(QStringLiteral("、")), QStringLiteral("xls、pdf、xlsx"));
}

} // namespace
} // namespace sheet
