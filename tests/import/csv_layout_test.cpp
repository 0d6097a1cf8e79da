// CSV import and export of the field grid: a table of inputs with the rows or the refusal they
// give, the bytes of an export, and the round trip of the largest layout through a saved layout
// file.
#include "CsvLayout.h"
#include "ImportedLayout.h"
#include "QxError.h"
#include "StagingGrid.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

// Rows as text: cells joined by '|', rows by new lines, line breaks inside cells shown as \r, \n.
std::string rowsText(const importer::ImportedLayout& layout)
{
    QStringList lines;
    for (const importer::FieldRow& row : layout.rows) {
        // 形式 shown only when the row has one.
        const auto end = row[doc::ColForm - 1].isEmpty() ? row.end() - 1 : row.end();
        QString line = QStringList(row.begin(), end).join(QLatin1Char('|'));
        line.replace(QLatin1Char('\r'), QLatin1String("\\r"));
        line.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        lines << line;
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

// What an input gives: its rows, or "refused: " and the message.
std::string importOf(const QByteArray& csv)
{
    try {
        return rowsText(importer::readCsvLayout(csv));
    } catch (const qx::Error& e) {
        return "refused: " + e.description().toStdString();
    }
}

QByteArray cp932(const char* utf8)
{
    QStringEncoder encoder("windows-31j");
    return encoder.encode(QString::fromUtf8(utf8));
}

QByteArray rowsOf(int count, const char* row)
{
    QByteArray out = "グループ,KEY,フィールド名,フィールドID,タイプ,サイズ\n";
    for (int i = 0; i < count; ++i)
        out += QByteArray(row) + '\n';
    return out;
}

struct CsvCase {
    const char* name;
    QByteArray input;
    std::string expected;
};

class CsvImport : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvImport, RowsOrRefusal)
{
    EXPECT_EQ(importOf(GetParam().input), GetParam().expected);
}

const std::string kTypes = "Boolen, Date, Double, Integer, Long, Single, Memo, Text, Variant";

INSTANTIATE_TEST_SUITE_P(
    Inputs, CsvImport,
    testing::Values(
        CsvCase{
            "head_row_and_lf",
            "グループ,KEY,フィールド名,フィールドID,タイプ,サイズ\n受注,1,受注番号,JNO,Text,10\n"
            ",0,数量,QTY,Integer,4\n",
            "受注|1|受注番号|JNO|Text|10\n|0|数量|QTY|Integer|4"},
        CsvCase{"no_head_row", "G,,名前,ID,Long,8\n", "G||名前|ID|Long|8"},
        // A size a spreadsheet wrote with full-width digits is the number it shows.
        CsvCase{"full_width_size", "G,,名前,ID,Long,１２\n", "G||名前|ID|Long|12"},
        CsvCase{"quotes_commas_and_line_breaks",
                "\"a,b\",1,\"two\r\nlines\",\"say \"\"hi\"\"\",Text,3\r\n\"\",,\"\n\",,,\r\n",
                "a,b|1|two\\r\\nlines|say \"hi\"|Text|3\n||\\n|||"},
        CsvCase{"byte_order_mark",
                "\xEF\xBB\xBFグループ,KEY,フィールド名,フィールドID,タイプ,サイズ\r\n"
                "見出し,0,名前,N,Text,1\r\n",
                "見出し|0|名前|N|Text|1"},
        CsvCase{"cp932",
                cp932("グループ,KEY,フィールド名,フィールドID,タイプ,サイズ\r\n"
                      "顧客,1,顧客名①,KOKYAKU,Text,40\r\n"),
                "顧客|1|顧客名①|KOKYAKU|Text|40"},
        CsvCase{"fewer_columns_and_trailing_empty_ones", "a,1\n,,,,,,,,\nb,0,c,d,Text,2,,\n",
                "a|1||||\n|||||\nb|0|c|d|Text|2"},
        CsvCase{"blank_line_keeps_its_place_trailing_ones_go", "a,,,,,1\n\nb,,,,,2\n\n\r\n",
                "a|||||1\n|||||\nb|||||2"},
        CsvCase{"formula_guard_taken_off", "'=SUM(A1),,'+1,'-,,\n''quoted,,'plain,'@x,,\n",
                "=SUM(A1)||+1|-||\n'quoted||'plain|@x||"},
        CsvCase{"refused_type", rowsOf(1, ",0,名前,N,Txt,1"),
                "refused: CSV を取り込めません。\n2 行目 5 列目（タイプ）: 「Txt」は一覧（" +
                    kTypes + "）にありません。"},
        CsvCase{
            "size_of_100000", rowsOf(1, ",0,名前,N,Text,100000"),
            "refused: CSV を取り込めません。\n2 行目 6 列目（サイズ）: 「100000」は 0 から 99999 "
            "までの整数ではありません。"},
        CsvCase{
            "key_that_is_no_check_box", "a,x,,,,\n",
            "refused: CSV を取り込めません。\n1 行目 2 列目（KEY）: 「x」は 1（チェックあり）か 0 "
            "か空で書きます。"},
        CsvCase{"501_rows", rowsOf(501, ",0,a,A,Text,1"),
                "refused: CSV を取り込めません。502 行目: フィールド行が 500 を超えます。"},
        CsvCase{"blank_rows_count_where_a_row_follows",
                "a,,,,,1\n" + QByteArray(499, '\n') + "b,,,,,1\n",
                "refused: CSV を取り込めません。501 行目: フィールド行が 500 を超えます。"},
        CsvCase{"blank_rows_at_the_end_do_not", "a,,,,,1\n" + QByteArray(5000, '\n') + ",,\r\n",
                "a|||||1"},
        CsvCase{"lone_cr_line_ends", "a,,,,,1\rb,,,,,2\r", "a|||||1\nb|||||2"},
        CsvCase{
            "tab_separated",
            "グループ\tKEY\tフィールド名\tフィールドID\tタイプ\tサイズ\n受注\t1\tA\tA\tText\t1\n",
            "refused: CSV を取り込めません。1 行目: 列がタブで区切られています（グループ, KEY, "
            "フィールド名, フィールドID, タイプ, サイズ）。CSV の列はカンマ (,) で区切ります。"},
        CsvCase{
            "semicolon_separated_without_head_row", "受注;1;受注番号;JNO;Text;10\n",
            "refused: CSV を取り込めません。1 行目: 列がセミコロン (;) で区切られています（受注, "
            "1, 受注番号, JNO, Text, 10）。CSV の列はカンマ (,) で区切ります。"},
        CsvCase{"other_head_row", "グループ,KEY,名前,ID,タイプ,サイズ\n,0,a,A,Text,1\n",
                "refused: CSV を取り込めません。1 行目: 見出し行「グループ, KEY, 名前, ID, タイプ, "
                "サイズ」は、グループ, KEY, フィールド名, フィールドID, タイプ, サイズ の 6 列（7 "
                "列目に 形式 も書けます）ではありません。"},
        CsvCase{"heads_in_another_order", "KEY,グループ,フィールド名,フィールドID,タイプ,サイズ\n",
                "refused: CSV を取り込めません。1 行目: 見出し行「KEY, グループ, フィールド名, "
                "フィールドID, タイプ, サイズ」は、グループ, KEY, フィールド名, フィールドID, "
                "タイプ, サイズ の 6 列（7 列目に 形式 も書けます）ではありません。"},
        CsvCase{"head_row_of_four_columns", "グループ,KEY,フィールド名,サイズ\n",
                "refused: CSV を取り込めません。1 行目: 見出し行「グループ, KEY, フィールド名, "
                "サイズ」は、グループ, KEY, フィールド名, フィールドID, タイプ, サイズ の 6 列（7 "
                "列目に 形式 も書けます）ではありません。"},
        CsvCase{"eighth_column_after_format",
                "グループ,KEY,フィールド名,フィールドID,タイプ,サイズ,形式\n,0,a,A,Text,1,X(1),x\n",
                "refused: CSV を取り込めません。\n2 行目 8 列目: 列は 7 までです（グループ, KEY, "
                "フィールド名, フィールドID, タイプ, サイズ, 形式）。"},
        CsvCase{"control_character_in_quotes_kept",
                "\"a\x01"
                "b\",,\"\x7F\",,,\n",
                "a\x01"
                "b||\x7F|||"},
        CsvCase{"control_character_outside_quotes", "a,b\x01,,,,\n",
                "refused: 1 行目: 制御文字 (0x01) があります。テキストファイルではありません。"},
        CsvCase{"cell_longer_than_a_sheet_cell",
                "a,0,b\n,0," + QByteArray(40000, 'x') + ",ID,Text,1\n",
                "refused: CSV を取り込めません。\n2 行目 3 列目（フィールド名）: 40000 文字あり、"
                "セルに入る 32767 文字を超えています。"},
        CsvCase{"seventh_column_after_six_heads",
                "グループ,KEY,フィールド名,フィールドID,タイプ,サイズ\na,,,,,,extra\n",
                "refused: CSV を取り込めません。\n2 行目 7 列目: 列は 6 までです（グループ, KEY, "
                "フィールド名, フィールドID, タイプ, サイズ）。"},
        CsvCase{"seventh_column_is_the_form", "a,,,,Long,4,s9(7) comp\n", "a||||Long|4|s9(7) comp"},
        CsvCase{"head_row_with_the_form",
                "グループ,KEY,フィールド名,フィールドID,タイプ,サイズ,形式\n"
                ",,,,Text,2,X(2)\n",
                "||||Text|2|X(2)"},
        CsvCase{"eighth_column", "a,,,,,,,extra\n",
                "refused: CSV を取り込めません。\n1 行目 8 列目: 列は 7 までです（グループ, KEY, "
                "フィールド名, フィールドID, タイプ, サイズ, 形式）。"},
        CsvCase{"first_five_problems_named_after_a_cell_over_two_lines",
                "\"two\nlines\",2,,,,-1\n,,,,Int,\n,,,,,1e3\n,,,,,12 \n",
                "refused: CSV を取り込めません。\n"
                "2 行目 2 列目（KEY）: 「2」は 1（チェックあり）か 0 か空で書きます。\n"
                "2 行目 6 列目（サイズ）: 「-1」は 0 から 99999 までの整数ではありません。\n"
                "3 行目 5 列目（タイプ）: 「Int」は一覧（" +
                    kTypes +
                    "）にありません。\n"
                    "4 行目 6 列目（サイズ）: 「1e3」は 0 から 99999 までの整数ではありません。\n"
                    "5 行目 6 列目（サイズ）: 「12 」は 0 から 99999 までの整数ではありません。"},
        CsvCase{"more_than_five_problems", rowsOf(7, ",9,,,,"),
                "refused: CSV を取り込めません。\n"
                "2 行目 2 列目（KEY）: 「9」は 1（チェックあり）か 0 か空で書きます。\n"
                "3 行目 2 列目（KEY）: 「9」は 1（チェックあり）か 0 か空で書きます。\n"
                "4 行目 2 列目（KEY）: 「9」は 1（チェックあり）か 0 か空で書きます。\n"
                "5 行目 2 列目（KEY）: 「9」は 1（チェックあり）か 0 か空で書きます。\n"
                "6 行目 2 列目（KEY）: 「9」は 1（チェックあり）か 0 か空で書きます。\nほか 2 件"},
        CsvCase{"unclosed_quote", "a,\"open\n,,\n",
                "refused: CSV を取り込めません。1 行目 2 列目: 引用符が閉じていません。"},
        CsvCase{"text_after_closing_quote", "a,\"b\"c,,\n",
                "refused: CSV を取り込めません。1 行目 2 列目: "
                "引用符で囲んだセルの後に文字があります。"},
        CsvCase{"head_row_alone_is_an_empty_grid",
                "グループ,KEY,フィールド名,フィールドID,タイプ,サイズ\r\n", ""},
        CsvCase{"empty_file", "", "refused: CSV を取り込めません。フィールド行がありません。"},
        CsvCase{"utf16",
                QByteArray("\xFF\xFE"
                           "a\0,\0",
                           6),
                "refused: UTF-16 のファイルは読めません。UTF-8 か Shift_JIS (CP932) "
                "で保存してください。"},
        CsvCase{"binary_file", QByteArray("PK\x03\x04\x14\x00", 6),
                "refused: 1 行目: 制御文字 (0x03) があります。テキストファイルではありません。"}),
    [](const testing::TestParamInfo<CsvCase>& param) { return std::string(param.param.name); });

TEST(CsvImport, FiveHundredRowsAreTheMost)
{
    EXPECT_EQ(importer::readCsvLayout(rowsOf(500, ",0,a,A,Text,1")).rows.size(), 500u);
}

TEST(CsvExport, HeadRowRowsUpToTheLastWithTextQuotedAndGuarded)
{
    const auto grid = doc::makeFieldGrid();
    grid->setCellText(1, 1, QStringLiteral("受注"));
    grid->setCellText(1, 2, QStringLiteral("1"));
    grid->setCellText(1, 3, QStringLiteral("a,b \"c\""));
    grid->setCellText(1, 4, QStringLiteral("two\nlines"));
    grid->setCellText(1, 5, QStringLiteral("Text"));
    grid->setCellText(1, 6, QStringLiteral("10"));
    grid->setCellText(2, 3, QStringLiteral("=HYPERLINK(\"x\")"));
    grid->setCellText(2, 4, QStringLiteral("'kept"));
    grid->setCellText(2, 1, QStringLiteral(" spaced "));
    grid->setCellText(4, 2, QStringLiteral("0")); // a cleared check box still holds text
    EXPECT_EQ(importer::writeCsvLayout(*grid).toStdString(),
              "\xEF\xBB\xBFグループ,KEY,フィールド名,フィールドID,タイプ,サイズ\r\n"
              "受注,1,\"a,b \"\"c\"\"\",\"two\nlines\",Text,10\r\n"
              " spaced ,,\"'=HYPERLINK(\"\"x\"\")\",''kept,,\r\n"
              ",,,,,\r\n"
              ",0,,,,\r\n");
    EXPECT_EQ(importer::writeCsvLayout(*doc::makeFieldGrid()).toStdString(),
              "\xEF\xBB\xBFグループ,KEY,フィールド名,フィールドID,タイプ,サイズ\r\n");
    // A row with a 形式 adds the seventh column to every row.
    grid->setCellText(2, doc::ColForm, QStringLiteral("S9(9)V99 COMP-3"));
    EXPECT_EQ(importer::writeCsvLayout(*grid).toStdString(),
              "\xEF\xBB\xBFグループ,KEY,フィールド名,フィールドID,タイプ,サイズ,形式\r\n"
              "受注,1,\"a,b \"\"c\"\"\",\"two\nlines\",Text,10,\r\n"
              " spaced ,,\"'=HYPERLINK(\"\"x\"\")\",''kept,,,S9(9)V99 COMP-3\r\n"
              ",,,,,,\r\n"
              ",0,,,,,\r\n");
}

TEST(CsvImport, FormatColumnAfterTheHeadRowIsImported)
{
    const importer::ImportedLayout layout =
        importer::readCsvLayout("グループ,KEY,フィールド名,フィールドID,タイプ,サイズ,形式\n"
                                ",0,a,A,Text,1,X(1)\n,0,b,B,Long,4\n,0,c,C,Text,2,\"X(2)\"\n");
    EXPECT_EQ(rowsText(layout), "|0|a|A|Text|1|X(1)\n|0|b|B|Long|4\n|0|c|C|Text|2|X(2)");
    EXPECT_TRUE(layout.warnings.isEmpty());
}

TEST(CsvExport, ControlCharactersGoInQuotesAndTooLongACellIsRefusedNamingIt)
{
    const auto grid = doc::makeFieldGrid();
    grid->setCellText(1, doc::ColName, QStringLiteral("A\u0001B"));
    grid->setCellText(1, doc::ColId, QString(QChar(0x7F)));
    EXPECT_EQ(importer::writeCsvLayout(*grid).toStdString(),
              "\xEF\xBB\xBFグループ,KEY,フィールド名,フィールドID,タイプ,サイズ\r\n"
              ",,\"A\x01"
              "B\",\"\x7F\",,\r\n");

    grid->setCellText(3, doc::ColGroup, QString(40000, QLatin1Char('x')));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("long.csv"));
    QString failure;
    EXPECT_FALSE(importer::saveCsvLayout(*grid, path, &failure));
    EXPECT_EQ(failure.toStdString(), "3 行目のグループが 40000 文字あり、セルに入る 32767 "
                                     "文字を超えているため、CSV に書き出せません。");
    EXPECT_FALSE(QFile::exists(path));
}

// Random field grids, their cells drawn from what CSV and spreadsheets treat specially (commas,
// quotes, line ends, formula starts, apostrophes, control characters, byte order marks, blanks,
// characters beyond the BMP): export then import gives every cell back as it was.
TEST(CsvRoundTrip, RandomGridsComeBackCellForCell)
{
    std::mt19937 random(22);
    const QStringList pieces{
        QStringLiteral(","),        QStringLiteral("\""),     QStringLiteral("\r\n"),
        QStringLiteral("\n"),       QStringLiteral("\r"),     QStringLiteral("'"),
        QStringLiteral("="),        QStringLiteral("+"),      QStringLiteral("-"),
        QStringLiteral("@"),        QStringLiteral("\t"),     QStringLiteral(" "),
        QStringLiteral(";"),        QStringLiteral("\u0001"), QStringLiteral("\u001F"),
        QStringLiteral("\u007F"),   QString(QChar(0)),        QStringLiteral("\uFEFF"),
        QStringLiteral("\u3000"),   QStringLiteral("受注"),   QStringLiteral("ｶﾅ"),
        QStringLiteral("😀"),        QStringLiteral("a"),      QStringLiteral("Z9"),
        QStringLiteral("グループ"), QStringLiteral("\u200B")};
    const QStringList types = doc::typeListText().split(QLatin1Char('\t'));
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const auto text = [&] {
        QString t;
        for (int k = pick(6); k > 0; --k)
            t += pieces[pick(int(pieces.size()))];
        return t;
    };
    for (int round = 0; round < 1500; ++round) {
        const auto grid = doc::makeFieldGrid();
        const int rows = 1 + pick(round % 100 == 0 ? doc::FieldRows : 12);
        for (int r = 1; r <= rows; ++r) {
            if (pick(8) == 0)
                continue; // a blank row among the others
            grid->setCellText(r, doc::ColGroup, text());
            grid->setCellText(r, doc::ColKey,
                              QStringList{{}, QStringLiteral("0"), QStringLiteral("1")}[pick(3)]);
            grid->setCellText(r, doc::ColName, text());
            grid->setCellText(r, doc::ColId, text());
            grid->setCellText(r, doc::ColType,
                              pick(4) == 0 ? QString() : types[pick(int(types.size()))]);
            grid->setCellText(r, doc::ColSize,
                              pick(4) == 0 ? QString() : QString::number(pick(100000)));
        }
        const QByteArray csv = importer::writeCsvLayout(*grid);
        importer::ImportedLayout layout;
        try {
            layout = importer::readCsvLayout(csv);
        } catch (const qx::Error& e) {
            FAIL() << "round " << round << ": " << e.what();
        }
        ASSERT_LE(layout.rows.size(), size_t(rows)) << round;
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= doc::FieldColumns; ++c) {
                const QString back = size_t(r) <= layout.rows.size()
                                         ? layout.rows[size_t(r - 1)][size_t(c - 1)]
                                         : QString();
                ASSERT_EQ(back, grid->cellText(r, c))
                    << "round " << round << ", row " << r << ", column " << c;
            }
    }
}

// The largest layout: 500 rows, every cell filled, with texts that need quoting and guarding.
void fillLargestLayout(doc::LayoutDocument& d)
{
    d.setHeaderText(doc::HeaderFileName, QStringLiteral("最大レイアウト"));
    d.setHeaderText(doc::HeaderRecSize, QStringLiteral("32767"));
    const QStringList types = doc::typeListText().split(QLatin1Char('\t'));
    const QStringList odd{QStringLiteral("a,b"),
                          QStringLiteral("\"quoted\""),
                          QStringLiteral("two\r\nlines"),
                          QStringLiteral("one\nbreak"),
                          QStringLiteral(" padded "),
                          QStringLiteral("=1+1"),
                          QStringLiteral("-"),
                          QStringLiteral("'apostrophe"),
                          QStringLiteral("''=two"),
                          QStringLiteral("@at"),
                          QStringLiteral("\ttab"),
                          QStringLiteral("全角，カンマ")};
    grid::GridModel& g = d.fieldGrid();
    for (int r = 1; r <= doc::FieldRows; ++r) {
        g.setCellText(r, doc::ColGroup, QStringLiteral("グループ%1").arg(r / 3));
        g.setCellText(r, doc::ColKey, r % 7 == 1 ? QStringLiteral("1") : QStringLiteral("0"));
        g.setCellText(r, doc::ColName,
                      QStringLiteral("受注明細の項目名称%1 %2").arg(r).arg(odd[r % odd.size()]));
        g.setCellText(r, doc::ColId,
                      r % 5 == 0 ? odd[(r / 5) % odd.size()] : QStringLiteral("FIELD_%1").arg(r));
        g.setCellText(r, doc::ColType, types[r % types.size()]);
        g.setCellText(r, doc::ColSize, QString::number((r * 977) % 100000));
        g.setCellText(r, doc::ColForm,
                      r % 2 ? QStringLiteral("S9(%1) COMP-3").arg(r % 18 + 1)
                            : odd[r % odd.size()]);
    }
}

QByteArray savedLayout(doc::LayoutDocument& d, const QString& path)
{
    layoutfile::StagingGrid staging(d);
    EXPECT_TRUE(staging.save(path)) << staging.errorString().toStdString();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(CsvRoundTrip, ExportThenImportGivesTheSameSavedLayoutByteForByte)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    doc::PlainLayoutDocument original;
    fillLargestLayout(original);
    const QByteArray before = savedLayout(original, dir.filePath(QStringLiteral("before.qxf")));

    const QString csvPath = dir.filePath(QStringLiteral("layout.csv"));
    ASSERT_TRUE(importer::saveCsvLayout(original.fieldGrid(), csvPath));

    // Into a layout with the same header and other field rows: the import replaces them all.
    doc::PlainLayoutDocument copy;
    for (int f = 1; f <= doc::HeaderCount; ++f)
        copy.setHeaderText(f, original.headerText(f));
    for (int r = 1; r <= doc::FieldRows; ++r)
        copy.fieldGrid().setCellText(r, doc::ColName, QStringLiteral("earlier"));
    importer::applyLayout(importer::importFile(importer::InputFile(csvPath), {}), copy);
    EXPECT_EQ(savedLayout(copy, dir.filePath(QStringLiteral("after.qxf"))), before);
}

} // namespace
