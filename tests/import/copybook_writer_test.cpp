// The copybook writer's text for small layouts: the record's name from ファイルID, groups, OCCURS
// from numbered groups and IDs, a clause moved to a line of its own when the line is too long,
// and the refusal naming the rows. cobc's reading of whole exports is tested with the tool.
#include "CopybookWriter.h"
#include "QxError.h"

#include <gtest/gtest.h>

namespace {

// One grid row as UTF-8 literals. The tests fill it by position, so the order of the fields is
// part of every table below. exported() copies the rows into a fresh document and turns the
// outcome, text or refusal, into one string to compare. There is no field for KEY, so that column
// stays unset.
struct Row {
    const char* group;
    const char* name;
    const char* id;
    const char* type;
    const char* size;
    const char* form;
};

// Gives the copybook text, or "refused: " and the error's description, so one EXPECT_EQ can check
// either outcome. An exception other than qx::Error passes through and fails the test.
std::string exported(const char* fileId, std::initializer_list<Row> rows)
{
    doc::PlainLayoutDocument d;
    d.setHeaderText(doc::HeaderFileId, QString::fromUtf8(fileId));
    int r = 0;
    for (const Row& row : rows) {
        // Grid rows count from 1, so r is raised before its first use; the row numbers in the
        // refusals are these same numbers.
        ++r;
        // Must stay a reference: the cells have to land in d's own grid, which copybookText reads
        // afterwards.
        grid::GridModel& g = d.fieldGrid();
        g.setCellText(r, doc::ColGroup, QString::fromUtf8(row.group));
        g.setCellText(r, doc::ColName, QString::fromUtf8(row.name));
        g.setCellText(r, doc::ColId, QString::fromUtf8(row.id));
        g.setCellText(r, doc::ColType, QString::fromUtf8(row.type));
        g.setCellText(r, doc::ColSize, QString::fromUtf8(row.size));
        g.setCellText(r, doc::ColForm, QString::fromUtf8(row.form));
    }
    try {
        return importer::copybookText(d).toStdString();
    } catch (const qx::Error& e) {
        return "refused: " + e.description().toStdString();
    }
}

TEST(CopybookWriter, RecordNameFromTheFileId)
{
    // A space or a dot becomes a hyphen, letters keep their case, and hyphens at the ends go. An
    // ID that is empty, all digits or all Japanese falls back to LAYOUT-RECORD. The last ID has 37
    // characters and is cut to 30, the longest name COBOL has traditionally allowed.
    const std::pair<const char*, const char*> cases[] = {
        {"JUCHU01", "JUCHU01"},
        {"juchu 01", "juchu-01"},
        {"受注ファイル", "LAYOUT-RECORD"},
        {"", "LAYOUT-RECORD"},
        {"-A.B-", "A-B"},
        {"123", "LAYOUT-RECORD"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ-012"},
    };
    for (const auto& [id, name] : cases)
        EXPECT_EQ(exported(id, {{"", "", "A", "Text", "1", ""}}),
                  std::string("       01  ") + name + ".\n           05  A PIC X.\n")
            << id;
}

TEST(CopybookWriter, GroupsOccursAndLongLines)
{
    // The TBL(1) and TBL(2) rows fold into one OCCURS 2 group, with the subscripts gone from N and
    // Q. K(3) has no K(1) or K(2) beside it, so its number stays in the name as K-3. Sizes must
    // match the forms: S9(5) COMP-3 is five digits and a sign in half bytes, 3 bytes; S9(13)V99
    // with a separate sign is 15 + 1 = 16. On one line the last item would end at column 82, past
    // column 72 where fixed-form program text ends.
    EXPECT_EQ(exported("R", {{"", "", "", "Text", "2", ""},
                             {"TBL(1)", "名前", "N(1)", "Text", "4", ""},
                             {"TBL(1)", "", "Q(1)", "Long", "3", "S9(5) COMP-3"},
                             {"TBL(2)", "名前", "N(2)", "Text", "4", ""},
                             {"TBL(2)", "", "Q(2)", "Long", "3", "S9(5) COMP-3"},
                             {"G", "", "K(3)", "Date", "8", ""},
                             {"", "", "A-VERY-LONG-DATA-NAME-OF-30-CH", "Double", "16",
                              "S9(13)V99 SIGN LEADING SEPARATE"}}),
              "       01  R.\n"
              "           05  FILLER PIC XX.\n"
              "           05  TBL OCCURS 2 TIMES.\n"
              "               10  N PIC X(4). *> 名前\n"
              "               10  Q PIC S9(5) COMP-3.\n"
              "           05  G.\n"
              "               10  K-3 PIC 9(8).\n"
              "           05  A-VERY-LONG-DATA-NAME-OF-30-CH\n"
              "               PIC S9(13)V99 SIGN LEADING SEPARATE.\n");
}

// A row without a グループ closes the groups: a group after it is a new one, also when it has the
// name of a group before, numbered or not (the open groups were forgotten but not their names, and
// a name met again reached past the empty list).
TEST(CopybookWriter, ARowOutsideTheGroupsClosesThem)
{
    // G is opened three times: at first, after H, and after the ungrouped E. Each time it gets its
    // own 05 line instead of joining the earlier G.
    EXPECT_EQ(exported("R", {{"G", "", "A", "Text", "1", ""},
                             {"", "", "B", "Text", "1", ""},
                             {"H", "", "C", "Text", "1", ""},
                             {"G", "", "D", "Text", "1", ""},
                             {"", "", "E", "Text", "1", ""},
                             {"G", "", "F", "Text", "1", ""}}),
              "       01  R.\n"
              "           05  G.\n"
              "               10  A PIC X.\n"
              "           05  B PIC X.\n"
              "           05  H.\n"
              "               10  C PIC X.\n"
              "           05  G.\n"
              "               10  D PIC X.\n"
              "           05  E PIC X.\n"
              "           05  G.\n"
              "               10  F PIC X.\n");
    // K splits the table in two. The second TBL(1) starts counting afresh, so the result is two
    // groups of OCCURS 2, not one of 4.
    EXPECT_EQ(exported("R", {{"TBL(1)", "", "C(1)", "Text", "2", ""},
                             {"TBL(2)", "", "C(2)", "Text", "2", ""},
                             {"", "", "K", "Text", "1", ""},
                             {"TBL(1)", "", "C(1)", "Text", "2", ""},
                             {"TBL(2)", "", "C(2)", "Text", "2", ""}}),
              "       01  R.\n"
              "           05  TBL OCCURS 2 TIMES.\n"
              "               10  C PIC XX.\n"
              "           05  K PIC X.\n"
              "           05  TBL OCCURS 2 TIMES.\n"
              "               10  C PIC XX.\n");
}

TEST(CopybookWriter, RefusedRowsAreNamedUpToFive)
{
    // All seven rows are refused: five are named and 7 - 5 = 2 are only counted, which are the
    // form Q and the two subscripts of G(1,1). In row 2, S9(7) COMP-3 takes seven digits and a
    // sign, eight half bytes or 4 bytes, against a size of 5.
    EXPECT_EQ(exported("R", {{"", "", "A B", "Text", "1", ""},
                             {"", "", "OK", "Text", "5", "S9(7) COMP-3"},
                             {"", "", "C", "Text", "x", ""},
                             {"", "", "-D", "Text", "1", ""},
                             {"", "", "E_", "Text", "1", ""},
                             {"", "", "F", "Text", "1", "Q"},
                             {"", "", "G(1,1)", "Text", "1", ""}}),
              "refused: コピーブックに書けない行があります。\n"
              "行 1: フィールドID「A B」は COBOL のデータ名になりません\n"
              "行 2: 形式 S9(7) COMP-3 は 4 バイト、サイズは 5 バイトです\n"
              "行 3: サイズ「x」は整数ではありません\n"
              "行 4: フィールドID「-D」は COBOL のデータ名になりません\n"
              "行 5: フィールドID「E_」は COBOL のデータ名になりません\n"
              "ほか 2 件");
}

} // namespace
