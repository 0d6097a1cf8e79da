// The data viewer opened from ファイル → データを開く over a small data file of known bytes:
// the cells and their faults, go to, find, 不正のみ, copy, the CSV export read back by Python,
// following an edit of the layout, and a file that shrinks while it is open.
#include "DataWindow.h"
#include "DocumentHistory.h"
#include "F_Syori.h"
#include "ScriptedWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <QTest>

#include <unistd.h>

#include <set>

using data::DataWindow;

namespace {

// The passes run in the background: long enough for the sanitizer build on a busy machine.
constexpr int ScanTimeout = 120000;

// CODE X(4) (the key), QTY Integer 5, DATE Date 8, FLAG Boolen 1: 18 bytes a record; three
// records and 8 bytes of a fourth.
QByteArray sampleBytes()
{
    return QByteArray("A0010001220260131"
                      "1"
                      "B002  -3420261345"
                      "0"
                      "C00312x4520260228"
                      "2"
                      "D0040000");
}

void setLayout(F_Main& main)
{
    const QStringList rows[] = {
        {"", "1", "コード", "CODE", "Text", "4"},
        {"", "", "数量", "QTY", "Integer", "5"},
        {"", "", "日付", "DATE", "Date", "8"},
        {"", "", "フラグ", "FLAG", "Boolen", "1"},
    };
    main.history().perform(QStringLiteral("テスト"), [&] {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 6; ++c)
                main.fieldGrid().setCellText(r + 1, c + 1, rows[r][c]);
    });
}

} // namespace

class TestDataViewer : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedWindow> m_main;
    DataWindow* m_viewer = nullptr;
    QString m_path;

    QString cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return m_viewer->model()->index(row, column).data(role).toString();
    }

private slots:
    void init()
    {
        m_path = m_dir.filePath(QStringLiteral("orders.dat"));
        writeFile(m_path, sampleBytes());
        m_main = std::make_unique<ScriptedWindow>();
        setLayout(*m_main->main);
        m_main->cmdImport->answerFile(m_path);
        (*m_main)->Menu_File_Viewer->trigger();
        m_viewer = (*m_main)->findChild<DataWindow*>();
        QVERIFY(m_viewer);
        QTRY_VERIFY_WITH_TIMEOUT(!m_viewer->scanning(), ScanTimeout);
    }
    void cleanup()
    {
        m_main.reset();
        m_viewer = nullptr;
    }

    void opensFromTheMenuWithTitleAndStatus()
    {
        QCOMPARE((*m_main)->Menu_File_Viewer->text(), QStringLiteral("データを開く(&T)..."));
        QCOMPARE(m_viewer->windowTitle(), QStringLiteral("orders.dat - データ (無題)"));
        QCOMPARE(m_viewer->statusText(),
                 QStringLiteral(
                     "4 レコード × 18 バイト / 不正 3 件 / Shift_JIS / "
                     "レコード長はフィールドの合計 / 余り 8 バイト（最後のレコードは途中まで）"));
        QCOMPARE(m_viewer->model()->headerData(3, Qt::Vertical, Qt::DisplayRole).toString(),
                 QStringLiteral("4 (途中まで)"));
        QCOMPARE(m_viewer->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("コード"));
        QVERIFY(m_viewer->model()
                    ->headerData(0, Qt::Horizontal, Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("CODE\n")));
    }

    void cellsShowValuesAndFaults()
    {
        QCOMPARE(cell(0, 0), QStringLiteral("A001"));
        QCOMPARE(cell(0, 1), QStringLiteral("00012")); // digits as written
        QCOMPARE(cell(0, 2), QStringLiteral("20260131"));
        QCOMPARE(cell(0, 3), QStringLiteral("1"));
        QCOMPARE(cell(0, 1, Qt::ToolTipRole), QString());
        QCOMPARE(cell(1, 1), QStringLiteral("-34"));
        QVERIFY(!cell(1, 2, Qt::ToolTipRole).isEmpty()); // 2026-13-45 is no date
        QVERIFY(!cell(2, 1, Qt::ToolTipRole).isEmpty()); // 12x45
        QVERIFY(!cell(2, 3, Qt::ToolTipRole).isEmpty()); // 2 is no 0 or 1
        QVERIFY(!cell(3, 2, Qt::ToolTipRole).isEmpty()); // the partial record ends in DATE
        const auto red = m_viewer->model()->index(1, 2).data(Qt::ForegroundRole).value<QBrush>();
        QCOMPARE(red.color(), QColor(0xC0, 0, 0));
        // The key field is marked yellow, as the sheet marks it.
        const auto key = m_viewer->model()->index(0, 0).data(Qt::BackgroundRole).value<QBrush>();
        QCOMPARE(key.color(), QColor(0xFF, 0xFF, 0x99));
    }

    void goToRecordByKeyboard()
    {
        m_viewer->show();
        QVERIFY(QTest::qWaitForWindowActive(m_viewer));
        QTest::keyClick(m_viewer, Qt::Key_G, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::focusWidget(), m_viewer->goToBox());
        QTest::keyClicks(m_viewer->goToBox(), QStringLiteral("3"));
        QTest::keyClick(m_viewer->goToBox(), Qt::Key_Return);
        QCOMPARE(m_viewer->table()->currentIndex().row(), 2);
        QCOMPARE(QApplication::focusWidget(), m_viewer->table());
        QVERIFY(!m_viewer->goToRecord(5));
        QVERIFY(!m_viewer->goToRecord(0));
    }

    void findInOneFieldAndInAll()
    {
        m_viewer->findNext(QStringLiteral("0228"), -1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_viewer->scanning(), ScanTimeout);
        QCOMPARE(m_viewer->table()->currentIndex().row(), 2);
        QCOMPARE(m_viewer->table()->currentIndex().column(), 2);
        // "A001" appears in CODE only in record 1: from record 3 the search goes round.
        m_viewer->findNext(QStringLiteral("A001"), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!m_viewer->scanning(), ScanTimeout);
        QCOMPARE(m_viewer->table()->currentIndex().row(), 0);
        m_viewer->findNext(QStringLiteral("20260131"), 0); // not in CODE
        QTRY_VERIFY_WITH_TIMEOUT(!m_viewer->scanning(), ScanTimeout);
        QCOMPARE(m_viewer->noteText(), QStringLiteral("「20260131」は見つかりませんでした"));
    }

    void faultsOnlyShowsTheFaultyRecords()
    {
        QCOMPARE(m_viewer->faultCount(), std::optional<qint64>(3));
        m_viewer->faultsOnlyBox()->setChecked(true);
        QCOMPARE(m_viewer->model()->rowCount(), 3);
        QCOMPARE(m_viewer->model()->recordAt(0), 1);
        QCOMPARE(m_viewer->model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(),
                 QStringLiteral("2"));
        m_viewer->faultsOnlyBox()->setChecked(false);
        QCOMPARE(m_viewer->model()->rowCount(), 4);
    }

    void copyGivesTabSeparatedValues()
    {
        QItemSelectionModel* selection = m_viewer->table()->selectionModel();
        selection->select(
            QItemSelection(m_viewer->model()->index(0, 0), m_viewer->model()->index(2, 1)),
            QItemSelectionModel::ClearAndSelect);
        m_viewer->copySelection();
        // A faulty value copies empty, as the export writes it.
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("A001\t00012\r\nB002\t-34\r\nC003\t\r\n"));
    }

    void exportIsReadBackByPython()
    {
        const QString out = m_dir.filePath(QStringLiteral("orders.csv"));
        bool shown = false;
        connect(m_viewer, &DataWindow::progressWindowShown, this,
                [&](F_Syori* w) { shown = w->windowTitle() == QStringLiteral("実行状況"); });
        QVERIFY(m_viewer->exportTo(out, false));
        QVERIFY(shown);
        QProcess python;
        python.start(QStringLiteral(QX_PYTHON),
                     {QStringLiteral("-c"),
                      QStringLiteral("import csv,sys\n"
                                     "raw=open(sys.argv[1],'rb').read()\n"
                                     "assert raw.startswith(b'\\xef\\xbb\\xbf')\n"
                                     "assert raw.count(b'\\r\\n')==raw.count(b'\\n')==5\n"
                                     "for r in csv.reader(open(sys.argv[1],encoding='utf-8-sig',"
                                     "newline='')): print('|'.join(r))"),
                      out});
        QVERIFY(python.waitForFinished());
        QCOMPARE(python.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n');
        QCOMPARE(lines[0], QStringLiteral("CODE|QTY|DATE|FLAG|不正"));
        QCOMPARE(lines[1], QStringLiteral("A001|00012|20260131|1|"));
        QVERIFY(lines[2].startsWith(QStringLiteral("B002|-34||0|DATE: ")));
        QVERIFY(lines[3].startsWith(QStringLiteral("C003|||||QTY: ")) ||
                lines[3].startsWith(QStringLiteral("C003||20260228||QTY: ")));

        // Only the shown records: the faulty ones.
        m_viewer->faultsOnlyBox()->setChecked(true);
        QVERIFY(m_viewer->exportTo(out, true));
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count("\r\n"), 4);

        // Escape in 実行状況 stops the export, and nothing is written.
        const QString stopped = m_dir.filePath(QStringLiteral("stopped.csv"));
        connect(m_viewer, &DataWindow::progressWindowShown, this,
                [](F_Syori* w) { QTest::keyClick(w, Qt::Key_Escape); });
        QVERIFY(!m_viewer->exportTo(stopped, false));
        QVERIFY(!QFile::exists(stopped));
        QCOMPARE(m_viewer->noteText(), QStringLiteral("エクスポートを中止しました"));
    }

    void followsAnEditOfTheLayout()
    {
        // QTY one byte shorter: every field after it moves, and the records are 17 bytes.
        (*m_main)->history().perform(QStringLiteral("サイズ"), [&] {
            (*m_main)->fieldGrid().setCellText(2, doc::ColSize, QStringLiteral("4"));
        });
        QVERIFY(m_viewer->statusText().startsWith(QStringLiteral("4 レコード × 17 バイト")));
        QCOMPARE(cell(0, 1), QStringLiteral("0001"));
        // A faulty cell shows its reason, red.
        QCOMPARE(cell(0, 2), QStringLiteral("日付ではありません: 22026013"));
        // A larger レコードサイズ is the record length, and the status line says so.
        (*m_main)->history().perform(QStringLiteral("サイズ"), [&] {
            (*m_main)->setHeaderText(doc::HeaderRecSize, QStringLiteral("31"));
        });
        QCOMPARE(m_viewer->statusText().section(QStringLiteral(" / "), 0, 0),
                 QStringLiteral("2 レコード × 31 バイト"));
        QVERIFY(m_viewer->statusText().contains(QStringLiteral("レコード長はレコードサイズ")));
    }

    void followsTheLayoutsDataSettings()
    {
        // IBM-037: the code page of the status line and of the text the cells decode. The first
        // record's CODE "A001" in ASCII bytes reads as other characters there.
        (*m_main)->history().perform(QStringLiteral("データ形式"), [&] {
            (*m_main)->setDataSettingText(1, QStringLiteral("IBM-037"));
        });
        QVERIFY2(m_viewer->statusText().contains(QStringLiteral("IBM-037")),
                 qPrintable(m_viewer->statusText()));
        QVERIFY(cell(0, 0) != QStringLiteral("A001"));
        // A code page this version does not know (a newer version's text, kept as it is) reads
        // as the default, and the note names it.
        (*m_main)->history().perform(QStringLiteral("データ形式"), [&] {
            (*m_main)->setDataSettingText(1, QStringLiteral("IBM-9999"));
        });
        QCOMPARE(cell(0, 0), QStringLiteral("A001"));
        QCOMPARE(m_viewer->noteText(),
                 QStringLiteral("データ形式の文字コード「IBM-9999」は読めないので、既定の設定で"
                                "表示します。"));
        (*m_main)->history().perform(QStringLiteral("データ形式"),
                                     [&] { (*m_main)->setDataSettingText(1, QString()); });
        QCOMPARE(cell(0, 0), QStringLiteral("A001"));
    }

    void aLayoutWithoutFieldsShowsNoRecords()
    {
        (*m_main)->history().perform(QStringLiteral("削除"), [&] {
            (*m_main)->fieldGrid().setCellText(1, doc::ColSize, QString());
        });
        QCOMPARE(m_viewer->model()->places(), 0);
        QCOMPARE(m_viewer->noteText(), QStringLiteral("レイアウトにフィールドがありません"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_viewer->scanning(), ScanTimeout);
    }

    void byteClickSelectsItsField()
    {
        m_viewer->show();
        m_viewer->goToRecord(2);
        data::BytePane* pane = m_viewer->bytePane();
        QCOMPARE(pane->currentField(), m_viewer->table()->currentIndex().column());
        // Byte 6 (from 0) is in QTY, field 1; find its place in the hex column.
        QPoint point;
        for (int x = 0; x < pane->viewport()->width() && point.isNull(); ++x)
            if (pane->byteAt(QPoint(x, 2)) == 6)
                point = QPoint(x, 2);
        QVERIFY(!point.isNull());
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(m_viewer->table()->currentIndex().column(), 1);
        QCOMPARE(m_viewer->table()->currentIndex().row(), 1);
        QCOMPARE(pane->currentField(), 1);
        m_viewer->table()->setCurrentIndex(m_viewer->model()->index(1, 3));
        QCOMPARE(pane->currentField(), 3);
    }

    // More records than the model's window: go to, Ctrl+End and Ctrl+Home, find and 不正のみ
    // reach every record all the same.
    void aFileLargerThanTheWindow()
    {
        const qint64 records = data::RecordTableModel::WindowRows + 40000;
        QByteArray big;
        big.reserve(records * 18);
        for (qint64 i = 0; i < records; ++i)
            big += QByteArray::number(i).rightJustified(4 + 5, '0') + "20260131" + "1";
        big.replace((records - 5) * 18 + 9, 8, "20269999"); // a date near the end is no date
        big.replace((records - 3) * 18 + 9, 8, "20260401");
        writeFile(m_path, big);
        QTRY_COMPARE_WITH_TIMEOUT(m_viewer->model()->places(), records, ScanTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!m_viewer->scanning(), ScanTimeout);
        QCOMPARE(m_viewer->model()->rowCount(), int(data::RecordTableModel::WindowRows));
        QCOMPARE(m_viewer->faultCount(), std::optional<qint64>(1));

        QVERIFY(m_viewer->goToRecord(records));
        QCOMPARE(m_viewer->model()->recordAt(m_viewer->table()->currentIndex().row()), records - 1);
        QCOMPARE(
            m_viewer->model()
                ->headerData(m_viewer->table()->currentIndex().row(), Qt::Vertical, Qt::DisplayRole)
                .toString(),
            data::groupedNumber(records));
        QTest::keyClick(m_viewer->table(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(m_viewer->model()->recordAt(m_viewer->table()->currentIndex().row()), 0);
        QTest::keyClick(m_viewer->table(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(m_viewer->model()->recordAt(m_viewer->table()->currentIndex().row()), records - 1);

        QTest::keyClick(m_viewer->table(), Qt::Key_Home, Qt::ControlModifier);
        m_viewer->findNext(QStringLiteral("20260401"), -1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_viewer->scanning(), ScanTimeout);
        QCOMPARE(m_viewer->model()->recordAt(m_viewer->table()->currentIndex().row()), records - 3);

        QTest::keyClick(m_viewer->table(), Qt::Key_Home, Qt::ControlModifier);
        m_viewer->setFaultsOnly(true);
        QCOMPARE(m_viewer->model()->places(), 1);
        QCOMPARE(m_viewer->model()->recordAt(0), records - 5);
    }

    // Records as lines ended by LF or CR LF: a short, an empty and a long line, faulty fields, a
    // CR that is part of its line and a last line without its delimiter. The viewer finds the
    // faults qxlayout dump --check finds in the same layout file and data, record by record and
    // field by field, and shows each line's own bytes.
    void linesAgreeWithDumpCheck_data()
    {
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QByteArray>("ending");
        QTest::newRow("LF") << QStringLiteral("LF") << QByteArray("\n");
        QTest::newRow("CR LF") << QStringLiteral("CRLF") << QByteArray("\r\n");
    }
    void linesAgreeWithDumpCheck()
    {
        QFETCH(QString, delimiter);
        QFETCH(QByteArray, ending);
        const QByteArrayList lines = {
            "A0010001220260131"
            "1",
            "B002  -34", // ends inside DATE
            "",
            "A0010001220260131"
            "1EXTRA",
            "C00312x4520260228"
            "2",
            "D0040000220260115"
            "1\r",
            "E0050000120260101"
            "0", // without a delimiter
        };
        const QString path = m_dir.filePath(QStringLiteral("lines.dat"));
        writeFile(path, lines.join(ending));
        (*m_main)->history().perform(QStringLiteral("データ形式"),
                                     [&] { (*m_main)->setDataSettingText(2, delimiter); });
        const QString layout = m_dir.filePath(QStringLiteral("lines.qxf"));
        m_main->cmdMain->answerFile(layout);
        (*m_main)->Menu_File_NSave->trigger();
        QVERIFY(QFile::exists(layout));
        QVERIFY(m_viewer->openFile(path));
        QTRY_VERIFY_WITH_TIMEOUT(!m_viewer->counting() && !m_viewer->scanning(), ScanTimeout);
        QCOMPARE(m_viewer->statusText(),
                 QStringLiteral("7 レコード × 18 バイト / 不正 5 件 / Shift_JIS / "
                                "レコード長はフィールドの合計"));

        QProcess dump;
        dump.start(QStringLiteral(QXLAYOUT),
                   {QStringLiteral("dump"), layout, path, QStringLiteral("--check")});
        QVERIFY(dump.waitForFinished());
        QCOMPARE(dump.exitCode(), 1);
        QVERIFY(QString::fromUtf8(dump.readAllStandardError())
                    .contains(QStringLiteral(": 7 レコード × 18 バイト")));
        const QStringList ids = {"CODE", "QTY", "DATE", "FLAG"};
        const QRegularExpression recordLine(
            QStringLiteral("^レコード (\\d+)（バイト 1–\\d+）: (.*)$"));
        const QRegularExpression fieldLine(
            QStringLiteral("^レコード (\\d+) (\\S+)（バイト \\d+–\\d+）: (.*)$"));
        QMap<int, QString> recordFaults;
        QMap<QPair<int, int>, QStringList> fieldFaults;
        std::set<qint64> faulty;
        for (const QString& line :
             QString::fromUtf8(dump.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            if (const auto m = recordLine.match(line); m.hasMatch()) {
                recordFaults[m.captured(1).toInt()] = m.captured(2);
                faulty.insert(m.captured(1).toInt() - 1);
            } else if (const auto f = fieldLine.match(line); f.hasMatch()) {
                QVERIFY2(ids.contains(f.captured(2)), qPrintable(line));
                fieldFaults[{f.captured(1).toInt(), int(ids.indexOf(f.captured(2)))}]
                    << f.captured(3);
                if (!f.captured(3).startsWith(QStringLiteral("警告: ")))
                    faulty.insert(f.captured(1).toInt() - 1);
            } else {
                QFAIL(qPrintable(QStringLiteral("not a line of --check: ") + line));
            }
        }
        QCOMPARE(faulty, (std::set<qint64>{1, 2, 3, 4, 5}));

        data::RecordTableModel* model = m_viewer->model();
        QCOMPARE(model->rowCount(), 7);
        const QColor red(0xC0, 0, 0);
        for (int r = 0; r < 7; ++r) {
            const int number = r + 1;
            // A line of another length: its number red, the reason as --check gives it.
            QCOMPARE(model->headerData(r, Qt::Vertical, Qt::ToolTipRole).toString(),
                     recordFaults.value(number));
            QCOMPARE(
                model->headerData(r, Qt::Vertical, Qt::ForegroundRole).value<QBrush>().color() ==
                    red,
                recordFaults.contains(number));
            for (int c = 0; c < 4; ++c) {
                const QString tip = cell(r, c, Qt::ToolTipRole);
                const bool bad =
                    model->index(r, c).data(Qt::ForegroundRole).value<QBrush>().color() == red;
                const QStringList reasons = fieldFaults.value({number, c});
                for (QString reason : reasons) {
                    const bool warning = reason.startsWith(QStringLiteral("警告: "));
                    if (warning)
                        reason = reason.mid(4);
                    QVERIFY2(tip.contains(reason), qPrintable(tip + " / " + reason));
                    QVERIFY(bad || warning);
                }
                // A field past the end of a short line: --check says it once, for the record.
                if (bad && reasons.isEmpty()) {
                    QVERIFY2(recordFaults.contains(number), qPrintable(tip));
                    QCOMPARE(tip, QStringLiteral("レコードにこの項目のバイトがありません"));
                }
            }
        }

        m_viewer->setFaultsOnly(true);
        std::set<qint64> shown;
        for (int r = 0; r < model->rowCount(); ++r)
            shown.insert(model->recordAt(r));
        QCOMPARE(shown, faulty);
        m_viewer->setFaultsOnly(false);

        // The byte pane holds the line's bytes, without its delimiter.
        for (int number : {1, 2, 3, 4, 6, 7}) {
            QVERIFY(m_viewer->goToRecord(number));
            QCOMPARE(m_viewer->bytePane()->bytes(), lines[number - 1]);
        }
        QVERIFY(!m_viewer->goToRecord(8));
        QTest::keyClick(m_viewer->table(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(m_viewer->table(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(model->recordAt(m_viewer->table()->currentIndex().row()), 6);

        // LF lines read as CR LF ones: the lines counted stay, the CR of record 6 is its end now.
        if (delimiter == QStringLiteral("LF")) {
            (*m_main)->history().perform(QStringLiteral("データ形式"), [&] {
                (*m_main)->setDataSettingText(2, QStringLiteral("CRLF"));
            });
            QVERIFY(!m_viewer->counting());
            QTRY_VERIFY_WITH_TIMEOUT(!m_viewer->scanning(), ScanTimeout);
            QCOMPARE(m_viewer->faultCount(), std::optional<qint64>(4));
            QCOMPARE(model->headerData(5, Qt::Vertical, Qt::ToolTipRole).toString(), QString());
            QCOMPARE(cell(5, 0), QStringLiteral("D004"));
        }

        // Back to fixed-length records: the same bytes by the record length.
        (*m_main)->history().perform(QStringLiteral("データ形式"),
                                     [&] { (*m_main)->setDataSettingText(2, QString()); });
        const qint64 size = QFileInfo(path).size();
        QCOMPARE(model->places(), (size + 17) / 18);
    }

    // A file cut short by another program while it is mapped: rows past the new end are read
    // as cut (touching their pages would kill the program), and the watcher reads it again.
    void aFileThatShrinksIsReadAgain()
    {
        QByteArray big;
        for (int i = 0; i < 1000; ++i)
            big += sampleBytes().left(18);
        writeFile(m_path, big);
        QTRY_COMPARE(m_viewer->model()->rowCount(), 1000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_viewer->scanning(), ScanTimeout);
        QCOMPARE(::truncate(QFile::encodeName(m_path).constData(), 18 * 10), 0);
        // Before the watcher's event: the last record lies past the end of the file now.
        QCOMPARE(cell(999, 0, Qt::ToolTipRole),
                 QStringLiteral("レコードにこの項目のバイトがありません"));
        QTRY_COMPARE(m_viewer->model()->rowCount(), 10);
        QCOMPARE(m_viewer->noteText(), QStringLiteral("ファイルが変更されたので読み直しました"));
        QCOMPARE(cell(9, 0), QStringLiteral("A001"));
    }

    // The same with lines: a line past the new end is missing, not read, until the watcher's
    // event reads the file and counts its lines again.
    void aFileOfLinesThatShrinksIsReadAgain()
    {
        (*m_main)->history().perform(QStringLiteral("データ形式"), [&] {
            (*m_main)->setDataSettingText(2, QStringLiteral("LF"));
        });
        QByteArray lines;
        for (int i = 0; i < 1000; ++i)
            lines += sampleBytes().left(18) + '\n';
        writeFile(m_path, lines);
        QTRY_COMPARE(m_viewer->model()->rowCount(), 1000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_viewer->scanning() && !m_viewer->counting(), ScanTimeout);
        QCOMPARE(::truncate(QFile::encodeName(m_path).constData(), 19 * 10), 0);
        QCOMPARE(cell(999, 0, Qt::ToolTipRole),
                 QStringLiteral("レコードにこの項目のバイトがありません"));
        QCOMPARE(m_viewer->model()->headerData(999, Qt::Vertical, Qt::ToolTipRole).toString(),
                 QString());
        QTRY_COMPARE(m_viewer->model()->rowCount(), 10);
        QTRY_VERIFY_WITH_TIMEOUT(!m_viewer->scanning() && !m_viewer->counting(), ScanTimeout);
        QCOMPARE(cell(9, 0), QStringLiteral("A001"));
        QCOMPARE(m_viewer->faultCount(), std::optional<qint64>(0));
    }
};

QTEST_MAIN(TestDataViewer)
#include "tst_data_viewer.moc"
