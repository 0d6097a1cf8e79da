// インポート and エクスポート in the main window, answered through the scripted dialogs: a copybook
// and a CSV file into the field grid, refusals that leave everything as it was, the record picked
// from a list, one undo step, the question before unsaved changes are replaced, and the CSV an
// export writes read back by the import.
#include "CsvLayout.h"
#include "DocumentContent.h"
#include "DocumentHistory.h"
#include "FontSetup.h"
#include "GridFile.h"
#include "LayoutFiles.h"
#include "LocalPath.h"
#include "ScriptedWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <unistd.h>

using dialogs::MessageBox;

namespace {

// Fixed-form COBOL from lines written from column 8.
QByteArray cobol(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines)
        out += "       " + line.toUtf8() + '\n';
    return out;
}

// The copybook of the status line's example: 36 fields, 500 bytes, three REDEFINES left out.
QByteArray copybookOf36Fields()
{
    QStringList lines{QStringLiteral("01  KEIYAKU-REC.")};
    for (int i = 1; i <= 35; ++i)
        lines << QStringLiteral("    05  F%1 PIC X(14).").arg(i);
    lines << QStringLiteral("    05  G PIC X(10).");
    for (int i = 1; i <= 3; ++i)
        lines << QStringLiteral("    05  G-R%1 REDEFINES G PIC 9(10).").arg(i);
    return cobol(lines);
}

// The row's cells up to サイズ (the import's 形式 is tested with the import).
QString rowText(const F_Main& w, int row)
{
    QStringList cells;
    for (int c = 1; c <= doc::ColSize; ++c)
        cells << w.fieldGrid().cellText(row, c);
    return cells.join(QLatin1Char('|'));
}

int usedRows(const F_Main& w)
{
    for (int r = doc::FieldRows; r >= 1; --r)
        if (rowText(w, r) != QStringLiteral("|||||"))
            return r;
    return 0;
}

// A document a user has been working on: header values and rows, down to row 400.
void fillEarlierDocument(F_Main& w)
{
    w.setHeaderText(doc::HeaderFileName, QStringLiteral("受注ファイル"));
    w.setHeaderText(doc::HeaderRecSize, QStringLiteral("999"));
    w.setHeaderText(doc::HeaderVersion, QStringLiteral("1.0"));
    grid::GridModel& g = w.fieldGrid();
    for (int r : {1, 2, 3, 400}) {
        g.setCellText(r, doc::ColName, QStringLiteral("以前の項目 %1").arg(r));
        g.setCellText(r, doc::ColSize, QStringLiteral("4"));
    }
    w.history().record(QStringLiteral("編集"));
}

QString statusText(const F_Main& w)
{
    return w.Lbl_Status->text();
}

} // namespace

class TestImportExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        installFontSubstitutes();
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void theDialogsAndTheirCancel()
    {
        ScriptedWindow w;
        // Both dialogs cancelled: nothing asked, nothing changed, nothing said.
        w->Menu_File_Import->trigger();
        w->Menu_File_Export->trigger();
        QCOMPARE(w.cmdImport->shown().size(), size_t(2));
        const auto& import = w.cmdImport->shown()[0];
        QCOMPARE(import.mode, dialogs::CommonDialog::Mode::Open);
        QCOMPARE(import.dialogTitle, QStringLiteral("インポート"));
        QCOMPARE(dialogs::qtNameFilters(import.filter),
                 (QStringList{"COBOL コピー句と CSV (*.cpy *.cbl *.cob *.copy *.csv)",
                              "COBOL コピー句 (*.cpy *.cbl *.cob *.copy)", "CSV (*.csv)"}));
        QCOMPARE(import.filterIndex, 1);
        QVERIFY(import.flags & dialogs::FlagFileMustExist);
        QCOMPARE(import.defaultExt, QString());
        const auto& exported = w.cmdImport->shown()[1];
        QCOMPARE(exported.mode, dialogs::CommonDialog::Mode::Save);
        QCOMPARE(exported.dialogTitle, QStringLiteral("エクスポート"));
        QCOMPARE(dialogs::qtNameFilters(exported.filter),
                 (QStringList{"CSV (*.csv)", "COBOL コピーブック (*.cpy)",
                              "COBOL コピーブック、Shift_JIS (*.cpy)"}));
        QVERIFY(exported.flags & dialogs::FlagOverwritePrompt);
        QCOMPARE(exported.defaultExt, QStringLiteral("csv"));
        QCOMPARE(exported.fileName, QString()); // no layout file yet to name it after
        QVERIFY(w.messages->shown().empty());
        QCOMPARE(w->history().stack().count(), 0);
    }

    void importsACopybookOrACsvFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("firstRow");
        QTest::addColumn<QString>("lastRow");
        QTest::addColumn<QString>("recordSize"); // レコードサイズ after the import
        QTest::addColumn<QString>("fileId");     // ファイルID after the import
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message"); // the box after the import; empty: none

        QTest::newRow("copybook with REDEFINES")
            << "keiyaku.cpy" << copybookOf36Fields() << 36 << "|0|F1|F1|Text|14"
            << "|0|G|G|Text|10"
            << "500"
            << "KEIYAKU-REC"
            << "COBOL: 36 項目 / 500 バイト、REDEFINES 3 件は除外"
            << "keiyaku.cpy を取り込みました。\n\nREDEFINES 3 件の項目は除外しました（38、39、40 "
               "行目）。";
        QStringList dependingOn{"01  ZAIKO-REC.", "    05  N PIC 9(2).",
                                "    05  T OCCURS 1 TO 3 DEPENDING ON N.",
                                "        10  T-QTY PIC S9(5) COMP-3. *> 在庫数"};
        QTest::newRow("copybook with OCCURS DEPENDING ON, upper-case extension")
            << "ZAIKO.CBL" << cobol(dependingOn) << 4 << "|0|N|N|Integer|2"
            << "T(3)|0|在庫数|T-QTY(3)|Long|3"
            << "11"
            << "ZAIKO-REC"
            << "COBOL: 4 項目 / 11 バイト、OCCURS DEPENDING ON 1 件は最大回数"
            << "ZAIKO.CBL を取り込みました。\n\n3 行目: 「T」の OCCURS DEPENDING ON は最大の 3 "
               "回で取り込みました。";
        QTest::newRow("copybook, nothing left out")
            << "kokyaku.copy" << cobol({"01  KOKYAKU.", "    05  KOKYAKU-CD PIC X(6)."}) << 1
            << "|0|KOKYAKU-CD|KOKYAKU-CD|Text|6"
            << "|0|KOKYAKU-CD|KOKYAKU-CD|Text|6"
            << "6"
            << "KOKYAKU"
            << "COBOL: 1 項目 / 6 バイト"
            << "";
        const QString csv =
            QStringLiteral("グループ,KEY,フィールド名,フィールドID,タイプ,サイズ\r\n"
                           "ヘッダー,1,\"区分, 種別\",KBN,Text,2\r\n"
                           ",,金額,KINGAKU,Double,8\r\n");
        QTest::newRow("CSV in CP932 with its head row; the header stays")
            << "meisai.csv" << QByteArray(QStringEncoder("Shift_JIS").encode(csv)) << 2
            << "ヘッダー|1|区分, 種別|KBN|Text|2"
            << "||金額|KINGAKU|Double|8"
            << "999"
            << ""
            << "CSV: 2 行"
            << "";
    }
    void importsACopybookOrACsvFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, rows);
        QFETCH(QString, firstRow);
        QFETCH(QString, lastRow);
        QFETCH(QString, recordSize);
        QFETCH(QString, fileId);
        QFETCH(QString, status);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        writeFile(path, bytes);
        ScriptedWindow w;
        fillEarlierDocument(*w.main);
        w->history().markSaved();

        w.cmdImport->answerFile(path);
        w->Menu_File_Import->trigger();
        QCOMPARE(usedRows(*w.main), rows); // row 400 of the earlier document emptied
        QCOMPARE(rowText(*w.main, 1), firstRow);
        QCOMPARE(rowText(*w.main, rows), lastRow);
        QCOMPARE(w->headerText(doc::HeaderRecSize), recordSize);
        QCOMPARE(w->headerText(doc::HeaderFileId), fileId);
        QCOMPARE(w->headerText(doc::HeaderFileName), QStringLiteral("受注ファイル"));
        QCOMPARE(w->headerText(doc::HeaderVersion), QStringLiteral("1.0"));
        QVERIFY2(statusText(*w.main).startsWith(status), qPrintable(statusText(*w.main)));
        QStringList shown;
        for (const auto& box : w.messages->shown()) {
            shown << box.text;
            QCOMPARE(box.icon, MessageBox::Icon::Information);
            QCOMPARE(box.title, QStringLiteral("Quixa Layout"));
        }
        QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(w->history().isModified());

        // The summary stays until the next change, which shows the plain count again.
        w->fieldGrid().setCellText(rows + 1, doc::ColName, QStringLiteral("追加"));
        QVERIFY2(!statusText(*w.main).contains(QStringLiteral("COBOL:")) &&
                     !statusText(*w.main).contains(QStringLiteral("CSV:")),
                 qPrintable(statusText(*w.main)));
    }

    void aRefusalChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // null: no such file
        QTest::addColumn<QString>("message");  // the box's text, or its start
        QTest::newRow("COPY")
            << "copy.cpy" << cobol({"01  R.", "    05  A PIC X.", "    COPY KYOTSU."})
            << "3 行目: COPY 文は読めません（取り込みでほかのファイルは開きません）。";
        QTest::newRow("a picture not understood")
            << "pic.cob" << cobol({"01  R.", "    05  A PIC X(.", "    05  B PIC X."})
            << "2 行目: ";
        QStringList tooMany{QStringLiteral("01  R.")};
        for (int i = 1; i <= 501; ++i)
            tooMany << QStringLiteral("    05  F%1 PIC X.").arg(i);
        QTest::newRow("501 fields") << "many.cpy" << cobol(tooMany) << "502 行目: ";
        QTest::newRow("a CSV type the grid refuses")
            << "bad.csv" << QByteArray("G,0,名前,ID,Numeric,4\r\n,0,b,B,Text,100000\r\n")
            << "CSV を取り込めません。\n1 行目 5 列目（タイプ）";
        QTest::newRow("another kind of file")
            << "notes.txt" << QByteArray("01 R.\n") << "notes.txt は取り込めません。";
        QTest::newRow("no such file") << "gone.cpy" << QByteArray() << "";
    }
    void aRefusalChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (!bytes.isNull())
            writeFile(path, bytes);
        ScriptedWindow w;
        fillEarlierDocument(*w.main);
        const doc::DocumentContent before = doc::DocumentContent::of(*w.main);
        const int steps = w->history().stack().count();
        const QString status = statusText(*w.main);

        w.messages->answer(MessageBox::Answer::Discard); // the earlier document is unsaved
        w.cmdImport->answerFile(path);
        w->Menu_File_Import->trigger();
        QCOMPARE(w.messages->shown().size(), size_t(2));
        const auto& box = w.messages->shown()[1];
        QVERIFY2(box.text.startsWith(message) && !box.text.isEmpty(), qPrintable(box.text));
        QCOMPARE(box.icon, MessageBox::Icon::Information);
        QCOMPARE(box.title, QStringLiteral("Quixa Layout"));
        QVERIFY(doc::DocumentContent::of(*w.main) == before);
        QCOMPARE(w->history().stack().count(), steps);
        QCOMPARE(statusText(*w.main), status);
    }

    void theRecordIsPickedFromAList_data()
    {
        QTest::addColumn<int>("answer"); // -1: the list cancelled
        QTest::addColumn<QString>("fileId");
        QTest::addColumn<QString>("firstRow");
        QTest::newRow("the first, as it is chosen at first") << 0 << "JUCHU-HEAD"
                                                             << "|0|A|A|Text|3";
        QTest::newRow("the second") << 1 << "JUCHU-BODY"
                                    << "|0|B|B|Integer|2";
        QTest::newRow("cancelled") << -1 << ""
                                   << "||以前の項目 1|||4";
    }
    void theRecordIsPickedFromAList()
    {
        QFETCH(int, answer);
        QFETCH(QString, fileId);
        QFETCH(QString, firstRow);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("juchu.cpy"));
        // Two 01 records; the 77 item between them is no record to choose.
        writeFile(path, cobol({"01  JUCHU-HEAD.", "    05  A PIC X(3).", "77  KENSU PIC 9(4).",
                               "01  JUCHU-BODY.", "    05  B PIC 9(4) COMP."}));
        ScriptedWindow w;
        fillEarlierDocument(*w.main);
        w->history().markSaved();
        const doc::DocumentContent before = doc::DocumentContent::of(*w.main);
        if (answer < 0)
            w.choices->answerCancel();
        else
            w.choices->answer(answer);
        w.cmdImport->answerFile(path);
        w->Menu_File_Import->trigger();

        QCOMPARE(w.choices->shown().size(), size_t(1));
        const auto& list = w.choices->shown()[0];
        QCOMPARE(list.title, QStringLiteral("レコードの選択"));
        QCOMPARE(list.prompt, QStringLiteral("juchu.cpy には 01 レコードが 2 個あります。\n"
                                             "取り込むレコードを選んでください。"));
        QCOMPARE(list.entries, (QStringList{"JUCHU-HEAD（1 項目 / 3 バイト、1 行目）",
                                            "JUCHU-BODY（1 項目 / 2 バイト、4 行目）"}));
        QCOMPARE(list.current, 0);
        QCOMPARE(w->headerText(doc::HeaderFileId), fileId);
        QCOMPARE(rowText(*w.main, 1), firstRow);
        if (answer < 0) {
            QVERIFY(doc::DocumentContent::of(*w.main) == before);
            QVERIFY(!w->history().isModified());
        }
        QVERIFY(w.messages->shown().empty());
    }

    void aCopybookWithOneRecordAsksForNone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("one.cpy"));
        writeFile(path, cobol({"77  KENSU PIC 9(4).", "01  REC.", "    05  A PIC X."}));
        ScriptedWindow w;
        w.cmdImport->answerFile(path);
        w->Menu_File_Import->trigger();
        QVERIFY(w.choices->shown().empty());
        QCOMPARE(w->headerText(doc::HeaderFileId), QStringLiteral("REC"));
    }

    void anImportIsOneUndoStep()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keiyaku.cpy"));
        writeFile(path, copybookOf36Fields());
        ScriptedWindow w;
        fillEarlierDocument(*w.main);
        w->history().markSaved();
        const doc::DocumentContent before = doc::DocumentContent::of(*w.main);
        const int steps = w->history().stack().count();

        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.main.get()));
        w.cmdImport->answerFile(path);
        w->Menu_File_Import->trigger();
        const doc::DocumentContent imported = doc::DocumentContent::of(*w.main);
        QCOMPARE(w->history().stack().count(), steps + 1);
        QVERIFY(w->Menu_Edit_Undo->isEnabled());

        w->Spd_Main->setFocus();
        QTest::keyClick(w->Spd_Main, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(doc::DocumentContent::of(*w.main) == before);
        QVERIFY(!w->history().isModified()); // back to what was saved
        QVERIFY(!statusText(*w.main).contains(QStringLiteral("COBOL:")));
        w->Menu_Edit_Redo->trigger();
        QVERIFY(doc::DocumentContent::of(*w.main) == imported);
    }

    void theQuestionComesFirstWhenUnsaved_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("imported");
        QTest::addColumn<bool>("saved"); // the layout file holds the earlier document
        const int save = int(MessageBox::Answer::Save), discard = int(MessageBox::Answer::Discard),
                  cancel = int(MessageBox::Answer::Cancel);
        QTest::newRow("nothing changed") << false << cancel << false << true << false;
        QTest::newRow("changed, 保存") << true << save << true << true << true;
        QTest::newRow("changed, 保存しない") << true << discard << true << true << false;
        QTest::newRow("changed, キャンセル") << true << cancel << true << false << false;
    }
    void theQuestionComesFirstWhenUnsaved()
    {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, imported);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        const QString layout = dir.filePath(QStringLiteral("layout.qxf"));
        const QString csv = dir.filePath(QStringLiteral("in.csv"));
        writeFile(csv, QByteArray(",0,取込,IN,Text,5\r\n"));
        ScriptedWindow w;
        w.cmdMain->answerFile(layout);
        w->Menu_File_NSave->trigger(); // an empty layout file, now the current one
        if (changed) {
            w->fieldGrid().setCellText(1, doc::ColName, QStringLiteral("未保存"));
            // And a header box typed in but not committed: the question sees it too.
            w->Txt_Name->setText(QStringLiteral("山田"));
        }
        const doc::DocumentContent before = doc::DocumentContent::of(*w.main);

        w.messages->answer(MessageBox::Answer(answer));
        w.cmdImport->answerFile(csv);
        w->Menu_File_Import->trigger();
        QStringList boxes;
        for (const auto& box : w.messages->shown())
            boxes << box.text;
        QCOMPARE(boxes,
                 asked ? QStringList{QStringLiteral("変更内容を保存しますか？")} : QStringList());
        // No file is chosen after キャンセル.
        QCOMPARE(w.cmdImport->shown().size(), size_t(imported ? 1 : 0));
        QCOMPARE(rowText(*w.main, 1),
                 imported ? QStringLiteral("|0|取込|IN|Text|5") : QStringLiteral("||未保存|||"));
        if (!imported)
            QVERIFY(doc::DocumentContent::of(*w.main) == before);
        grid::GridModel staging(doc::StagingColumns, doc::StagingRows);
        QVERIFY(layoutfile::loadFromFile(staging, layout));
        QCOMPARE(staging.cellText(layoutfile::FieldRowOffset + 1, doc::ColName),
                 saved ? QStringLiteral("未保存") : QString());
        QCOMPARE(staging.cellText(layoutfile::HeaderRow, doc::HeaderAuthor),
                 saved ? QStringLiteral("山田") : QString());
    }

    void theExportIsReadBackByTheImport()
    {
        QTemporaryDir dir;
        const QString layout = dir.filePath(QStringLiteral("受注.qxf"));
        const QString csv = dir.filePath(QStringLiteral("受注.csv"));
        ScriptedWindow w;
        w.cmdMain->answerFile(layout);
        w->Menu_File_NSave->trigger();
        // Cells that need quoting, a formula-like text, Japanese, a gap, and rows to the end.
        const QStringList rows[] = {
            {"キー", "1", "区分, 種別", "KBN", "Text", "2", "XX"},
            {"", "0", "説明 \"引用\"\n二行目", "SETSUMEI", "Text", "40", ""},
            {"", "", "=SUM(A1)", "-X", "", "", ""},
            {"", "", "", "", "", "", ""},
            {"末尾", "0", "'0001", "LAST", "Double", "8", "COMP-2"},
        };
        for (int r = 0; r < 5; ++r)
            for (int c = 1; c <= doc::FieldColumns; ++c)
                w->fieldGrid().setCellText(r + 1, c, rows[r][c - 1]);
        for (int c = 1; c <= doc::FieldColumns; ++c)
            w->fieldGrid().setCellText(doc::FieldRows, c, rows[4][c - 1]);
        // A cell typed in and not yet committed goes out too.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.main.get()));
        const QModelIndex idx = w->fieldGrid().index(5, doc::ColName - 1);
        w->Spd_Main->setFocus();
        w->Spd_Main->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
        w->Spd_Main->edit(idx);
        auto* editor = qobject_cast<QLineEdit*>(w->Spd_Main->cellEditor());
        QVERIFY(editor);
        editor->setText(QStringLiteral("未確定"));

        w.cmdImport->answerFile(csv);
        w->Menu_File_Export->trigger();
        QVERIFY(w.messages->shown().empty());
        QCOMPARE(w.cmdImport->shown().back().fileName, QDir::toNativeSeparators(csv));
        QCOMPARE(rowText(*w.main, 6), QStringLiteral("||未確定|||"));
        const QByteArray bytes = readFile(csv);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                                 "グループ,KEY,フィールド名,フィールドID,タイプ,サイズ,形式\r\n"));
        QVERIFY(bytes.endsWith("\r\n末尾,0,''0001,LAST,Double,8,COMP-2\r\n"));
        QCOMPARE(bytes.count("\r\n"), 1 + doc::FieldRows); // the line break in a cell stays LF
        w->Menu_File_Save->trigger();

        // Into a new window: the same field grid, and the same layout file byte for byte.
        ScriptedWindow back;
        back.cmdImport->answerFile(csv);
        back->Menu_File_Import->trigger();
        QVERIFY(back.messages->shown().empty());
        const QString again = dir.filePath(QStringLiteral("again.qxf"));
        back.cmdMain->answerFile(again);
        back->Menu_File_NSave->trigger();
        QCOMPARE(readFile(again), readFile(layout));
    }

    // 作成 and エクスポート never write over the open layout file or the file last imported,
    // whatever name leads to it; the box names both and nothing is written.
    void anOutputThatIsAnInputIsRefused()
    {
        QTemporaryDir dir;
        const QString layout = dir.filePath(QStringLiteral("受注.qxf"));
        const QString copybook = dir.filePath(QStringLiteral("受注.cpy"));
        writeFile(copybook, cobol({"01  R.", "    05  A PIC X(4)."}));
        ScriptedWindow w;
        w.cmdImport->answerFile(copybook);
        w->Menu_File_Import->trigger();
        w.cmdMain->answerFile(layout);
        w->Menu_File_NSave->trigger();
        QVERIFY(w.messages->shown().empty());
        const QString link = dir.filePath(QStringLiteral("link.xls"));
        const QString hardLink = dir.filePath(QStringLiteral("hard.csv"));
        QVERIFY(QFile::link(layout, link));
        QCOMPARE(::link(QFile::encodeName(copybook).constData(),
                        QFile::encodeName(hardLink).constData()),
                 0);
        const QByteArray layoutBytes = readFile(layout);
        const QByteArray copybookBytes = readFile(copybook);
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
        struct Case {
            bool create; // 作成, else エクスポート
            QString output;
            QString input;
        };
        const Case cases[] = {
            {true, layout, layout},      {true, link, layout},    {true, copybook, copybook},
            {true, hardLink, copybook},  {false, layout, layout}, {false, link, layout},
            {false, hardLink, copybook},
        };
        for (const Case& c : cases) {
            w.messages->clear();
            if (c.create) {
                w.cmdSave->answerFile(c.output);
                w->Btn_Adv_Click();
            } else {
                w.cmdImport->answerFile(c.output);
                w->Menu_File_Export->trigger();
            }
            QCOMPARE(w.messages->shown().size(), size_t(1));
            QCOMPARE(w.messages->shown()[0].text, savefile::sameFileText(c.input, c.output));
            QCOMPARE(w.messages->shown()[0].title, layoutfile::applicationTitle());
            QCOMPARE(readFile(layout), layoutBytes);
            QCOMPARE(readFile(copybook), copybookBytes);
            QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
        }
        // Another name is written as ever.
        w.messages->clear();
        w.cmdSave->answerFile(dir.filePath(QStringLiteral("受注.xls")));
        w->Btn_Adv_Click();
        QCOMPARE(w.messages->shown().back().text, QStringLiteral("レイアウトが完成しました。"));
    }

    // The copybook entries of the export's dialog: a name given the dialog's .csv becomes .cpy;
    // the Shift_JIS entry writes CP932; a row that cannot be written is named in the box.
    void theExportWritesACopybook()
    {
        QTemporaryDir dir;
        ScriptedWindow w;
        w->setHeaderText(doc::HeaderFileId, QStringLiteral("JUCHU01"));
        const QStringList row{"", "0", "受注番号", "JNO", "Long", "6", "S9(9)V99 COMP-3"};
        for (int c = 1; c <= doc::FieldColumns; ++c)
            w->fieldGrid().setCellText(1, c, row[c - 1]);
        w.cmdImport->answerFile(dir.filePath(QStringLiteral("out.csv")), 2);
        w->Menu_File_Export->trigger();
        QVERIFY(w.messages->shown().empty());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.csv"))));
        QCOMPARE(QString::fromUtf8(readFile(dir.filePath(QStringLiteral("out.cpy")))),
                 QStringLiteral("       01  JUCHU01.\n"
                                "           05  JNO PIC S9(9)V99 COMP-3. *> 受注番号\n"));
        w.cmdImport->answerFile(dir.filePath(QStringLiteral("sjis.cpy")), 3);
        w->Menu_File_Export->trigger();
        QVERIFY(readFile(dir.filePath(QStringLiteral("sjis.cpy"))).contains("\x8e\xf3\x92\x8d"));

        w->fieldGrid().setCellText(1, doc::ColId, QStringLiteral("受注 番号"));
        w.cmdImport->answerFile(dir.filePath(QStringLiteral("bad.cpy")));
        w->Menu_File_Export->trigger();
        QCOMPARE(w.messages->shown().size(), size_t(1));
        QCOMPARE(w.messages->shown()[0].text,
                 QStringLiteral("コピーブックを保存できませんでした。"));
        QVERIFY(w.messages->shown()[0].informativeText.contains(
            QStringLiteral("行 1: フィールドID「受注 番号」")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("bad.cpy"))));
    }

    void aFailedExportSaysSo()
    {
        QTemporaryDir dir;
        ScriptedWindow w;
        w->fieldGrid().setCellText(1, doc::ColName, QStringLiteral("A"));
        const QString path = dir.filePath(QStringLiteral("no-such-folder/out.csv"));
        w.cmdImport->answerFile(path);
        w->Menu_File_Export->trigger();
        QCOMPARE(w.messages->shown().size(), size_t(1));
        const auto& box = w.messages->shown()[0];
        QCOMPARE(box.text, QStringLiteral("CSV を保存できませんでした。"));
        QCOMPARE(box.icon, MessageBox::Icon::Information);
        QCOMPARE(box.title, layoutfile::saveFailureTitle());
        QVERIFY2(box.informativeText.contains(QStringLiteral("out.csv")), // and why, under it
                 qPrintable(box.informativeText));
        QVERIFY(!QFile::exists(path));
        // A folder where the file should go: nothing replaced, the folder stays.
        w.cmdImport->answerFile(dir.path());
        w->Menu_File_Export->trigger();
        QCOMPARE(w.messages->shown().size(), size_t(2));
        QVERIFY(QFileInfo(dir.path()).isDir());
    }
};

QTEST_MAIN(TestImportExport)
#include "tst_import_export.moc"
