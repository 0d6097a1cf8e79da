// What a spreadsheet user relies on without thinking: an input method composing in the text cells
// only, the type list's keys and arrow, tooltips for what is cut short, Ctrl+S, undo in a header
// box, undo and redo showing what they change, and the windows of a run where the main window
// stood.
#include "DocumentHistory.h"
#include "F_Syori.h"
#include "GridFile.h"
#include "LayoutFiles.h"
#include "ModalAnswer.h"
#include "ScriptedWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

namespace {

// Rows and columns count from 1 here, as in cellText, while the model's indexes count from 0: row
// 300 becomes index row 299.
QModelIndex cellIndex(F_Main& w, int row, int column)
{
    return w.fieldGrid().index(row - 1, column - 1);
}

// ClearAndSelect leaves this one cell selected, so no block from an earlier step stays behind.
void makeCurrent(F_Main& w, int row, int column)
{
    w.Spd_Main->setFocus();
    w.Spd_Main->selectionModel()->setCurrentIndex(cellIndex(w, row, column),
                                                  QItemSelectionModel::ClearAndSelect);
}

// What the platform's input method asks the focus widget before it composes.
bool inputMethodOn(QWidget* widget)
{
    // sendEvent delivers the query at once, so the answer can be read from the same event on the
    // next line. An event left without a value reads as false.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(widget, &query);
    return query.value(Qt::ImEnabled).toBool();
}

// Keys, focus and editors need an active window, so the tests that type call this first. A failed
// check is recorded against the running test but returns from this helper alone.
void showActive(F_Main& w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Reads the file back into a fresh model, so the check sees what is on disk and not what the
// window holds. Rows are those of the saved sheet, where field row 1 is row 101. A failed load
// gives a text of its own, because an empty result would pass for an empty cell.
QString savedCell(const QString& path, int row, int column)
{
    grid::GridModel staging(doc::StagingColumns, doc::StagingRows);
    return layoutfile::loadFromFile(staging, path) ? staging.cellText(row, column)
                                                   : QStringLiteral("<unread>");
}

// A cell counts as visible when its middle lies in the viewport, even if an edge is cut off.
// visualRect is in viewport coordinates, so a row scrolled away falls outside the rectangle.
bool cellVisible(F_Main& w, int row, int column)
{
    const QRect cell = w.Spd_Main->visualRect(cellIndex(w, row, column));
    return w.Spd_Main->viewport()->rect().contains(cell.center());
}

} // namespace

// Each private slot is one test, run by qExec from the main below. The tests build their own
// windows, so no document or undo history passes from one to the next.
class TestComforts : public QObject {
    Q_OBJECT
private slots:
    // Walks the columns of row 1 and checks two places where composing can begin: the grid while
    // the cell is current, and the editor once it is open.
    void anInputMethodComposesInTheTextCellsOnly()
    {
        ScriptedWindow w;
        showActive(*w.main);
        for (int column = 1; column <= doc::FieldColumns; ++column) {
            // The expected answer for this column: true for the group, name and ID columns, false
            // for the others.
            const bool text =
                column == doc::ColGroup || column == doc::ColName || column == doc::ColId;
            makeCurrent(*w.main, 1, column);
            // The answer to the query and the widget attribute are separate things in Qt, so both
            // have to follow the current cell.
            QCOMPARE(inputMethodOn(w->Spd_Main), text);
            QCOMPARE(w->Spd_Main->testAttribute(Qt::WA_InputMethodEnabled), text);
            if (column == doc::ColKey)
                continue; // a check box has no editor
            // Opens the editor directly, so the check does not depend on which key would start it.
            w->Spd_Main->edit(cellIndex(*w.main, 1, column));
            QWidget* editor = w->Spd_Main->cellEditor();
            QVERIFY(editor);
            QCOMPARE(inputMethodOn(editor), text);
            if (column == doc::ColSize)
                QVERIFY(editor->inputMethodHints() & Qt::ImhDigitsOnly);
            // Ends this edit before the loop moves on, so that the next column is checked on an
            // editor of its own.
            w->Spd_Main->commitOrRevertEdit();
        }
        // The header boxes compose, as every text box does.
        QVERIFY(inputMethodOn(w->Txt_FileName));
    }

    // Qt Test pairs this with the test of the same name by its _data suffix. The test runs once
    // for each row.
    void theTypeListOpensFromItsKeysAndItsArrow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("F4") << QStringLiteral("F4");
        QTest::newRow("Alt+Down") << QStringLiteral("Alt+Down");
        QTest::newRow("a click on the arrow") << QStringLiteral("click");
    }
    // Opens the list in row 2 in one of three ways, then picks an entry by keyboard and expects it
    // in the cell.
    void theTypeListOpensFromItsKeysAndItsArrow()
    {
        QFETCH(QString, how);
        ScriptedWindow w;
        showActive(*w.main);
        makeCurrent(*w.main, 2, doc::ColType);
        const QRect cell = w->Spd_Main->visualRect(cellIndex(*w.main, 2, doc::ColType));
        // A value of how other than the two key names falls through to the click, which lands 4
        // pixels inside the cell's right edge at mid height, on the arrow.
        if (how == QLatin1String("F4"))
            QTest::keyClick(w->Spd_Main, Qt::Key_F4);
        else if (how == QLatin1String("Alt+Down"))
            QTest::keyClick(w->Spd_Main, Qt::Key_Down, Qt::AltModifier);
        else
            QTest::mouseClick(w->Spd_Main->viewport(), Qt::LeftButton, {},
                              QPoint(cell.right() - 4, cell.center().y()));
        // The cast gives null both when no editor opened and when it is not a combo box, so the
        // check below covers either case.
        auto* box = qobject_cast<QComboBox*>(w->Spd_Main->cellEditor());
        QVERIFY(box);
        // The popup may appear only after more events have run, so this polls instead of looking
        // once.
        QTRY_VERIFY(box->view()->isVisible());
        QTest::keyClick(box->view(), Qt::Key_Down);
        // The entry is read from the list and not written out here, so the test holds whatever
        // order the types are listed in.
        const QString chosen = box->view()->currentIndex().data().toString();
        // An empty choice would equal a cell that was never filled, and the last comparison would
        // prove nothing.
        QVERIFY(!chosen.isEmpty());
        // Two Returns are needed: this one goes to the popup and takes the entry, the next goes to
        // the combo box and confirms the edit into the cell.
        QTest::keyClick(box->view(), Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(w->fieldGrid().cellText(2, doc::ColType), chosen);
    }

    // Compares pictures of the right half of one type cell: while its neighbour in the row is
    // current, while it is current itself, and after the current cell has moved down.
    void theTypeCellShowsItsArrowWhileCurrent()
    {
        ScriptedWindow w;
        showActive(*w.main);
        // Cuts off the left half, where the text starts, and a thin edge on the other sides. A
        // cell of 100 by 20 pixels gives a picture of 49 by 16.
        const auto arrowArea = [&] {
            const QRect cell = w->Spd_Main->visualRect(cellIndex(*w.main, 3, doc::ColType));
            return w->Spd_Main->viewport()
                ->grab(cell.adjusted(cell.width() / 2, 2, -1, -2))
                .toImage();
        };
        // The reference picture is taken with the current cell in the same row, so the later
        // pictures differ by the cell and not by the row.
        makeCurrent(*w.main, 3, doc::ColName);
        const QImage notCurrent = arrowArea();
        makeCurrent(*w.main, 3, doc::ColType);
        const QImage current = arrowArea();
        makeCurrent(*w.main, 4, doc::ColType);
        QCOMPARE(arrowArea(), notCurrent); // gone with the current cell
        // Without this the comparison above would also hold for a cell that never draws an arrow.
        QVERIFY(current != notCurrent);
    }

    // The long text ends in a tag on purpose: a tooltip may be read as rich text, so the tag has
    // to arrive escaped, as &lt;b&gt;, to be seen as typed.
    void aCellTextCutShortShowsItselfWholeAsATooltip()
    {
        ScriptedWindow w;
        showActive(*w.main);
        const QString long_ = QStringLiteral("受注明細の最終更新日時（タイムスタンプ）<b>");
        w->fieldGrid().setCellText(1, doc::ColName, long_);
        w->fieldGrid().setCellText(2, doc::ColName, QStringLiteral("短い"));
        // Sends the help event straight to the viewport, which avoids waiting for the mouse to
        // rest. The result is empty when no tooltip is up.
        const auto tooltipAt = [&](int row) {
            const QPoint at =
                w->Spd_Main->visualRect(cellIndex(*w.main, row, doc::ColName)).center();
            QHelpEvent help(QEvent::ToolTip, at, w->Spd_Main->viewport()->mapToGlobal(at));
            QApplication::sendEvent(w->Spd_Main->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        const QString shown = tooltipAt(1);
        QVERIFY2(shown.contains(long_.toHtmlEscaped()), qPrintable(shown));
        // Qt takes a tooltip down after a short delay. Without the wait, the first text could
        // still be showing when row 2 is asked.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        QCOMPARE(tooltipAt(2), QString());
    }

    // The first save asks for a name; the later ones go over the same file with an edit still
    // open, so saving has to take in unconfirmed text by itself.
    void ctrlSSavesOverTheCurrentFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("layout.qxf"));
        ScriptedWindow w;
        showActive(*w.main);
        // One answer is enough, since one dialog is expected in the whole test.
        w.cmdMain->answerFile(path);
        w->Menu_File_NSave->trigger();
        // The starting point: the file can be read and the name of field row 1 (saved row 101) is
        // empty.
        QCOMPARE(savedCell(path, 101, doc::ColName), QString());
        // Typed and not confirmed in a cell, then in a header box: Ctrl+S saves both.
        makeCurrent(*w.main, 1, doc::ColName);
        // This key goes to the grid and opens the editor with "a" in it. The next two go to the
        // editor, which makes "abc".
        QTest::keyClick(w->Spd_Main, Qt::Key_A);
        QTest::keyClicks(w->Spd_Main->cellEditor(), QStringLiteral("bc"));
        // Sent to the editor with no Return before it, so the text is still pending when the
        // shortcut arrives.
        QTest::keyClick(w->Spd_Main->cellEditor(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(savedCell(path, 101, doc::ColName), QStringLiteral("abc"));
        w->Txt_Ver->setFocus();
        QTest::keyClicks(w->Txt_Ver, QStringLiteral("1.2"));
        QTest::keyClick(w->Txt_Ver, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(savedCell(path, layoutfile::HeaderRow, doc::HeaderVersion), QStringLiteral("1.2"));
        QCOMPARE(w.cmdMain->shown().size(), size_t(1)); // no dialog the second and third time
        // Saving also marks the present step of the history as the saved one.
        QVERIFY(!w->history().isModified());
    }

    // Two undo histories meet here: the box's own, for typing not yet confirmed, and the
    // document's, for confirmed values. The box's comes first, and the document's takes over when
    // it is used up.
    void ctrlZInAHeaderBoxGoesBackOneConfirmedValueAtATime()
    {
        ScriptedWindow w;
        showActive(*w.main);
        QLineEdit* box = w->Txt_FileName;
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("AAA"));
        // Leaving the box records AAA as one document step.
        QTest::keyClick(box, Qt::Key_Tab); // confirmed
        box->setFocus();
        // Puts the cursor at the end with nothing selected, so BBB is added and the box holds
        // AAABBB instead of being replaced.
        box->end(false);
        QTest::keyClicks(box, QStringLiteral("BBB"));
        // Returns the text after the key, so each line below reads as one step of the trace.
        const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::ControlModifier) {
            QTest::keyClick(box, k, m);
            return box->text();
        };
        // The typing first, no further than the value confirmed; then the document's steps.
        QCOMPARE(key(Qt::Key_Z), QStringLiteral("AAA"));
        // The typing is used up, so this undoes the document step that set AAA and the box is
        // empty again.
        QCOMPARE(key(Qt::Key_Z), QString());
        QCOMPARE(key(Qt::Key_Y), QStringLiteral("AAA"));
        QCOMPARE(key(Qt::Key_Y), QStringLiteral("AAA")); // nothing more to redo
        QTest::keyClicks(box, QStringLiteral("C"));
        // Typing made AAAC; this takes back the C and leaves the document's step alone.
        QCOMPARE(key(Qt::Key_Z), QStringLiteral("AAA"));
        QCOMPARE(key(Qt::Key_Y), QStringLiteral("AAAC")); // the box's own redo
        // Ctrl+Shift+Z is a second redo key. With nothing left to redo it changes nothing, and two
        // lines on it does redo.
        QCOMPARE(key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier), QStringLiteral("AAAC"));
        QCOMPARE(key(Qt::Key_Z), QStringLiteral("AAA"));
        QCOMPARE(key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier), QStringLiteral("AAAC"));
        // The C was never confirmed, so the document still records AAA while the box shows AAAC.
        QCOMPARE(w->history().recordedHeader(doc::HeaderFileName), QStringLiteral("AAA"));
    }

    // Changes something, moves the view and the current cell far away, then expects undo and redo
    // to bring both back to the change.
    void undoAndRedoShowWhatTheyChange()
    {
        ScriptedWindow w;
        showActive(*w.main);
        grid::GridModel& g = w->fieldGrid();
        // setData with the edit role takes the path of a user's edit, which records a step to
        // undo.
        g.setData(cellIndex(*w.main, 300, doc::ColId), QStringLiteral("遠く"), Qt::EditRole);
        makeCurrent(*w.main, 1, doc::ColGroup);
        w->Spd_Main->scrollToTop();
        QTest::keyClick(w->Spd_Main, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(g.cellText(300, doc::ColId), QString());
        QCOMPARE(w->Spd_Main->currentIndex(), cellIndex(*w.main, 300, doc::ColId));
        QVERIFY(cellVisible(*w.main, 300, doc::ColId));
        // Scrolled away again, so that redo has to bring the row back by itself and not find it
        // still in view.
        w->Spd_Main->scrollToTop();
        QTest::keyClick(w->Spd_Main, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(g.cellText(300, doc::ColId), QStringLiteral("遠く"));
        QVERIFY(cellVisible(*w.main, 300, doc::ColId));

        // A pasted block stays selected after the paste, its undo and its redo.
        QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\nc\td\n"));
        makeCurrent(*w.main, 40, doc::ColName);
        QTest::keyClick(w->Spd_Main, Qt::Key_V, Qt::ControlModifier);
        // The block is given as left column, top row, right column, bottom row. The line break
        // that ends the clipboard text adds no third row, so the paste covers rows 40 and 41: two
        // by two, four cells.
        const grid::GridModel::Block pasted{doc::ColName, 40, doc::ColId, 41};
        QCOMPARE(g.selectedBlock(), pasted);
        QCOMPARE(w->Spd_Main->selectionModel()->selectedIndexes().size(), 4);
        makeCurrent(*w.main, 1, doc::ColGroup);
        w->Spd_Main->scrollToTop();
        // Undo and then redo, with the same demands on each: the block selected, its top left cell
        // current and its bottom right cell in view.
        for (Qt::Key k : {Qt::Key_Z, Qt::Key_Y}) {
            QTest::keyClick(w->Spd_Main, k, Qt::ControlModifier);
            QCOMPARE(g.selectedBlock(), pasted);
            QCOMPARE(w->Spd_Main->currentIndex(), cellIndex(*w.main, 40, doc::ColName));
            QCOMPARE(w->Spd_Main->selectionModel()->selectedIndexes().size(), 4);
            QVERIFY(cellVisible(*w.main, 41, doc::ColId));
        }
        // The loop ends on a redo, so the pasted text is back: "d" is the second row's second
        // value.
        QCOMPARE(g.cellText(41, doc::ColId), QStringLiteral("d"));
    }

    // Builds up two messages that fit the line, then a third that does not, and takes the third
    // away again.
    void theStatusLineShowsTheFirstMessageWithAllInItsTooltip()
    {
        ScriptedWindow w;
        showActive(*w.main);
        grid::GridModel& g = w->fieldGrid();
        g.setData(cellIndex(*w.main, 1, doc::ColSize), QStringLiteral("10"), Qt::EditRole);
        // Row 2 is left empty, which is what makes the fields from row 3 on be reported as not
        // drawn.
        g.setData(cellIndex(*w.main, 3, doc::ColName), QStringLiteral("三"), Qt::EditRole);
        // The one size entered is 10, so a record size of 480 cannot match and gives the second
        // message.
        w->Txt_RecSize->setText(QStringLiteral("480"));
        QCOMPARE(w->Lbl_Status->toolTip(), QString()); // two messages fit
        QVERIFY(!w->Lbl_Status->text().contains(QStringLiteral("…")));
        // A refused size adds a third, longer one at the front.
        makeCurrent(*w.main, 5, doc::ColSize);
        w->Spd_Main->edit(cellIndex(*w.main, 5, doc::ColSize));
        auto* editor = qobject_cast<QLineEdit*>(w->Spd_Main->cellEditor());
        QVERIFY(editor);
        // Full-width digits mixed with letters are no size, so the Return below is refused and the
        // editor stays open.
        editor->insert(QStringLiteral("１２３ａｂｃ４５６７８９０１２３"));
        QTest::keyClick(editor, Qt::Key_Return);
        const QString shown = w->Lbl_Status->text();
        const QStringList all = w->Lbl_Status->toolTip().split(QLatin1Char('\n'));
        // The tooltip holds one message a line, the refused size first, then the other two in
        // their earlier order.
        QCOMPARE(all.size(), 3);
        QVERIFY(all[0].startsWith(QStringLiteral("行 5 のサイズ")));
        QVERIFY(all[1].contains(QStringLiteral("レコードサイズ 480 と一致しません")));
        QVERIFY(all[2].contains(QStringLiteral("行 3 以降は作図されません")));
        QVERIFY2(shown.endsWith(QStringLiteral("…")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("行 5 のサイズ")));
        QVERIFY(!shown.contains(QStringLiteral("作図されません")));
        // The editor is still the one opened above, because the refused Return did not close it.
        // Escape drops the text and its message with it, and two messages fit again.
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(w->Lbl_Status->toolTip(), QString());
    }

    // Notes where the progress window and the closing message box stand during a run, and compares
    // their centres with the main window's.
    void aRunsWindowsStandWhereTheMainWindowStood()
    {
        QTemporaryDir dir;
        auto cmdSave = std::make_unique<dialogs::ScriptedCommonDialog>();
        cmdSave->answerFile(dir.filePath(QStringLiteral("layout.xls")));
        // Built by hand and not through ScriptedWindow, whose scripted boxes have no place on the
        // screen to measure.
        F_MainServices services; // the real message boxes
        services.cmdSave = std::move(cmdSave);
        F_Main w(std::move(services));
        w.fieldGrid().setCellText(1, doc::ColSize, QStringLiteral("10"));
        w.move(40, 30); // far from the centre of the large screen
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QPoint centre = w.frameGeometry().center();
        QPoint progressCentre, boxCentre;
        // The position is noted as the signal arrives, since the window may be gone once the run
        // is over.
        connect(&w, &F_Main::progressWindowShown, this,
                [&](F_Syori* p) { progressCentre = p->frameGeometry().center(); });
        // Set up before the run starts: the click below does not return until the message box is
        // answered.
        ModalAnswer answer([&](QWidget* box) {
            QCOMPARE(qobject_cast<QMessageBox*>(box)->text(),
                     QStringLiteral("レイアウトが完成しました。"));
            // Read before accept, while the box still stands on the screen.
            boxCentre = box->frameGeometry().center();
            static_cast<QDialog*>(box)->accept();
        });
        w.Btn_Adv_Click();
        QVERIFY2(answer.answered(), answer.problem());
        const QPoint screenCentre = w.screen()->availableGeometry().center();
        // Proves the test can tell the two apart: were the centres close, a box centred on the
        // screen would pass as well.
        QVERIFY((screenCentre - centre).manhattanLength() > 200);
        // A few pixels are allowed, since halving odd sizes rounds.
        QVERIFY2(
            (progressCentre - centre).manhattanLength() <= 4,
            qPrintable(QStringLiteral("%1,%2").arg(progressCentre.x()).arg(progressCentre.y())));
        QVERIFY2((boxCentre - centre).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(boxCentre.x()).arg(boxCentre.y())));
    }
};

// A screen far larger than the main window, so that its centre and the window's differ.
int main(int argc, char** argv)
{
    // Lives to the end of main, so the screen description stays on disk as long as the application
    // runs.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": 1920,
                   "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
        return 2;
    // Closing writes out what is still buffered, before the platform plugin reads the file.
    file.close();
    // Has to be set before QApplication is constructed, which is when Qt chooses and loads its
    // platform plugin. This is why the file has a main of its own and not QTEST_MAIN.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestComforts test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_comforts.moc"
