// The checks every workbook writer makes before it writes: what checkWritable refuses, with its
// message, and that the .xls and the .xlsx writer refuse the same sheets with the same words.
#include "WriterChecks.h"
#include "FakeSheet.h"
#include "SavedFiles.h"
#include "WorkbookStream.h"
#include "XlsxWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace wb {
namespace {

using savetest::failureOf;
using xls::test::FakeSheet;

// What each writer says of the sheet: the .xls stream's refusal, and the .xlsx save's (which
// names the file besides the reason).
struct Refusals {
    // An empty text means that the writer accepted the sheet.
    QString xls, xlsx;
};

// The .xls side is built as a stream and its result dropped, so only the .xlsx side needs a path.
// The temporary folder lives until both texts have been collected, and is then removed with
// whatever was saved in it.
Refusals refusalsOf(const FakeSheet& sheet)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    return {failureOf([&] { xls::workbookStream(sheet); }),
            failureOf([&] { xlsx::writeWorkbook(sheet, path); })};
}

using Spoil = std::function<void(FakeSheet&)>;

// Gives the sheet a format that differs from the default and returns its id. An empty cell out of
// range is refused when it carries this format, whereas format 0 out there is let through.
int boldFormat(FakeSheet& s)
{
    CellFormat bold;
    bold.font.bold = true;
    return s.intern(bold);
}

TEST(WriterChecks, WhatNoWorkbookHoldsIsRefusedAlikeByBothWriters)
{
    // The common end of the sheet name messages; each row puts the quoted name before it.
    const QString badName =
        QStringLiteral("はブックに保存できません。シート名は 31 文字以内で、記号 : "
                       "\\ / ? * [ ] を含めることはできません。");
    // Each row breaks one rule, mostly by the smallest step: 32 characters for a name of at most
    // 31, or 32768 for a text of at most 32767. The left header has 254 characters, which with its
    // two-character section code make 256, one over the limit. A width or height out of range has
    // only one coordinate, so the message gives 1 for the other: column 300 is reported as row 1,
    // column 300.
    const struct {
        const char* what;
        Spoil spoil;
        QString says;
    } cases[] = {
        {"a sheet name with a bracket", [](FakeSheet& s) { s.sheetName = QStringLiteral("a[b]"); },
         QStringLiteral("シート名「a[b]」") + badName},
        {"an empty sheet name", [](FakeSheet& s) { s.sheetName.clear(); },
         QStringLiteral("シート名「」") + badName},
        {"a sheet name of 32 characters", [](FakeSheet& s) { s.sheetName = QString(32, u'名'); },
         QStringLiteral("シート名「%1」").arg(QString(32, u'名')) + badName},
        {"a sheet name ending in an apostrophe",
         [](FakeSheet& s) { s.sheetName = QStringLiteral("a'"); },
         QStringLiteral("シート名「a'」") + badName},
        {"a print area", [](FakeSheet& s) { s.setup.printArea = QStringLiteral("$A$1:$B$2"); },
         QStringLiteral(
             "印刷範囲と印刷タイトルの設定は、このブックの保存形式では保存できません。")},
        {"print title columns",
         [](FakeSheet& s) { s.setup.printTitleColumns = QStringLiteral("$A:$B"); },
         QStringLiteral(
             "印刷範囲と印刷タイトルの設定は、このブックの保存形式では保存できません。")},
        {"a header too long", [](FakeSheet& s) { s.setup.leftHeader = QString(254, u'h'); },
         QStringLiteral("ヘッダーの文字列が 255 文字を超えているため保存できません。")},
        {"a footer too long", [](FakeSheet& s) { s.setup.rightFooter = QString(300, u'f'); },
         QStringLiteral("フッターの文字列が 255 文字を超えているため保存できません。")},
        {"a text too long", [](FakeSheet& s) { s.setText(2, 2, QString(32768, u'x')); },
         QStringLiteral("セル B2 の文字列が 32767 文字を超えているため保存できません。")},
        {"a formula's cached text too long",
         [](FakeSheet& s) {
             // The formula itself is short; only its cached result is one character over, so the
             // limit has to be applied to cached texts as well.
             s.setFormula(3, 3, QStringLiteral("=\"x\""),
                          xls::test::textValue(QString(32768, u'x')));
         },
         QStringLiteral("セル C3 の文字列が 32767 文字を超えているため保存できません。")},
        {"a value below the last row", [](FakeSheet& s) { s.setNumber(65537, 1, 1); },
         QStringLiteral("行 65537、列 1 のセルはシートの範囲外のため保存できません。")},
        {"a value right of the last column", [](FakeSheet& s) { s.setNumber(2, 257, 1); },
         QStringLiteral("行 2、列 257 のセルはシートの範囲外のため保存できません。")},
        {"a formatted empty cell right of the last column",
         [](FakeSheet& s) { s.setFormat(4, 260, boldFormat(s)); },
         QStringLiteral("行 4、列 260 のセルはシートの範囲外のため保存できません。")},
        {"a formatted empty cell below the last row",
         [](FakeSheet& s) { s.setFormat(70000, 3, boldFormat(s)); },
         QStringLiteral("行 70000、列 3 のセルはシートの範囲外のため保存できません。")},
        {"a column width outside the sheet", [](FakeSheet& s) { s.widths[300] = 2.0; },
         QStringLiteral("行 1、列 300 のセルはシートの範囲外のため保存できません。")},
        {"a row height outside the sheet", [](FakeSheet& s) { s.heights[70000] = 20.0; },
         QStringLiteral("行 70000、列 1 のセルはシートの範囲外のため保存できません。")},
        {"a merged area outside the sheet",
         [](FakeSheet& s) {
             // The first corner is inside the sheet and the last is not, and the message names the
             // last one, row 2, column 300.
             s.merges.push_back({1, 1, 2, 300});
         },
         QStringLiteral("行 2、列 300 のセルはシートの範囲外のため保存できません。")},
        {"a selection outside the sheet",
         [](FakeSheet& s) {
             s.selected = {1, 1, 65537, 1};
         },
         QStringLiteral("行 65537、列 1 のセルはシートの範囲外のため保存できません。")},
        {"an active cell outside the sheet",
         [](FakeSheet& s) {
             // Rows count from 1, so this covers the lower bound, where the other range cases go
             // past the upper one.
             s.active = {0, 1};
         },
         QStringLiteral("行 0、列 1 のセルはシートの範囲外のため保存できません。")},
        {"a format id the sheet does not have", [](FakeSheet& s) { s.setText(2, 1, u"x"_qs, 99); },
         QStringLiteral("セルの書式番号 99 がシートの書式にありません。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh sheet for each row, so that no earlier fault can cause the refusal.
        FakeSheet s;
        c.spoil(s);
        const Refusals said = refusalsOf(s);
        EXPECT_EQ(said.xls, c.says);
        // Only containment is asked here because the .xlsx message also names the file, while the
        // .xls text must match exactly.
        EXPECT_TRUE(said.xlsx.contains(c.says)) << said.xlsx.toStdString();
    }
}

// The counterpart of the refusals: each value sits on the last permitted step, so a check that is
// one too strict fails here.
TEST(WriterChecks, TheSheetsLimitsThemselvesAreWritable)
{
    FakeSheet s;
    s.sheetName = QString(31, u'名');
    s.setText(1, 1, QString(32767, u'x'));
    // The last cell of the sheet, row 65536 and column 256. The width, height, merged area,
    // selection and active cell below reach the same edge.
    s.setNumber(65536, 256, 1);
    s.widths[256] = 2.0;
    s.heights[65536] = 20.0;
    s.merges.push_back({65535, 255, 65536, 256});
    s.selected = {65536, 256, 65536, 256};
    s.active = {65536, 256};
    s.setup.centerHeader = QString(253, u'h'); // "&C" and 253 characters
    s.setFormat(3, 300, 0); // columns past the sheet without a format show nothing
    // Called directly first, so that a limit refused by the check itself can be told from a
    // failure later in either writer.
    EXPECT_NO_THROW(checkWritable(s));
    const Refusals said = refusalsOf(s);
    EXPECT_EQ(said.xls, QString());
    EXPECT_EQ(said.xlsx, QString());
}

// A formula the writers cannot store is met while they convert it; both say so in one sentence,
// with the reason the conversion gives.
TEST(WriterChecks, AFormulaThatDoesNotReadIsRefusedAlike)
{
    FakeSheet s;
    // The plus sign has no right operand, so the formula cannot be parsed.
    s.setFormula(2, 2, QStringLiteral("=1+"), xls::test::numberValue(0));
    // The check lets this sheet pass, which shows that the refusals below come from the conversion
    // of the formula.
    EXPECT_NO_THROW(checkWritable(s));
    const Refusals said = refusalsOf(s);
    EXPECT_TRUE(said.xls.startsWith(QStringLiteral("セル B2 の数式を保存できません。")))
        << said.xls.toStdString();
    // A longer text than the fixed sentence proves that a reason follows it, without tying the
    // test to the wording of that reason.
    EXPECT_GT(said.xls.size(), QStringLiteral("セル B2 の数式を保存できません。").size());
    // The whole .xls message is looked for, so the reason has to be the same in both writers too.
    EXPECT_TRUE(said.xlsx.contains(said.xls)) << said.xlsx.toStdString();
}

} // namespace
} // namespace wb
