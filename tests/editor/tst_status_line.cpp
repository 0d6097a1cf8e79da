// The status line's texts, read from the field grid as the generation run reads it: the count
// and total, a record size that differs, rows that are not drawn, a size the run refuses, and a
// 形式 that does not fit its row.
#include "LayoutDocument.h"
#include "StatusLine.h"

#include <QTest>

namespace {

// A field grid of rows "group|key|name|id|type|size|形式" from row 1.
std::unique_ptr<grid::GridModel> gridOf(const QStringList& rows)
{
    auto grid = doc::makeFieldGrid();
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows[r].split(QLatin1Char('|'));
        for (int c = 0; c < cells.size(); ++c)
            grid->setCellText(r + 1, c + 1, cells[c]);
    }
    return grid;
}

} // namespace

class TestStatusLine : public QObject {
    Q_OBJECT
private slots:
    void texts_data()
    {
        // Grid rows from row 1, each "group|key|name|id|type|size"; an empty string is an empty
        // row. Then the header's レコードサイズ and the line expected.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("recordSize");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("mismatch");
        QTest::addColumn<QString>("undrawn");
        QTest::addColumn<QString>("refusal");
        const QStringList three{"G|1|番号|NO|Text|10", "G||日付|DT|Date|20", "|||X|Text|470"};
        QTest::newRow("empty grid") << QStringList{} << QString() << "0 項目 / 0 バイト"
                                    << QString() << QString() << QString();
        QTest::newRow("matching total")
            << three << "500"
            << "3 項目 / 500 バイト" << QString() << QString() << QString();
        QTest::newRow("matching, full-width and blanks")
            << three << " ５００ "
            << "3 項目 / 500 バイト" << QString() << QString() << QString();
        QTest::newRow("differing record size")
            << three << "480"
            << "3 項目 / 500 バイト"
            << "（レコードサイズ 480 と一致しません）" << QString() << QString();
        QTest::newRow("record size grouped by commas")
            << QStringList{"||a||Text|1024"} << "1,000"
            << "1 項目 / 1024 バイト"
            << "（レコードサイズ 1,000 と一致しません）" << QString() << QString();
        for (const char* notANumber : {"abc", "2026/12/18", "50%", "=500"})
            QTest::addRow("record size %s is not compared", notANumber)
                << three << QString::fromUtf8(notANumber) << "3 項目 / 500 バイト" << QString()
                << QString() << QString();
        QTest::newRow("rows after an empty size")
            << QStringList{"||a||Text|1", "||b||Text|1", "||c||Text|1", "||d||Text|1",
                           "||e||Text|1", "||f|||",      "||g||Text|4"}
            << QString() << "5 項目 / 5 バイト" << QString()
            << "行 7 以降は作図されません（行 6 にサイズがありません）" << QString();
        QTest::newRow("a size that is no number ends the list early")
            << QStringList{"||a||Text|4", "||b||Text|abc", "||c||Text|4"} << QString()
            << "1 項目 / 4 バイト" << QString()
            << "行 3 以降は作図されません（行 2 のサイズ「abc」は数値ではありません）" << QString();
        QTest::newRow("full-width digits at the end, nothing below")
            << QStringList{"||a||Text|4", "||b||Text|１０"} << QString() << "1 項目 / 4 バイト"
            << QString() << "行 2 以降は作図されません（行 2 のサイズ「１０」は数値ではありません）"
            << QString();
        QTest::newRow("a size of 0 with rows below")
            << QStringList{"||a||Text|4", "||b||Text|0", "", "G|||||"} << QString()
            << "1 項目 / 4 バイト" << QString()
            << "行 4 以降は作図されません（行 2 のサイズ「0」が 0 です）" << QString();
        QTest::newRow("a name waiting for its size is no warning")
            << QStringList{"||a||Text|4", "||b|||"} << "4"
            << "1 項目 / 4 バイト" << QString() << QString() << QString();
        QTest::newRow("a cleared KEY box below the end counts as empty")
            << QStringList{"||a||Text|4", "", "|0||||"} << QString() << "1 項目 / 4 バイト"
            << QString() << QString() << QString();
        QTest::newRow("a size the run refuses")
            << QStringList{"||a||Text|4", "||b||Text|1.5"} << "4" << QString() << QString()
            << QString() << "2 行目のサイズ「1.5」は 0 以上の整数で指定してください。";
        QTest::newRow("a record over 32,767 bytes")
            << QStringList{"||a||Text|32767", "||b||Text|1"} << QString() << QString() << QString()
            << QString() << "レコード長が 32767 バイトを超えています（2 行目）。";
    }
    void texts()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, recordSize);
        QFETCH(QString, summary);
        QFETCH(QString, mismatch);
        QFETCH(QString, undrawn);
        QFETCH(QString, refusal);
        const auto grid = gridOf(rows);
        const editor::StatusLine line = editor::statusLine(*grid, recordSize);
        QCOMPARE(line.summary, summary);
        QCOMPARE(line.mismatch, mismatch);
        QCOMPARE(line.undrawn, undrawn);
        QCOMPARE(line.refusal, refusal);
    }

    // The 形式 warning: rows "group|key|name|id|type|size|形式".
    void formWarning_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("form");
        QTest::newRow("fitting, derived and empty rows")
            << QStringList{"||a|A|Text|6|S9(9)V99 COMP-3", "||b|B|Date|8|", "",
                           "||c|C|Text|2|pic x(2)."}
            << QString();
        QTest::newRow("another size")
            << QStringList{"||a|A|Text|6|S9(9)V99 COMP-3", "", "", "", "||e|E|Long|5|s9(7) comp-3"}
            << "行 5: 形式 S9(7) COMP-3 は 4 バイト、サイズは 5 バイトです";
        QTest::newRow("not understood, and two more")
            << QStringList{"||a|A|Text|4|X(4)", "||b|B|Text|4|Q(4)", "||c|C|Text|3|X(4)",
                           "||d|D|Text|4|COMP-1 SIGN LEADING"}
            << "行 2: 形式「Q(4)」は読めません（1 文字目: "
               "「Q」は PICTURE の文字ではありません）（ほか 2 行）";
        QTest::newRow("a 形式 below the end of the list is still checked")
            << QStringList{"||a|A|Text|4|", "||b|B|Text||", "||c|C|Text|2|9(3)"}
            << "行 3: 形式 9(3) は 3 バイト、サイズは 2 バイトです";
    }
    void formWarning()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, form);
        const auto grid = gridOf(rows);
        const editor::StatusLine line = editor::statusLine(*grid, QString());
        QCOMPARE(line.form, form);
        QCOMPARE(line.text().contains(form), true);
    }

    void warningsAreRed()
    {
        editor::StatusLine line{
            QStringLiteral("1 項目 / 4 バイト"),
            QStringLiteral("（レコードサイズ 5 と一致しません）"),
            QStringLiteral("行 3 以降は作図されません（行 2 にサイズがありません）"), QString(),
            QString()};
        QCOMPARE(line.text(),
                 QStringLiteral("1 項目 / 4 バイト（レコードサイズ 5 と一致しません）"
                                "　行 3 以降は作図されません（行 2 にサイズがありません）"));
        const QString html = line.html();
        QVERIFY(html.startsWith(QStringLiteral("1 項目 / 4 バイト<span style=\"color:#c00000\">"
                                               "（レコードサイズ 5 と一致しません）</span>")));
        QVERIFY(html.contains(QStringLiteral("<span style=\"color:#c00000\">行 3 以降")));
        line = {QString(), QString(), QString(), QStringLiteral("a<b>"), QString()};
        QCOMPARE(line.html(), QStringLiteral("<span style=\"color:#c00000\">a&lt;b&gt;</span>"));
    }
};

QTEST_APPLESS_MAIN(TestStatusLine)
#include "tst_status_line.moc"
