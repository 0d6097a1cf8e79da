// Editing in the main window as users do it: edits still open when a command reads the document,
// texts longer than a line edit's default limit, the question before unsaved changes are lost,
// the size editor's refusals, undo and redo, the caption, and the grid's keys.
#include "DocumentHistory.h"
#include "FontSetup.h"
#include "GridFile.h"
#include "LayoutFiles.h"
#include "ScriptedWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QWindow>

using dialogs::MessageBox;

namespace {

QString savedCell(const QString& path, int row, int column)
{
    grid::GridModel staging(doc::StagingColumns, doc::StagingRows);
    return layoutfile::loadFromFile(staging, path) ? staging.cellText(row, column)
                                                   : QStringLiteral("<unread>");
}

// Writes a layout file with the given header file name and first field name.
void writeLayout(const QString& path, const QString& fileName, const QString& fieldName)
{
    grid::GridModel staging(doc::StagingColumns, doc::StagingRows);
    staging.setCellText(layoutfile::HeaderRow, doc::HeaderFileName, fileName);
    staging.setCellText(layoutfile::FieldRowOffset + 1, doc::ColName, fieldName);
    QVERIFY(layoutfile::saveToFile(staging, path));
}

QModelIndex cellIndex(F_Main& w, int row, int column)
{
    return w.fieldGrid().index(row - 1, column - 1);
}

// Makes the cell current and opens its editor, as F2 would.
QWidget* openEditor(F_Main& w, int row, int column)
{
    const QModelIndex idx = cellIndex(w, row, column);
    w.Spd_Main->setFocus();
    w.Spd_Main->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    w.Spd_Main->edit(idx);
    return w.Spd_Main->cellEditor();
}

QLineEdit* openTextEditor(F_Main& w, int row, int column)
{
    return qobject_cast<QLineEdit*>(openEditor(w, row, column));
}

void showActive(F_Main& w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

QString shownCaption(F_Main& w)
{
    return w.windowHandle() ? w.windowHandle()->title() : QString();
}

QPoint currentCell(F_Main& w)
{
    const QModelIndex idx = w.Spd_Main->currentIndex();
    return {idx.row() + 1, idx.column() + 1};
}

// Types text key by key, as QTest::keyClicks does for Latin-1, and any other character as a key
// press carrying it.
void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

bool fileHolds(const QString& path, const QString& ascii)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    // The workbook keeps a text as single bytes or as UTF-16.
    QByteArray wide;
    for (QChar c : ascii)
        wide.append(char(c.unicode())).append('\0');
    return bytes.contains(ascii.toLatin1()) || bytes.contains(wide);
}

} // namespace

class TestEditing : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        installFontSubstitutes();
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void pendingEditsAreCommittedBeforeTheDocumentIsRead_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("inHeader");
        for (const char* command :
             {"上書き保存", "名前を付けて保存", "作成", "印刷プレビュー", "印刷"}) {
            QTest::addRow("%s, a cell being edited", command)
                << QString::fromUtf8(command) << false;
            QTest::addRow("%s, a header box being typed in", command)
                << QString::fromUtf8(command) << true;
        }
    }
    void pendingEditsAreCommittedBeforeTheDocumentIsRead()
    {
        QFETCH(QString, command);
        QFETCH(bool, inHeader);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("layout.qxf"));
        const QString xls = dir.filePath(QStringLiteral("layout.xls"));
        ScriptedWindow w;
        showActive(*w.main);
        w->fieldGrid().setCellText(1, doc::ColSize, QStringLiteral("8"));
        if (command == QStringLiteral("上書き保存")) {
            w.cmdMain->answerFile(file); // the current file
            w->Menu_File_NSave->trigger();
        }
        w->history().restart();

        // Typed, not confirmed with Enter: before, Save wrote the file without it, and Save As
        // committed it only into the grid once its dialog had taken the focus.
        const QString typed = QStringLiteral("PENDING1");
        if (inHeader) {
            w->Txt_FileName->setFocus();
            QTest::keyClicks(w->Txt_FileName, typed);
        } else {
            QTest::keyClicks(openTextEditor(*w.main, 1, doc::ColName), typed);
        }
        if (command == QStringLiteral("作成")) {
            w.cmdSave->answerFile(xls);
            w->Btn_Adv->click();
            QVERIFY(fileHolds(xls, typed));
        } else if (command.startsWith(QStringLiteral("印刷"))) {
            (command == QStringLiteral("印刷") ? w->Menu_File_Print : w->Menu_File_Preview)
                ->trigger();
            QCOMPARE(w.printer->shown().size(), size_t(1));
            QVERIFY(pdfText(w.printer->shown()[0].pdf).contains(typed));
        } else {
            w.cmdMain->answerFile(file);
            (command == QStringLiteral("上書き保存") ? w->Menu_File_Save : w->Menu_File_NSave)
                ->trigger();
            QCOMPARE(savedCell(file, inHeader ? layoutfile::HeaderRow : 101,
                               inHeader ? int(doc::HeaderFileName) : int(doc::ColName)),
                     typed);
        }
        // Committed as Enter commits: into the document, as one undo step.
        QVERIFY(!w->Spd_Main->cellEditor());
        QCOMPARE(inHeader ? w->Txt_FileName->text() : w->fieldGrid().cellText(1, doc::ColName),
                 typed);
        QCOMPARE(w->history().stack().count(), 1);
    }

    void aRefusedSizeBeingEditedIsRevertedBeforeASave()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("layout.qxf"));
        ScriptedWindow w;
        showActive(*w.main);
        w->fieldGrid().setCellText(2, doc::ColSize, QStringLiteral("8"));
        w->history().restart();
        QLineEdit* editor = openTextEditor(*w.main, 2, doc::ColSize);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("1.5"));
        w.cmdMain->answerFile(file);
        w->Menu_File_NSave->trigger();
        QCOMPARE(savedCell(file, 102, doc::ColSize), QStringLiteral("8"));
        QVERIFY(!w->Spd_Main->cellEditor());
        QCOMPARE(w->fieldGrid().cellText(2, doc::ColSize), QStringLiteral("8"));
        QVERIFY(w->Lbl_Status->text().contains(QStringLiteral("「1.5」")));
        QVERIFY(w->Lbl_Status->text().contains(QStringLiteral("元の値に戻しました")));
        QCOMPARE(w->history().stack().count(), 0);
    }

    void textsLongerThanALineEditsDefaultLimitSurviveOpenEditAndSave()
    {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("long.qxf"));
        const QString out = dir.filePath(QStringLiteral("saved.qxf"));
        const QString header = QString(40000, QChar(u'長')) + QStringLiteral("END");
        const QString cell = QString(40000, QLatin1Char('c')) + QStringLiteral("END");
        writeLayout(in, header, cell);
        ScriptedWindow w;
        showActive(*w.main);
        w.cmdMain->answerFile(in);
        w->Menu_File_Open->trigger();
        QCOMPARE(w->Txt_FileName->text(), header);

        // The cell editor takes the whole text, and editing it keeps all of it.
        QLineEdit* editor = openTextEditor(*w.main, 1, doc::ColName);
        QCOMPARE(editor->text(), cell);
        editor->end(false);
        QTest::keyClick(editor, Qt::Key_Exclam, Qt::NoModifier);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(w->fieldGrid().cellText(1, doc::ColName), cell + QStringLiteral("!"));

        w->Txt_FileName->setFocus();
        w->Txt_FileName->end(false);
        QTest::keyClick(w->Txt_FileName, Qt::Key_Exclam, Qt::NoModifier);
        w.cmdMain->answerFile(out);
        w->Menu_File_NSave->trigger();
        QCOMPARE(savedCell(out, layoutfile::HeaderRow, doc::HeaderFileName),
                 header + QStringLiteral("!"));
        QCOMPARE(savedCell(out, 101, doc::ColName), cell + QStringLiteral("!"));
    }

    void unsavedChangesAreAskedAboutBeforeTheyAreLost_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer"); // -1: none expected
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<bool>("saveAsCancelled");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("saved");
        const int save = int(MessageBox::Answer::Save), discard = int(MessageBox::Answer::Discard),
                  cancel = int(MessageBox::Answer::Cancel);
        for (const char* command : {"閉じる", "終了", "開く"}) {
            QTest::addRow("%s, nothing changed", command)
                << QString::fromUtf8(command) << false << -1 << true << false << true << false;
            QTest::addRow("%s, 保存 to the current file", command)
                << QString::fromUtf8(command) << true << save << true << false << true << true;
            QTest::addRow("%s, 保存 without a file asks for one", command)
                << QString::fromUtf8(command) << true << save << false << false << true << true;
            QTest::addRow("%s, 保存 whose Save As is cancelled", command)
                << QString::fromUtf8(command) << true << save << false << true << false << false;
            QTest::addRow("%s, 保存しない", command)
                << QString::fromUtf8(command) << true << discard << true << false << true << false;
            QTest::addRow("%s, キャンセル", command)
                << QString::fromUtf8(command) << true << cancel << true << false << false << false;
        }
    }
    void unsavedChangesAreAskedAboutBeforeTheyAreLost()
    {
        QFETCH(QString, command);
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, hasFile);
        QFETCH(bool, saveAsCancelled);
        QFETCH(bool, goesOn);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        const QString current = dir.filePath(QStringLiteral("current.qxf"));
        const QString other = dir.filePath(QStringLiteral("other.qxf"));
        writeLayout(other, QStringLiteral("他"), QStringLiteral("OTHER"));
        ScriptedWindow w;
        showActive(*w.main);
        if (hasFile) {
            w.cmdMain->answerFile(current);
            w->Menu_File_NSave->trigger();
        }
        if (changed)
            w->fieldGrid().setData(cellIndex(*w.main, 1, doc::ColName), QStringLiteral("CHANGED"),
                                   Qt::EditRole);
        if (answer >= 0)
            w.messages->answer(MessageBox::Answer(answer));
        if (answer == int(MessageBox::Answer::Save) && !hasFile) {
            if (saveAsCancelled)
                w.cmdMain->answerCancel();
            else
                w.cmdMain->answerFile(current);
        }
        if (command == QStringLiteral("開く"))
            w.cmdMain->answerFile(other);
        w.messages->clear();

        bool wentOn = false;
        if (command == QStringLiteral("閉じる")) {
            wentOn = w->close();
        } else if (command == QStringLiteral("終了")) {
            QSignalSpy exit(w.main.get(), &F_Main::exitRequested);
            w->Menu_File_End->trigger();
            wentOn = exit.count() == 1;
        } else {
            w->Menu_File_Open->trigger();
            wentOn = w->fieldGrid().cellText(1, doc::ColName) == QStringLiteral("OTHER");
        }

        const auto& shown = w.messages->shown();
        QCOMPARE(!shown.empty() && shown[0].text == QStringLiteral("変更内容を保存しますか？") &&
                     shown[0].buttons == MessageBox::Buttons::SaveDiscardCancel &&
                     shown[0].title == QStringLiteral("Quixa Layout"),
                 changed);
        QCOMPARE(wentOn, goesOn);
        QCOMPARE(QFile::exists(current) &&
                     savedCell(current, 101, doc::ColName) == QStringLiteral("CHANGED"),
                 saved);
        if (saveAsCancelled) // Save As says why it failed
            QCOMPARE(shown.back().text, QStringLiteral("データを保存できませんでした。"));
        if (!goesOn)
            QCOMPARE(w->fieldGrid().cellText(1, doc::ColName), QStringLiteral("CHANGED"));
    }

    void noQuestionWithoutARealChange()
    {
        ScriptedWindow w;
        showActive(*w.main);
        grid::GridModel& g = w->fieldGrid();
        // The same text typed again.
        g.setData(cellIndex(*w.main, 3, doc::ColName), QString(), Qt::EditRole);
        // A change undone back to where the document was.
        g.setData(cellIndex(*w.main, 3, doc::ColName), QStringLiteral("x"), Qt::EditRole);
        w->Menu_Edit_Undo->trigger();
        // A header box edit typed back as it was.
        w->Txt_Ver->setFocus();
        QTest::keyClicks(w->Txt_Ver, QStringLiteral("1"));
        QTest::keyClick(w->Txt_Ver, Qt::Key_Return);
        QTest::keyClick(w->Txt_Ver, Qt::Key_Backspace);
        QTest::keyClick(w->Txt_Ver, Qt::Key_Return);
        QVERIFY(w->close());
        QVERIFY(w.messages->shown().empty());
    }

    // New empties the grid of the open file: that differs from the file, so the caption marks it,
    // closing asks about it, and Save writes the emptied grid over the file without a dialog.
    void newCountsAsAChangeOfTheOpenFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("受注.qxf"));
        ScriptedWindow w;
        showActive(*w.main);
        w->fieldGrid().setData(cellIndex(*w.main, 1, doc::ColName), QStringLiteral("x"),
                               Qt::EditRole);
        w.cmdMain->answerFile(file);
        w->Menu_File_NSave->trigger();
        QCOMPARE(shownCaption(*w.main), QStringLiteral("受注.qxf - Quixa Layout"));

        w.messages->clear();
        w.messages->answer(MessageBox::Answer::Ok);
        w->Menu_File_New->trigger();
        QCOMPARE(w.messages->shown().size(), size_t(1));
        QCOMPARE(w.messages->shown()[0].text, QStringLiteral("現在編集中のデータを破棄しますか？"));
        QVERIFY(w->history().isModified());
        QCOMPARE(shownCaption(*w.main), QStringLiteral("受注.qxf* - Quixa Layout"));

        w.messages->answer(MessageBox::Answer::Cancel);
        QVERIFY(!w->close());
        QCOMPARE(w.messages->shown().back().text, QStringLiteral("変更内容を保存しますか？"));

        w.cmdMain->clearRecord();
        w->Menu_File_Save->trigger();
        QVERIFY(w.cmdMain->shown().empty());
        QCOMPARE(savedCell(file, 101, doc::ColName), QString());
        QCOMPARE(shownCaption(*w.main), QStringLiteral("受注.qxf - Quixa Layout"));
        w.messages->clear();
        QVERIFY(w->close());
        QVERIFY(w.messages->shown().empty());
    }

    void newOnAnEmptyDocumentChangesNothing()
    {
        ScriptedWindow w;
        showActive(*w.main);
        w.messages->answer(MessageBox::Answer::Ok);
        w->Menu_File_New->trigger();
        QVERIFY(!w->history().isModified());
        QVERIFY(w->close()); // nothing to ask about
        QCOMPARE(w.messages->shown().size(), size_t(1));
    }

    void theSizeEditorNeverChangesWhatWasTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // the cell's text when taken
        QTest::addColumn<QString>("why");    // what the status line says when refused
        // Before, the editor dropped the keys it did not like: "1.5" became 15, "-1" 1 and
        // "100000" 10000.
        QTest::newRow("1.5") << QStringLiteral("1.5") << QString()
                             << QStringLiteral("「.」は数字ではありません");
        QTest::newRow("-1") << QStringLiteral("-1") << QString()
                            << QStringLiteral("「-」は数字ではありません");
        QTest::newRow("100000") << QStringLiteral("100000") << QString()
                                << QStringLiteral("6 桁あります");
        QTest::newRow("12a") << QStringLiteral("12a") << QString()
                             << QStringLiteral("「a」は数字ではありません");
        QTest::newRow("a leading blank")
            << QStringLiteral(" 7") << QString() << QStringLiteral("空白は数字ではありません");
        QTest::newRow("an ideographic blank") << QStringLiteral("７　") << QString()
                                              << QStringLiteral("全角の空白は数字ではありません");
        // An input method writes full-width digits: "１０" shows 10 and is taken as 10.
        QTest::newRow("full-width too large") << QStringLiteral("１２３４５６") << QString()
                                              << QStringLiteral("全角の数字は半角の数字として");
        QTest::newRow("full-width digits")
            << QStringLiteral("１０") << QStringLiteral("10") << QString();
        QTest::newRow("mixed widths") << QStringLiteral("9９") << QStringLiteral("99") << QString();
        QTest::newRow("0") << QStringLiteral("0") << QStringLiteral("0") << QString();
        QTest::newRow("99999") << QStringLiteral("99999") << QStringLiteral("99999") << QString();
        QTest::newRow("emptied") << QString() << QString() << QString();
    }
    void theSizeEditorNeverChangesWhatWasTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, why);
        ScriptedWindow w;
        showActive(*w.main);
        w->fieldGrid().setCellText(3, doc::ColSize, QStringLiteral("8"));
        QLineEdit* editor = openTextEditor(*w.main, 3, doc::ColSize);
        QVERIFY(editor);
        editor->clear();
        typeText(editor, typed);
        QCOMPARE(editor->text(), typed);
        QTest::keyClick(editor, Qt::Key_Return);
        if (why.isEmpty()) {
            QVERIFY(!w->Spd_Main->cellEditor());
            QCOMPARE(w->fieldGrid().cellText(3, doc::ColSize), stored);
            QCOMPARE(currentCell(*w.main), QPoint(4, doc::ColSize));
            QVERIFY(!w->Lbl_Status->text().contains(QStringLiteral("入力できません")));
            return;
        }
        // Refused: the editor stays open with the text as typed, the cell keeps its value, and
        // the status line says why.
        QCOMPARE(w->Spd_Main->cellEditor(), editor);
        QCOMPARE(editor->text(), typed);
        QCOMPARE(w->fieldGrid().cellText(3, doc::ColSize), QStringLiteral("8"));
        QCOMPARE(currentCell(*w.main), QPoint(3, doc::ColSize));
        const QString status = w->Lbl_Status->text();
        QVERIFY2(status.contains(QStringLiteral("「%1」").arg(typed.toHtmlEscaped())),
                 qPrintable(status));
        QVERIFY2(status.contains(why), qPrintable(status));
        QVERIFY(status.contains(QStringLiteral("0 から 99999 の整数")));
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!w->Spd_Main->cellEditor());
        QVERIFY(!w->Lbl_Status->text().contains(QStringLiteral("入力できません")));
    }

    void ctrlZUndoesAPasteOfAHundredRowsAtOnce()
    {
        ScriptedWindow w;
        showActive(*w.main);
        QString rows;
        for (int r = 1; r <= 100; ++r)
            rows += QStringLiteral("名前%1\tID%1\n").arg(r);
        QGuiApplication::clipboard()->setText(rows);
        w->Spd_Main->setFocus();
        w->Spd_Main->selectionModel()->setCurrentIndex(cellIndex(*w.main, 1, doc::ColName),
                                                       QItemSelectionModel::ClearAndSelect);
        QVERIFY(!w->Menu_Edit_Undo->isEnabled());
        QTest::keyClick(w->Spd_Main, Qt::Key_V, Qt::ControlModifier);
        grid::GridModel& g = w->fieldGrid();
        QCOMPARE(g.cellText(100, doc::ColId), QStringLiteral("ID100"));
        QCOMPARE(w->history().stack().count(), 1);
        QVERIFY(w->Menu_Edit_Undo->isEnabled());

        QTest::keyClick(w->Spd_Main, Qt::Key_Z, Qt::ControlModifier);
        for (int r = 1; r <= 100; ++r)
            QVERIFY(g.cellText(r, doc::ColName).isEmpty() && g.cellText(r, doc::ColId).isEmpty());
        QVERIFY(!w->Menu_Edit_Undo->isEnabled());
        QVERIFY(w->Menu_Edit_Redo->isEnabled());
        QTest::keyClick(w->Spd_Main, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(g.cellText(100, doc::ColId), QStringLiteral("ID100"));
        QTest::keyClick(w->Spd_Main, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(w->Spd_Main, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(g.cellText(1, doc::ColName), QStringLiteral("名前1"));
        QVERIFY(!w->Menu_Edit_Redo->isEnabled());
    }

    void windowCommandsAreStepsOfTheirOwn()
    {
        ScriptedWindow w;
        showActive(*w.main);
        grid::GridModel& g = w->fieldGrid();
        for (int r = 1; r <= 3; ++r)
            g.setCellText(r, doc::ColName, QStringLiteral("行%1").arg(r));
        w->history().restart();
        const auto undo = [&] { w->Menu_Edit_Undo->trigger(); };

        w->Spd_Main_RightClick(1, 3, 2, 0, 0);
        w->Menu_List->hide();
        w->Menu_List_Insert->trigger();
        QCOMPARE(g.cellText(3, doc::ColName), QStringLiteral("行2"));
        w->Spd_Main_RightClick(1, 3, 1, 0, 0);
        w->Menu_List->hide();
        w->Menu_List_Cut->trigger();
        QCOMPARE(g.cellText(1, doc::ColName), QString());
        w->Spd_Main_RightClick(1, 3, 1, 0, 0);
        w->Menu_List->hide();
        w->Menu_List_Delete->trigger();
        QCOMPARE(g.cellText(1, doc::ColName), QString()); // the inserted row moved up
        QCOMPARE(w->history().stack().count(), 3);
        undo();
        undo();
        QCOMPARE(g.cellText(1, doc::ColName), QStringLiteral("行1"));
        undo();
        QCOMPARE(g.cellText(2, doc::ColName), QStringLiteral("行2"));
        QCOMPARE(g.cellText(3, doc::ColName), QStringLiteral("行3"));
        QVERIFY(!w->history().isModified());
    }

    void headerEditsAreOneStepEachAndTheBoxKeepsItsOwnUndo()
    {
        ScriptedWindow w;
        showActive(*w.main);
        QLineEdit* box = w->Txt_FileID;
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("J01"));
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, QStringLiteral("X"));
        QTest::keyClick(box, Qt::Key_Tab); // leaving the box commits too
        QCOMPARE(w->history().stack().count(), 2);
        box->setFocus();
        // Nothing typed since the last step: Ctrl+Z in the box undoes the document's last step.
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("J01"));
        QCOMPARE(w->history().stack().index(), 1);
        // Typing not yet committed: Ctrl+Z undoes the typing in the box, as a text box does.
        QTest::keyClicks(box, QStringLiteral("Y"));
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("J01"));
        QCOMPARE(w->history().stack().index(), 1);
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->text(), QString());
        QCOMPARE(w->history().stack().index(), 0);
    }

    void newOpenAndSaveAndTheHistory()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.qxf"));
        ScriptedWindow w;
        showActive(*w.main);
        grid::GridModel& g = w->fieldGrid();
        g.setData(cellIndex(*w.main, 1, doc::ColName), QStringLiteral("一"), Qt::EditRole);
        w.cmdMain->answerFile(file);
        w->Menu_File_NSave->trigger();
        QCOMPARE(w->history().stack().count(), 1); // a save adds no step
        QVERIFY(w->history().stack().isClean());

        w.messages->answer(MessageBox::Answer::Ok);
        w->Menu_File_New->trigger();
        QCOMPARE(w->history().stack().count(), 2); // New is a step
        QCOMPARE(g.cellText(1, doc::ColName), QString());
        w->Menu_Edit_Undo->trigger();
        QCOMPARE(g.cellText(1, doc::ColName), QStringLiteral("一"));
        QVERIFY(!w->history().isModified()); // as the file holds it again

        w.messages->answer(MessageBox::Answer::Discard);
        w.cmdMain->answerFile(file);
        w->Menu_File_Open->trigger();
        QCOMPARE(w->history().stack().count(), 0); // a new history for the opened file
        QVERIFY(!w->Menu_Edit_Undo->isEnabled());
        QVERIFY(!w->Menu_Edit_Redo->isEnabled());
    }

    void theCaptionNamesTheFileAndMarksChanges()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.qxf"));
        const QString b = dir.filePath(QStringLiteral("b.qxf"));
        writeLayout(b, QStringLiteral("B"), QStringLiteral("b"));
        ScriptedWindow w;
        showActive(*w.main);
        grid::GridModel& g = w->fieldGrid();
        const auto edit = [&](const QString& text) {
            g.setData(cellIndex(*w.main, 1, doc::ColName), text, Qt::EditRole);
        };
        QCOMPARE(shownCaption(*w.main), QStringLiteral("Quixa Layout"));
        edit(QStringLiteral("x"));
        QCOMPARE(shownCaption(*w.main), QStringLiteral("Quixa Layout")); // no file, no name
        w.cmdMain->answerFile(a);
        w->Menu_File_NSave->trigger();
        QCOMPARE(shownCaption(*w.main), QStringLiteral("a.qxf - Quixa Layout"));
        edit(QStringLiteral("y"));
        QCOMPARE(shownCaption(*w.main), QStringLiteral("a.qxf* - Quixa Layout"));
        w->Menu_Edit_Undo->trigger();
        QCOMPARE(shownCaption(*w.main), QStringLiteral("a.qxf - Quixa Layout"));
        w->Menu_Edit_Redo->trigger();
        w->Menu_File_Save->trigger();
        QCOMPARE(shownCaption(*w.main), QStringLiteral("a.qxf - Quixa Layout"));
        w.cmdMain->answerFile(b);
        w->Menu_File_Open->trigger();
        QCOMPARE(shownCaption(*w.main), QStringLiteral("b.qxf - Quixa Layout"));
        w.cmdMain->answerCancel(); // a failed Open keeps the file and its name
        w->Menu_File_Open->trigger();
        QCOMPARE(shownCaption(*w.main), QStringLiteral("b.qxf - Quixa Layout"));
    }

    void gridKeysMoveAsInASpreadsheet_data()
    {
        QTest::addColumn<QPoint>("from");   // row, column
        QTest::addColumn<QString>("typed"); // null: no cell is being edited
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<bool>("editing"); // still editing afterwards
        const int none = Qt::NoModifier, shift = Qt::ShiftModifier;
        const QString idle;
        QTest::newRow("Tab") << QPoint(1, 1) << idle << int(Qt::Key_Tab) << none << QPoint(1, 2)
                             << false;
        QTest::newRow("Tab at a row's end goes on to the next row")
            << QPoint(1, 7) << idle << int(Qt::Key_Tab) << none << QPoint(2, 1) << false;
        QTest::newRow("Shift+Tab back to the previous row")
            << QPoint(2, 1) << idle << int(Qt::Key_Backtab) << shift << QPoint(1, 7) << false;
        QTest::newRow("Shift+Tab in the first cell stays")
            << QPoint(1, 1) << idle << int(Qt::Key_Backtab) << shift << QPoint(1, 1) << false;
        QTest::newRow("Tab in the last cell stays")
            << QPoint(500, 7) << idle << int(Qt::Key_Tab) << none << QPoint(500, 7) << false;
        QTest::newRow("Enter moves down")
            << QPoint(1, 3) << idle << int(Qt::Key_Return) << none << QPoint(2, 3) << false;
        QTest::newRow("Shift+Enter moves up")
            << QPoint(5, 3) << idle << int(Qt::Key_Return) << shift << QPoint(4, 3) << false;
        QTest::newRow("Tab while editing commits and moves on")
            << QPoint(1, 1) << QStringLiteral("abc") << int(Qt::Key_Tab) << none << QPoint(1, 2)
            << false;
        QTest::newRow("Shift+Tab while editing")
            << QPoint(2, 1) << QStringLiteral("def") << int(Qt::Key_Backtab) << shift
            << QPoint(1, 7) << false;
        QTest::newRow("Enter while editing commits and moves down")
            << QPoint(1, 3) << QStringLiteral("ghi") << int(Qt::Key_Return) << none << QPoint(2, 3)
            << false;
        QTest::newRow("Tab with a refused size stays in the editor")
            << QPoint(1, 6) << QStringLiteral("1.5") << int(Qt::Key_Tab) << none << QPoint(1, 6)
            << true;
    }
    void gridKeysMoveAsInASpreadsheet()
    {
        QFETCH(QPoint, from);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QPoint, to);
        QFETCH(bool, editing);
        ScriptedWindow w;
        showActive(*w.main);
        QWidget* target = w->Spd_Main;
        if (typed.isNull()) {
            w->Spd_Main->setFocus();
            w->Spd_Main->selectionModel()->setCurrentIndex(cellIndex(*w.main, from.x(), from.y()),
                                                           QItemSelectionModel::ClearAndSelect);
        } else {
            target = openTextEditor(*w.main, from.x(), from.y());
            QTest::keyClicks(target, typed);
        }
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(currentCell(*w.main), to);
        QCOMPARE(w->Spd_Main->cellEditor() != nullptr, editing);
        QCOMPARE(QApplication::focusWidget() == w->Spd_Main, !editing);
        if (!typed.isNull() && !editing)
            QCOMPARE(w->fieldGrid().cellText(from.x(), from.y()), typed);
    }

    void f2TypingAndSpaceStartTheirWork()
    {
        ScriptedWindow w;
        showActive(*w.main);
        grid::GridModel& g = w->fieldGrid();
        g.setCellText(2, doc::ColName, QStringLiteral("名前"));
        w->history().restart();
        w->Spd_Main->setFocus();
        QItemSelectionModel* sel = w->Spd_Main->selectionModel();
        sel->setCurrentIndex(cellIndex(*w.main, 2, doc::ColName),
                             QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(w->Spd_Main, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(w->Spd_Main->cellEditor());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("名前"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QTest::keyClick(w->Spd_Main, Qt::Key_X, Qt::NoModifier);
        editor = qobject_cast<QLineEdit*>(w->Spd_Main->cellEditor());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("x")); // typing replaces the text
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(g.cellText(2, doc::ColName), QStringLiteral("x"));

        sel->setCurrentIndex(cellIndex(*w.main, 4, doc::ColKey),
                             QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(w->Spd_Main, Qt::Key_Space);
        QCOMPARE(g.cellText(4, doc::ColKey), QStringLiteral("1"));
        QTest::keyClick(w->Spd_Main, Qt::Key_Space);
        QCOMPARE(g.cellText(4, doc::ColKey), QStringLiteral("0"));
        QCOMPARE(w->history().stack().count(), 3);
    }

    void ctrlTabLeavesTheGrid()
    {
        ScriptedWindow w;
        showActive(*w.main);
        QLineEdit* editor = openTextEditor(*w.main, 1, doc::ColName);
        QTest::keyClicks(editor, QStringLiteral("abc"));
        QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), w->Btn_Adv);
        QCOMPARE(w->fieldGrid().cellText(1, doc::ColName), QStringLiteral("abc"));
        w->Spd_Main->setFocus();
        QTest::keyClick(w->Spd_Main, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w->Txt_Ver);
    }

    void aRightClickOnACellBeingEditedOpensTheRowsPopup_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept"); // the cell's text afterwards
        QTest::newRow("a text, committed")
            << int(doc::ColId) << QStringLiteral("ID4") << QStringLiteral("ID4");
        QTest::newRow("a refused size, reverted")
            << int(doc::ColSize) << QStringLiteral("x1") << QStringLiteral("8");
    }
    void aRightClickOnACellBeingEditedOpensTheRowsPopup()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        ScriptedWindow w;
        showActive(*w.main);
        w->fieldGrid().setCellText(4, doc::ColSize, QStringLiteral("8"));
        QLineEdit* editor = openTextEditor(*w.main, 4, column);
        editor->clear();
        QTest::keyClicks(editor, typed);
        const QPoint at = editor->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, editor->mapToGlobal(at));
        QApplication::sendEvent(editor, &click);
        QVERIFY(!w->Spd_Main->cellEditor());
        QCOMPARE(w->fieldGrid().cellText(4, column), kept);
        QTRY_VERIFY(w->Menu_List->isVisible());
        QCOMPARE(w->fieldGrid().selectedBlock(), (grid::GridModel::Block{0, 4, 7, 4}));
        w->Menu_List->hide();
    }

    void theStatusLineFollowsEveryChangeBelowTheFixedControls()
    {
        ScriptedWindow w;
        showActive(*w.main);
        // Under the client area, whose size and controls stay as they are.
        QCOMPARE(w->centralWidget()->size(),
                 QSize(w->twips(F_Main::ClientWidthTwips), w->twips(F_Main::ClientHeightTwips)));
        QVERIFY(w->Lbl_Status->mapTo(w.main.get(), QPoint(0, 0)).y() >=
                w->centralWidget()->geometry().bottom());
        QVERIFY(w->Lbl_Status->isVisible());
        const auto shown = [&] { return w->Lbl_Status->text(); };
        QCOMPARE(shown(), QStringLiteral("0 項目 / 0 バイト"));

        grid::GridModel& g = w->fieldGrid();
        g.setData(cellIndex(*w.main, 1, doc::ColSize), QStringLiteral("10"), Qt::EditRole);
        QCOMPARE(shown(), QStringLiteral("1 項目 / 10 バイト"));
        w->Txt_RecSize->setFocus();
        QTest::keyClicks(w->Txt_RecSize, QStringLiteral("12")); // followed while typed
        QVERIFY(shown().contains(QStringLiteral("（レコードサイズ 12 と一致しません）")));
        QTest::keyClick(w->Txt_RecSize, Qt::Key_Return);
        g.setData(cellIndex(*w.main, 3, doc::ColName), QStringLiteral("三"), Qt::EditRole);
        QVERIFY(shown().contains(
            QStringLiteral("行 3 以降は作図されません（行 2 にサイズがありません）")));
        w->Menu_Edit_Undo->trigger();
        w->Menu_Edit_Undo->trigger();
        QCOMPARE(shown(), QStringLiteral("1 項目 / 10 バイト"));
        w->Menu_Edit_Undo->trigger();
        QCOMPARE(shown(), QStringLiteral("0 項目 / 0 バイト"));
    }

    void theTypeListShowsWholeNamesWhileTheColumnKeepsItsWidth()
    {
        ScriptedWindow w;
        showActive(*w.main);
        const int columnWidth = w->Spd_Main->columnWidth(doc::ColType - 1);
        auto* box = qobject_cast<QComboBox*>(openEditor(*w.main, 1, doc::ColType));
        QVERIFY(box);
        int widest = 0;
        for (const char* name : {"Integer", "Variant", "Boolen", "Double", "Single"})
            widest = std::max(widest, box->fontMetrics().horizontalAdvance(QLatin1String(name)));
        // The closed box shows a whole name beside its arrow, and so does its list.
        QStyleOptionComboBox option;
        option.initFrom(box);
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, box);
        QVERIFY2(field.width() >= widest,
                 qPrintable(QStringLiteral("%1 < %2").arg(field.width()).arg(widest)));
        QVERIFY(box->view()->minimumWidth() >= widest);
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(w->Spd_Main->columnWidth(doc::ColType - 1), columnWidth);
    }
};

QTEST_MAIN(TestEditing)
#include "tst_editing.moc"
