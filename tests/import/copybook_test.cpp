// The copybook reader beyond the sizes GnuCOBOL checks: the field rows it gives (groups,
// subscripts, names from comments, types), the sizes where GnuCOBOL departs from IBM's layout,
// the source forms and encodings, what it says, and its refusals.
#include "Copybook.h"
#include "ImportedLayout.h"
#include "QxError.h"

#include "../representation/RepresentationCases.h"

#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

using importer::Copybook;
using importer::ImportedLayout;

// Fixed-form source from lines written from column 8 (areas A and B), after an empty sequence
// area. A line that begins with an indicator (*, /, -, D) and a blank has it in column 7.
QByteArray fixed(std::initializer_list<const char*> lines)
{
    QByteArray out;
    for (const char* line : lines) {
        const QByteArray text(line);
        const bool indicator =
            text.size() >= 2 && QByteArray("*/-D").contains(text[0]) && text[1] == ' ';
        out += QByteArray(indicator ? "      " : "       ") + text + '\n';
    }
    return out;
}

ImportedLayout importOf(const QByteArray& source, const QString& record = {})
{
    return Copybook::read(source).layout(record);
}

// The message of the refusal, or "(imported)" when there was none.
std::string refusalOf(const QByteArray& source, const QString& record = {})
{
    try {
        importOf(source, record);
    } catch (const qx::Error& e) {
        return e.description().toStdString();
    }
    return "(imported)";
}

std::string rowsText(const ImportedLayout& layout)
{
    QStringList lines;
    for (const importer::FieldRow& row : layout.rows)
        lines << QStringList(row.begin(), row.begin() + doc::ColSize).join(QLatin1Char('|'));
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Each item's 形式: its picture, usage and sign, and those it takes from its groups.
TEST(CopybookRows, FormOfEveryItemWithTheUsageAndSignOfItsGroups)
{
    const auto forms = [](const QByteArray& source) {
        QStringList out;
        for (const importer::FieldRow& row : importOf(source).rows)
            out << row[doc::ColForm - 1];
        return out.join(QLatin1Char('|')).toStdString();
    };
    // Two records that lay out the same ten bytes differently.
    EXPECT_EQ(
        forms(fixed({"01 R.", "  05 AMT PIC S9(9)V99 COMP-3.", "  05 QTY PIC S9(7) COMP-3."})),
        "S9(9)V99 COMP-3|S9(7) COMP-3");
    EXPECT_EQ(forms(fixed({"01 R.", "  05 AMT PIC S9(5)V9.", "  05 QTY PIC S9(9) COMP."})),
              "S9(5)V9|S9(9) COMP");
    EXPECT_EQ(forms(fixed({"01 R.", "  05 G USAGE PACKED-DECIMAL.", "    10 A PIC S9(4).",
                           "    10 B PIC 9(4) COMP-5.", "  05 H SIGN IS LEADING SEPARATE.",
                           "    10 C PIC S9(4).", "    10 D PIC X(2).", "    10 E OCCURS 2 PIC 99.",
                           "  05 F COMP-2.", "  05 N PIC N(3).", "  05 Z PIC ZZ,ZZ9.99-."})),
              "S9(4) COMP-3|9(4) COMP-5|S9(4) SIGN LEADING SEPARATE|XX|99|99|COMP-2|N(3)|"
              "ZZ,ZZ9.99-");
    // One picture under groups of other usages and signs, and again on its own: each item
    // its own 形式, whatever the items before it were given.
    EXPECT_EQ(forms(fixed({"01 R.", "  05 A PIC S9(4).", "  05 G COMP-3.", "    10 B PIC S9(4).",
                           "  05 H SIGN TRAILING SEPARATE.", "    10 C PIC S9(4).",
                           "    10 D PIC S9(4) COMP.", "  05 E PIC S9(4).", "  05 F PIC S9(4)."})),
              "S9(4)|S9(4) COMP-3|S9(4) SIGN TRAILING SEPARATE|S9(4) COMP|S9(4)|S9(4)");
}

TEST(CopybookRows, GroupsSubscriptsNamesAndTypesOfEveryElementaryItem)
{
    const ImportedLayout layout = importOf(fixed({
        "01  HAISO-REC.",
        "    05  REC-KBN          PIC X.             *> レコード区分",
        "    05  HAISO            OCCURS 2.",
        "        10  HAISO-DATE   PIC 9(8).          *> 配送日",
        "        10  HAISO-TEN    OCCURS 2.",
        "            15  TEN-CD   PIC X(3).",
        "            15  FILLER   PIC X.",
        "    05  FILLER.",
        "        10  F-IN-FILLER  PIC S9(3)V9 COMP-3.",
        "    05  KEI.",
        "        10  FILLER.",
        "            15  KEI-A    PIC 9(10).",
        "        10  KEI-B        COMP-2.",
    }));
    EXPECT_EQ(rowsText(layout), "|0|レコード区分|REC-KBN|Text|1\n"
                                "HAISO(1)|0|配送日|HAISO-DATE(1)|Long|8\n"
                                "HAISO-TEN(1,1)|0|TEN-CD|TEN-CD(1,1)|Text|3\n"
                                "HAISO-TEN(1,1)|0|FILLER|FILLER(1,1)|Text|1\n"
                                "HAISO-TEN(1,2)|0|TEN-CD|TEN-CD(1,2)|Text|3\n"
                                "HAISO-TEN(1,2)|0|FILLER|FILLER(1,2)|Text|1\n"
                                "HAISO(2)|0|配送日|HAISO-DATE(2)|Long|8\n"
                                "HAISO-TEN(2,1)|0|TEN-CD|TEN-CD(2,1)|Text|3\n"
                                "HAISO-TEN(2,1)|0|FILLER|FILLER(2,1)|Text|1\n"
                                "HAISO-TEN(2,2)|0|TEN-CD|TEN-CD(2,2)|Text|3\n"
                                "HAISO-TEN(2,2)|0|FILLER|FILLER(2,2)|Text|1\n"
                                "|0|F-IN-FILLER|F-IN-FILLER|Double|3\n"
                                "KEI|0|KEI-A|KEI-A|Double|10\n"
                                "KEI|0|KEI-B|KEI-B|Double|8");
    EXPECT_EQ(layout.recordSize.value_or(QString()).toStdString(), "54");
    EXPECT_EQ(layout.fileId.toStdString(), "HAISO-REC");
}

// Sizes and types item by item. The sizes in this table are IBM's where GnuCOBOL lays out
// differently (PIC G and DISPLAY-1, which it does not read; national-edited pictures, where it
// counts B, 0 and / as one byte; COMP-5 of one or two digits, which it makes one byte), plus the
// type table's boundaries.
struct ItemCase {
    const char* clauses;
    const char* type;
    int size;
};

class CopybookItem : public testing::TestWithParam<ItemCase> {};

TEST_P(CopybookItem, SizeAndType)
{
    const ItemCase& c = GetParam();
    const QByteArray line = QByteArray("    05  ITEM  ") + c.clauses + '.';
    const ImportedLayout layout = importOf(fixed({"01  R.", line.constData()}));
    ASSERT_EQ(layout.rows.size(), 1u);
    EXPECT_EQ(layout.rows[0][4].toStdString(), c.type) << c.clauses;
    EXPECT_EQ(layout.rows[0][5].toInt(), c.size) << c.clauses;
}

INSTANTIATE_TEST_SUITE_P(
    TypeTable, CopybookItem,
    testing::Values(
        // IBM sizes GnuCOBOL does not give
        ItemCase{"PIC G(5)", "Text", 10}, ItemCase{"PIC G(3) USAGE DISPLAY-1", "Text", 6},
        ItemCase{"PIC GGBGG DISPLAY-1", "Text", 10}, ItemCase{"PIC NNBN", "Text", 8},
        ItemCase{"PIC N(2)/N(2)0 USAGE NATIONAL", "Text", 12},
        ItemCase{"PIC 9 COMP-5", "Integer", 2}, ItemCase{"PIC S99 COMP-5", "Integer", 2},
        // the type table
        ItemCase{"PIC X(4)", "Text", 4}, ItemCase{"PIC A(2)", "Text", 2},
        ItemCase{"PIC N(3)", "Text", 6}, ItemCase{"PIC ZZ9", "Text", 3},
        ItemCase{"PIC 9(4)", "Integer", 4}, ItemCase{"PIC S9(4) COMP", "Integer", 2},
        ItemCase{"PIC 9(5)", "Long", 5}, ItemCase{"PIC S9(9) COMP-3", "Long", 5},
        ItemCase{"PIC 9(10)", "Double", 10}, ItemCase{"PIC 9(18) BINARY", "Double", 8},
        ItemCase{"PIC 9V9", "Double", 2}, ItemCase{"PIC 99P", "Double", 2},
        ItemCase{"PIC SV9(3) COMP-3", "Double", 2}, ItemCase{"COMP-1", "Single", 4},
        ItemCase{"COMP-2", "Double", 8}, ItemCase{"PIC x(3)", "Text", 3},
        ItemCase{"PIC S9(3) SIGN LEADING SEPARATE", "Integer", 4}));

TEST(CopybookSource, EncodingsGiveTheSameRowsAndJapaneseCommentsSurvive)
{
    QFile fixture(QStringLiteral(QX_FIXTURES "/copybooks/fixed-form.cpy"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray utf8 = fixture.readAll();
    QStringEncoder toCp932("windows-31j");
    const QByteArray cp932 = toCp932.encode(QString::fromUtf8(utf8));
    ASSERT_FALSE(toCp932.hasError());

    const std::string expected = rowsText(importOf(utf8));
    EXPECT_EQ(rowsText(importOf("\xEF\xBB\xBF" + utf8)), expected);
    EXPECT_EQ(rowsText(importOf(cp932)), expected);
    // The comment ends at column 72 in either encoding, before the text in columns 73 to 80.
    EXPECT_EQ(importOf(cp932).rows[0][2].toStdString(), "受注番号");
    EXPECT_EQ(importOf(cp932).rows[3][2].toStdString(), "顧客名");
    EXPECT_EQ(importOf(cp932).rows[3][0].toStdString(), "KOKYAKU");
}

TEST(CopybookSource, Cp932ThroughTheCodePageComponent)
{
    // Windows' CP932 as Qt's own encoder writes it, NEC and IBM extensions, "\\" and "~" kept;
    // a byte that begins no CP932 character is refused.
    const QString text = QStringLiteral("受注①ｶﾅ～\\~髙");
    QStringEncoder toCp932("windows-31j");
    const QByteArray bytes = toCp932.encode(text);
    EXPECT_EQ(importer::decodeSource(bytes).text, text);
    EXPECT_THROW(importer::decodeSource(QByteArray("\x82\x20\xFF\xFF")), qx::Error);
}

TEST(CopybookSource, ColumnsCountBytesOfTheEncoding)
{
    // In CP932 a full-width character takes two columns and a half-width one; the column after
    // 72 is cut off, as is a character that would run past it.
    const QString line = QStringLiteral("           05  A PIC X. *> ｶﾅ") +
                         QString(45, QChar(0x5168)) + QStringLiteral("X");
    QStringEncoder toCp932("windows-31j");
    const QByteArray source = toCp932.encode(QStringLiteral("       01  R.\n") + line + '\n');
    // Columns 8 to 29 hold the entry and "*> ｶﾅ"; 43 columns remain, for 21 of the full-width
    // characters (the 22nd would take columns 72 and 73).
    EXPECT_EQ(importOf(source).rows[0][2], QStringLiteral("ｶﾅ") + QString(21, QChar(0x5168)));
    // A tab moves to the next of every eighth column: column 9 is in area A.
    EXPECT_EQ(importOf("\t01 R.\n\t    05 B PIC X(2).\n").rows[0][5].toStdString(), "2");
}

TEST(CopybookSource, ContinuationDebugAndCommentLinesAndFreeForm)
{
    const ImportedLayout layout = importOf(fixed({
        "* a comment line ending with a period.",
        "01  R.",
        "    05  A  PIC X(4) VALUE 'IT''S",
        "-       ' A. B.'.                 *> 続きの行の注記",
        "D   05  DEBUG-ONLY PIC X(9).",
        "    05  LONG-DATA-NA",
        "-       ME PIC 9(3).",
        "/   05  PAGE-COMMENT PIC X.",
    }));
    EXPECT_EQ(rowsText(layout), "|0|続きの行の注記|A|Text|4\n"
                                "|0|LONG-DATA-NAME|LONG-DATA-NAME|Integer|3");

    const ImportedLayout free = importOf(">>SOURCE FREE\n"
                                         "01 R. *> レコード\n"
                                         "05 A PIC X(2)\n"
                                         "   VALUE \"A.\" & \"B\". *> 名前\n"
                                         ">>D 05 DEBUG-ONLY PIC X.\n"
                                         "*> 05 COMMENTED PIC X.\n"
                                         ">>SOURCE FORMAT IS FIXED\n"
                                         "       05  B PIC X.\n");
    EXPECT_EQ(rowsText(free), "|0|名前|A|Text|2\n|0|B|B|Text|1");
}

TEST(CopybookSource, LinesEndInCrLfLfOrALoneCr)
{
    const QByteArray lf =
        fixed({"01  R.", "* comment", "    05  A PIC X(2). *> 名前", "    05  B PIC 9."});
    const std::string expected = "|0|名前|A|Text|2\n|0|B|B|Integer|1";
    for (const char* end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(QByteArray(end).toHex().toStdString());
        QByteArray source = lf;
        source.replace("\n", end);
        EXPECT_EQ(rowsText(importOf(source)), expected);
        // Lines are numbered alike in messages.
        EXPECT_EQ(refusalOf(source + "       05  C PIC Q." + end),
                  "5 行目: PICTURE「Q」は読めません（「Q」は PICTURE の文字ではありません）。");
    }
}

// A file of UTF-8 and CP932 lines, as two editors saved it: the encoding of most of its lines
// beyond ASCII is the file's (on a tie the first's), and the first line of the other is named.
TEST(CopybookSource, MixedEncodingsAreRefusedNamingTheFirstLineOfTheOtherKind)
{
    const auto line = [](const char* utf8, bool cp932) {
        QStringEncoder toCp932("windows-31j");
        const QByteArray text = "       " + QByteArray(utf8) + '\n';
        return cp932 ? QByteArray(toCp932.encode(QString::fromUtf8(text))) : text;
    };
    const QByteArray head = line("01  R.", false);
    const QByteArray utf8A = line("    05  A PIC X. *> 受注番号", false);
    const QByteArray cp932B = line("    05  B PIC X. *> 顧客", true);
    const QByteArray cp932C = line("    05  C PIC X. *> 金額", true);
    EXPECT_EQ(refusalOf(head + utf8A + cp932B),
              "3 行目: この行は Shift_JIS (CP932) で、ほかの行の UTF-8 "
              "と文字コードが違います。一つの文字コードで保存してください。");
    EXPECT_EQ(refusalOf(head + cp932B + utf8A + cp932C),
              "3 行目: この行は UTF-8 で、ほかの行の Shift_JIS (CP932) "
              "と文字コードが違います。一つの文字コードで保存してください。");
    EXPECT_EQ(rowsText(importOf(head + cp932B + cp932C)), "|0|顧客|B|Text|1\n|0|金額|C|Text|1");
    // UTF-8 lines that are no CP932 (an ideographic space ends in a byte CP932 does not have).
    const QByteArray utf8Space = line("    05  D PIC X. *> 備考\u3000欄", false);
    EXPECT_EQ(refusalOf(head + cp932B + utf8Space + utf8A),
              "2 行目: この行は Shift_JIS (CP932) で、ほかの行の UTF-8 "
              "と文字コードが違います。一つの文字コードで保存してください。");
}

TEST(CopybookRecords, SegmentWithoutRecordAndTheRecordChosen)
{
    const ImportedLayout segment =
        importOf(fixed({"    05  A PIC X.", "    05  G.", "        10  B PIC X(2)."}));
    EXPECT_EQ(rowsText(segment), "|0|A|A|Text|1\nG|0|B|B|Text|2");
    EXPECT_EQ(segment.fileId.toStdString(), "");
    EXPECT_EQ(segment.recordSize.value_or(QString()).toStdString(), "3");

    const QByteArray several = fixed({"01  FIRST-REC.", "    05  A PIC X.", "01  SECOND-REC.",
                                      "    05  B PIC X(2).", "77  COUNTER PIC 9(4) COMP."});
    EXPECT_EQ(Copybook::read(several).recordNames(),
              QStringList({QStringLiteral("FIRST-REC"), QStringLiteral("SECOND-REC"),
                           QStringLiteral("COUNTER")}));
    EXPECT_EQ(importOf(several).fileId.toStdString(), "FIRST-REC");
    EXPECT_EQ(rowsText(importOf(several, QStringLiteral("second-rec"))), "|0|B|B|Text|2");
    EXPECT_EQ(rowsText(importOf(several, QStringLiteral("COUNTER"))),
              "|0|COUNTER|COUNTER|Integer|2");
    // A 77 item before the records is not what a plain import takes.
    EXPECT_EQ(importOf(fixed({"77  COUNTER PIC 9(4) COMP.", "01  REC.", "    05  B PIC X(2)."}))
                  .fileId.toStdString(),
              "REC");
    EXPECT_EQ(importOf(fixed({"77  COUNTER PIC 9(4) COMP."})).fileId.toStdString(), "COUNTER");
}

// What a list of records shows, and records of the same name told apart by their position.
TEST(CopybookRecords, EachWithItsLevelLineFieldsAndLength)
{
    const Copybook copybook = Copybook::read(fixed(
        {"    05  LEAD PIC X.", "01  REC.", "    05  A PIC X(3) OCCURS 2.", "01  REC.",
         "    05  B PIC 9(4) COMP.", "77  COUNTER PIC 9.", "01  FILLER.", "    05  C PIC X."}));
    std::vector<std::string> seen;
    for (const importer::CopybookRecord& r : copybook.records())
        seen.push_back(r.name.toStdString() + "|" + std::to_string(r.level) + "|" +
                       std::to_string(r.line) + "|" + std::to_string(r.fields) + "|" +
                       std::to_string(r.bytes));
    EXPECT_EQ(seen, (std::vector<std::string>{"|0|1|1|1", "REC|1|2|2|6", "REC|1|4|1|2",
                                              "COUNTER|77|6|1|1", "|1|7|1|1"}));
    EXPECT_EQ(rowsText(copybook.recordLayout(2)), "|0|B|B|Integer|2");
    EXPECT_EQ(rowsText(copybook.recordLayout(4)), "|0|C|C|Text|1");
    // The first of the two by name, and the segment before them by default.
    EXPECT_EQ(rowsText(copybook.layout(QStringLiteral("REC"))),
              "|0|A|A(1)|Text|3\n|0|A|A(2)|Text|3");
    EXPECT_EQ(rowsText(copybook.layout()), "|0|LEAD|LEAD|Text|1");
    EXPECT_THROW(copybook.recordLayout(5), qx::Error);
}

TEST(CopybookSummary, SaysWhatWasImportedAndWhatWasLeftOut)
{
    std::vector<std::string> lines{"01  R."};
    for (int i = 1; i <= 35; ++i)
        lines.push_back("    05  F" + std::to_string(i) + " PIC X(14).");
    lines.push_back("    05  G PIC X(10).");
    lines.push_back("    05  G-R1 REDEFINES G PIC 9(10).");
    lines.push_back("    05  G-R2 REDEFINES G.");
    lines.push_back("        10  G-R2-A PIC X(5).");
    lines.push_back("        10  G-R2-B REDEFINES G-R2-A PIC X(5).");
    lines.push_back("        10  G-R2-C PIC X(5).");
    lines.push_back("    05  T OCCURS 2 TIMES.");
    lines.push_back("        10  T-A PIC X.");
    lines.push_back("        10  T-B REDEFINES T-A PIC 9.");
    QByteArray source;
    for (const std::string& l : lines)
        source += "       " + QByteArray::fromStdString(l) + '\n';
    ImportedLayout layout = importOf(source);
    // 36 + 2 fields; the REDEFINES inside G-R2 is part of what G-R2 leaves out.
    EXPECT_EQ(layout.summary.toStdString(), "COBOL: 38 項目 / 502 バイト、REDEFINES 3 件は除外");
    EXPECT_EQ(layout.warnings.join(QLatin1Char('\n')).toStdString(),
              "REDEFINES 3 件の項目は除外しました（38、39、45 行目）。");

    layout = importOf(fixed({"01  R.", "    05  N PIC 9.",
                             "    05  T OCCURS 1 TO 3 DEPENDING ON N.", "        10  T-A PIC X."}));
    EXPECT_EQ(layout.rows.size(), 4u);
    EXPECT_EQ(layout.summary.toStdString(),
              "COBOL: 4 項目 / 4 バイト、OCCURS DEPENDING ON 1 件は最大回数");
    EXPECT_EQ(layout.warnings.join(QLatin1Char('\n')).toStdString(),
              "3 行目: 「T」の OCCURS DEPENDING ON は最大の 3 回で取り込みました。");
}

// Long chains of redefinitions, under a record and of 01 records each redefining the one before:
// all read, and the warning names the first few lines and counts the rest.
TEST(CopybookSummary, LongRedefinesChainsAreReadAndTheWarningStaysShort)
{
    QByteArray items = fixed({"01  R.", "    05  A PIC X(2)."});
    QByteArray records = fixed({"01  R0 PIC X(2)."});
    for (int i = 1; i <= 20000; ++i) {
        items += fixed({"    05  B REDEFINES A PIC X."});
        records += "       01  R" + QByteArray::number(i) + " REDEFINES R" +
                   QByteArray::number(i - 1) + " PIC X.\n";
    }
    const ImportedLayout layout = importOf(items);
    EXPECT_EQ(layout.summary.toStdString(), "COBOL: 1 項目 / 2 バイト、REDEFINES 20000 件は除外");
    EXPECT_EQ(layout.warnings.join(QLatin1Char('\n')).toStdString(),
              "REDEFINES 20000 件の項目は除外しました（3、4、5、6、7 行目ほか 19995 件）。");

    const Copybook copybook = Copybook::read(records);
    ASSERT_EQ(copybook.records().size(), 20001u);
    EXPECT_EQ(copybook.records().back().line, 20001);
    EXPECT_EQ(rowsText(copybook.layout(QStringLiteral("R20000"))), "|0|R20000|R20000|Text|1");
}

TEST(CopybookApply, FillsTheGridFromRowOneAndSetsTheRecordSizeAndFileId)
{
    doc::PlainLayoutDocument document;
    for (int c = 1; c <= doc::FieldColumns; ++c)
        document.fieldGrid().setCellText(7, c, QStringLiteral("old"));
    document.setHeaderText(doc::HeaderFileName, QStringLiteral("受注"));
    document.setHeaderText(doc::HeaderRecSize, QStringLiteral("999"));
    importer::applyLayout(importOf(fixed({"01  JUCHU.", "    05  A PIC X(3)."})), document);
    EXPECT_EQ(document.fieldGrid().cellText(1, doc::ColId).toStdString(), "A");
    EXPECT_EQ(document.fieldGrid().cellText(1, doc::ColKey).toStdString(), "0");
    for (int c = 1; c <= doc::FieldColumns; ++c)
        EXPECT_TRUE(document.fieldGrid().cellText(7, c).isEmpty());
    EXPECT_EQ(document.headerText(doc::HeaderRecSize).toStdString(), "3");
    EXPECT_EQ(document.headerText(doc::HeaderFileId).toStdString(), "JUCHU");
    EXPECT_EQ(document.headerText(doc::HeaderFileName).toStdString(), "受注");

    // A file ID already written stays.
    document.setHeaderText(doc::HeaderFileId, QStringLiteral("JUCHU01"));
    importer::applyLayout(importOf(fixed({"01  OTHER.", "    05  A PIC X(3)."})), document);
    EXPECT_EQ(document.headerText(doc::HeaderFileId).toStdString(), "JUCHU01");
}

struct RefusalCase {
    const char* name;
    QByteArray source;
    const char* message;
};

class CopybookRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(CopybookRefusal, NamesTheLineAndWhatWasNotUnderstood)
{
    EXPECT_EQ(refusalOf(GetParam().source), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, CopybookRefusal,
    testing::Values(
        RefusalCase{"copy", fixed({"01  R.", "    COPY OTHER."}),
                    "2 行目: COPY 文は読めません（取り込みでほかのファイルは開きません）。"},
        RefusalCase{"copy_before_records", fixed({"COPY \"A.cpy\" REPLACING ==X== BY ==Y==."}),
                    "1 行目: COPY 文は読めません（取り込みでほかのファイルは開きません）。"},
        RefusalCase{"replace", fixed({"REPLACE ==A== BY ==B==.", "01  R PIC X."}),
                    "1 行目: REPLACE 文は読めません。"},
        RefusalCase{
            "sql_include", fixed({"EXEC SQL INCLUDE SQLCA END-EXEC."}),
            "1 行目: EXEC SQL INCLUDE は読めません（取り込みでほかのファイルは開きません）。"},
        RefusalCase{"over_500_fields", fixed({"01  R.", "    05  F PIC X OCCURS 501."}),
                    "2 行目: 「F」で項目が 500 を超えます（このレコードは 501 項目）。"},
        RefusalCase{"over_500_fields_nested",
                    fixed({"01  R.", "    05  G OCCURS 250.", "        10  A PIC X.",
                           "        10  B PIC X.", "    05  C PIC X."}),
                    "5 行目: 「C」で項目が 500 を超えます（このレコードは 501 項目）。"},
        RefusalCase{"far_over_500_fields",
                    fixed({"01  R.", "    05  G OCCURS 999999999.",
                           "        10  A PIC X OCCURS 999999999."}),
                    "3 行目: 「A」で項目が 500 を超えます（このレコードは 1 兆項目以上）。"},
        RefusalCase{"size_over_99999", fixed({"01  R.", "    05  F PIC X(100000)."}),
                    "2 行目: 「F」のサイズ 100000 バイトは 99999 を超えています。"},
        RefusalCase{"nothing_to_import", fixed({"* only a comment"}),
                    "取り込める項目がありません（レベル番号 01〜49 か 77 の項目がありません）。"},
        RefusalCase{"binary_garbage", QByteArray("\x01\x02\x03 01 R.", 9),
                    "1 行目: 制御文字 (0x01) があります。テキストファイルではありません。"},
        RefusalCase{"neither_utf8_nor_cp932", QByteArray("       01  R.\n\x80\x80\xFF\n"),
                    "2 行目: UTF-8 としても Shift_JIS (CP932) としても読めない文字があります。"},
        RefusalCase{
            "text_from_column_1", QByteArray("01 RECORD-A.\n"),
            "1 行目: 7 桁目の「O」は標識として読めません。固定形式では 1〜6 桁目が一連番号、7 "
            "桁目が標識、8〜72 桁目が本文です（自由形式なら >>SOURCE FORMAT IS FREE と書きま"
            "す）。"},
        RefusalCase{"prose", QByteArray(">>SOURCE FREE\nThis is not COBOL.\n"),
                    "2 行目: 「This」は読めません（データ記述の項目はレベル番号で始まります）。"},
        RefusalCase{"missing_period_between",
                    fixed({"01  R.", "    05  A PIC X", "    05  B PIC X."}),
                    "3 行目: 「05」は読めません（前の項目の終わりにピリオドがありません）。"},
        RefusalCase{"missing_final_period", fixed({"01  R.", "    05  A PIC X"}),
                    "2 行目: 項目「A」の終わりのピリオドがありません。"},
        RefusalCase{"unknown_clause", fixed({"01  R.", "    05  A PIC X COLOUR RED."}),
                    "2 行目: 「COLOUR」は読めません。"},
        RefusalCase{"level_number", fixed({"01  R.", "    55  A PIC X."}),
                    "2 行目: レベル番号 55 は読めません。"},
        RefusalCase{
            "floating_point_picture", fixed({"01  R.", "    05  A PIC +9.9E+99."}),
            "2 行目: PICTURE「+9.9E+99」は読めません（浮動小数点の外部形式 E は扱いません）。"},
        RefusalCase{"picture_mix", fixed({"01  R.", "    05  A PIC XZ9."}),
                    "2 行目: PICTURE「XZ9」は読めません（文字の組み合わせ）。"},
        RefusalCase{"sync", fixed({"01  R.", "    05  A PIC S9(4) COMP SYNC."}),
                    "2 行目: SYNC は読めません（境界合わせで入る詰め物のバイトは扱いません）。"},
        RefusalCase{"pointer", fixed({"01  R.", "    05  A USAGE POINTER."}),
                    "2 行目: USAGE POINTER は読めません。"},
        RefusalCase{"packed_alphanumeric", fixed({"01  R.", "    05  A PIC X(3) COMP-3."}),
                    "2 行目: USAGE COMP-3 の「A」の PICTURE「X(3)」は 9, S, V, P だけで書きます。"},
        RefusalCase{"binary_19_digits", fixed({"01  R.", "    05  A PIC 9(19) COMP."}),
                    "2 行目: USAGE COMP の「A」の桁数 19 は 18 を超えています。"},
        RefusalCase{"comp1_with_picture", fixed({"01  R.", "    05  A PIC 9(4) COMP-1."}),
                    "2 行目: COMP-1 の「A」に PICTURE は書けません。"},
        RefusalCase{"no_picture", fixed({"01  R.", "    05  A."}),
                    "2 行目: 「A」に PICTURE がありません。"},
        RefusalCase{"picture_on_group",
                    fixed({"01  R.", "    05  G PIC X.", "        10  A PIC X."}),
                    "3 行目: PICTURE のある「G」の下に項目は置けません。"},
        RefusalCase{"sign_without_s",
                    fixed({"01  R.", "    05  A PIC 9(3) SIGN LEADING SEPARATE."}),
                    "2 行目: SIGN の「A」の PICTURE「9(3)」に S がありません。"},
        RefusalCase{
            "larger_redefines",
            fixed({"01  R.", "    05  A PIC X(4).", "    05  B REDEFINES A PIC X(5)."}),
            "3 行目: REDEFINES の「B」（5 バイト）は「A」（4 バイト）より大きく、読めません。"},
        RefusalCase{"redefines_not_before",
                    fixed({"01  R.", "    05  A PIC X.", "    05  B PIC X.",
                           "    05  C REDEFINES A PIC X."}),
                    "4 行目: REDEFINES の「A」は直前の同じレベルの項目ではありません。"},
        RefusalCase{"items_under_77", fixed({"77  A.", "    05  B PIC X."}),
                    "2 行目: レベル 77 の項目の下に項目は置けません。"},
        RefusalCase{"occurs_on_01", fixed({"01  R PIC X OCCURS 2."}),
                    "1 行目: レベル 1 の項目に OCCURS は書けません。"},
        RefusalCase{"unclosed_literal",
                    fixed({"01  R.", "    05  A PIC X(9) VALUE \"OPEN", "    05  B PIC X."}),
                    "2 行目: 定数の引用符が閉じていません。"},
        RefusalCase{"continuation_without_quote",
                    fixed({"01  R.", "    05  A PIC X(9) VALUE \"OPEN", "-       CLOSE\"."}),
                    "3 行目: 続きの行は、前の行の定数を続ける引用符で始めてください。"},
        RefusalCase{"picture_count_too_large",
                    fixed({"01  R.", "    05  A PIC X(99999999999999999999)."}),
                    "2 行目: PICTURE「X(99999999999999999999)」は読めません（繰り返しの回数 "
                    "99999999999999999999 が大きすぎます）。"},
        RefusalCase{"size_far_too_large",
                    fixed({"01  R.", "    05  A PIC X(999999999999)X(999999999999)."}),
                    "2 行目: 「A」のサイズ 1 兆バイト以上は 99999 を超えています。"},
        RefusalCase{"record_over_32767",
                    fixed({"01  R.", "    05  A PIC X(20000).", "    05  B PIC X(20000)."}),
                    "3 行目: 「B」でレコード長が 32767 バイトを超えます（このレコードは 40000 "
                    "バイト）。"},
        RefusalCase{"record_over_32767_in_a_table",
                    fixed({"01  R.", "    05  T OCCURS 3.", "        10  A PIC X(9999).",
                           "        10  B PIC X(2000)."}),
                    "3 行目: 「A(3)」でレコード長が 32767 バイトを超えます（このレコードは 35997 "
                    "バイト）。"},
        RefusalCase{"comment_longer_than_a_cell",
                    ">>SOURCE FREE\n01 R.\n05 A PIC X. *> " + QByteArray(40000, 'x') + "\n",
                    "3 行目: コメントが 32767 文字を超えています（40000 文字）。"},
        RefusalCase{"name_longer_than_a_cell",
                    ">>SOURCE FREE\n01 R.\n05 A" + QByteArray(32767, 'x') + " PIC X.\n",
                    "3 行目: データ名が 32767 文字を超えています（32768 文字）。"},
        RefusalCase{"conditional_directive", fixed({">>IF X DEFINED", "01  R PIC X."}),
                    "1 行目: 指示「>>IF X DEFINED」は読めません。"}),
    [](const testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

// A picture in a copybook is read by the grammar of 形式: every text of the 形式 parser's table
// written as an item's clauses gives its size and 形式, and every picture it refuses for its
// symbols is refused for the same reason (the size and digit limits the import words its own
// way, naming the item, and are left to its refusal table).
TEST(CopybookPictures, ReadByTheGrammarOfTheForm)
{
    // A text that begins with none of these begins with its picture.
    const QStringList clauseWords{"PIC", "PICTURE", "USAGE", "SIGN", "COMP-1", "COMP-2", "COMP-3"};
    const auto clause = [&](const QString& text) {
        return clauseWords.contains(text.section(QLatin1Char(' '), 0, 0).toUpper());
    };
    const auto item = [&](QString clauses) {
        if (!clause(clauses))
            clauses.prepend(QStringLiteral("PIC "));
        // The final period of a 形式 text is an entry's, as in a copybook.
        const QString line = QStringLiteral("    05  A ") + clauses +
                             (clauses.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
        return fixed({"01  R.", line.toUtf8().constData()});
    };
    for (const cases::Good& c : cases::kGood) {
        SCOPED_TRACE(c.text);
        const ImportedLayout layout = importOf(item(QString::fromUtf8(c.text)));
        ASSERT_EQ(layout.rows.size(), 1u);
        EXPECT_EQ(layout.rows[0][doc::ColSize - 1].toLongLong(), c.size);
        EXPECT_EQ(layout.rows[0][doc::ColForm - 1].toStdString(), c.normalised);
    }
    for (const cases::Bad& c : cases::kBad) {
        QString picture = QString::fromUtf8(c.text);
        if (picture.startsWith(QLatin1String("PIC ")))
            picture.remove(0, 4);
        const QString reason = QString::fromUtf8(c.reason);
        if (picture.isEmpty() || picture.contains(QLatin1Char(' ')) || clause(picture) ||
            reason.contains(QStringLiteral("桁数")) || reason.contains(QStringLiteral("バイト")))
            continue;
        SCOPED_TRACE(c.text);
        const QString why = reason == QStringLiteral("PICTURE の文字の組み合わせが読めません")
                                ? QStringLiteral("文字の組み合わせ")
                                : reason;
        EXPECT_EQ(refusalOf(item(picture)),
                  QStringLiteral("2 行目: PICTURE「%1」は読めません（%2）。")
                      .arg(picture.endsWith(QLatin1Char('.')) ? picture.chopped(1) : picture, why)
                      .toStdString());
    }
}

// A record over 500 fields keeps no entries after its 501st field, yet its fields and bytes are
// those of all its entries, later records are read, and its refusal is the same.
TEST(CopybookRecords, AfterItsFiveHundredFirstFieldARecordIsCountedNotKept)
{
    std::vector<std::string> lines{"01  BIG.", "    05  G OCCURS 3."};
    for (int i = 1; i <= 200; ++i)
        lines.push_back("        10  A" + std::to_string(i) + " PIC X(2).");
    for (const char* line :
         {"    05  P COMP-3.", "        10  P1 PIC S9(5).", "        10  P2 REDEFINES P1 PIC 9(5).",
          "    05  S PIC S9(3) SIGN LEADING SEPARATE.", "01  SMALL.", "    05  X PIC X(7)."})
        lines.push_back(line);
    QByteArray source;
    for (const std::string& l : lines)
        source += "       " + QByteArray::fromStdString(l) + '\n';

    const Copybook copybook = Copybook::read(source);
    const std::vector<importer::CopybookRecord> records = copybook.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].fields, 602);
    EXPECT_EQ(records[0].bytes, 1207);
    EXPECT_EQ(records[1].fields, 1);
    EXPECT_EQ(rowsText(copybook.layout(QStringLiteral("SMALL"))), "|0|X|X|Text|7");
    EXPECT_EQ(refusalOf(source),
              "103 行目: 「A101」で項目が 500 を超えます（このレコードは 602 項目）。");

    // What is counted is checked as what is kept.
    source.insert(source.indexOf("           05  S "), "           05  Z.\n");
    EXPECT_EQ(refusalOf(source), "206 行目: 「Z」に PICTURE がありません。");
}

TEST(CopybookRecords, RecordNotFoundNamesTheRecordsThereAre)
{
    const QByteArray source = fixed({"01  A-REC PIC X.", "01  B-REC PIC X."});
    EXPECT_EQ(refusalOf(source, QStringLiteral("C-REC")),
              "レコード「C-REC」はありません（あるレコード: A-REC、B-REC）。");
}

TEST(CopybookRecords, ProgramDataDivisionAndEmbeddedSql)
{
    // A program's data division is read up to PROCEDURE DIVISION; file descriptions and embedded
    // SQL declarations (as DB2's declarations generator writes them) are passed over.
    const ImportedLayout layout = importOf(fixed({
        "IDENTIFICATION DIVISION.",
        "PROGRAM-ID. P.",
        "DATA DIVISION.",
        "WORKING-STORAGE SECTION.",
        "    EXEC SQL DECLARE T TABLE",
        "    ( NAME VARCHAR(30) NOT NULL ) END-EXEC.",
        "01  DCLT.",
        "    10 NAME.",
        "       49 NAME-LEN  PIC S9(4) USAGE COMP.",
        "       49 NAME-TEXT PIC X(30).",
        "PROCEDURE DIVISION.",
        "    MOVE 1 TO X. COPY NOT-READ.",
    }));
    EXPECT_EQ(rowsText(layout), "NAME|0|NAME-LEN|NAME-LEN|Integer|2\n"
                                "NAME|0|NAME-TEXT|NAME-TEXT|Text|30");
}

} // namespace
