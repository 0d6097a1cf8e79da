// The main window at start-up: caption, version label, empty document, focus and tab order,
// the menus, and the field grid's popup commands.
#include "DocumentHistory.h"
#include "F_Main.h"
#include "FontSetup.h"
#include "GridDelegates.h"
#include "QxVersion.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>

class TestFMain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutes(); }

    void versionText_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("text");
        QTest::newRow("0.0.8") << 0 << 0 << 8 << "Ver 0.08";
        QTest::newRow("1.2.3") << 1 << 2 << 3 << "Ver 1.23";
        QTest::newRow("1.0.10") << 1 << 0 << 10 << "Ver 1.010";
    }
    void versionText()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, revision);
        QFETCH(QString, text);
        QCOMPARE(::versionText(major, minor, revision), text);
    }

    void startUpState()
    {
        F_Main w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Quixa Layout"));
        // The project's version (versionText's spelling is checked above).
        QCOMPARE(w.Lbl_Ver->text(),
                 ::versionText(qx::VersionMajor, qx::VersionMinor, qx::VersionPatch));
        for (int f = 1; f <= doc::HeaderCount; ++f)
            QCOMPARE(w.headerText(f), QString());
        grid::GridModel& g = w.fieldGrid();
        QCOMPARE(g.maxCols(), 7);
        QCOMPARE(g.maxRows(), 500);
        for (int r = 1; r <= 500; ++r) {
            g.setRow(r);
            for (int c = 1; c <= 7; ++c) {
                g.setCol(c);
                QVERIFY(g.text().isEmpty());
            }
            QCOMPARE(g.data(g.index(r - 1, doc::ColKey - 1), Qt::CheckStateRole).toInt(),
                     int(Qt::Unchecked));
        }
        QCOMPARE(QApplication::focusWidget(), w.Txt_FileName);
    }

    void tabOrder()
    {
        F_Main w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QList<QWidget*> expected{w.Txt_FileName, w.Txt_FileID,  w.Txt_RecSize, w.Txt_Name,
                                       w.Txt_MDate,    w.Txt_CDate,   w.Txt_Ver,     w.Spd_Main,
                                       w.Btn_Adv,      w.Txt_FileName};
        // Tab moves between the cells inside the grid; Ctrl+Tab leaves it.
        for (int i = 1; i < expected.size(); ++i) {
            QWidget* from = QApplication::focusWidget();
            QTest::keyClick(from, Qt::Key_Tab,
                            from == w.Spd_Main ? Qt::ControlModifier : Qt::NoModifier);
            QCOMPARE(QApplication::focusWidget(), expected[i]);
        }
    }

    void controlGeometryInTwips()
    {
        F_Main w;
        // 15 twips to a pixel at 96 dpi; other resolutions scale the same way.
        const double px = w.logicalDpiX() / 1440.0;
        QCOMPARE(w.centralWidget()->size(), QSize(qRound(11370 * px), qRound(8895 * px)));
        QCOMPARE(w.Spd_Main->geometry(),
                 QRect(qRound(180 * px), qRound(1740 * px), qRound(10035 * px), qRound(6555 * px)));
        QCOMPARE(w.Btn_Adv->text(), QStringLiteral("作成"));
        QCOMPARE(w.Lbl_Ver->font().pointSizeF(), 15.75);
        QCOMPARE(w.Lbl_Ver->frameShape(), QFrame::Box);
    }

    void headerTextKeptExactly()
    {
        F_Main w;
        const QString typed = QStringLiteral("  2026/13/45 x ");
        QTest::keyClicks(w.Txt_MDate, typed);
        QCOMPARE(w.headerText(doc::HeaderCreated), typed);
        w.setHeaderText(doc::HeaderRecSize, QStringLiteral(" 128 "));
        QCOMPARE(w.Txt_RecSize->text(), QStringLiteral(" 128 "));
    }

    void menus()
    {
        F_Main w;
        const QList<QAction*> bar = w.menuBar()->actions();
        QCOMPARE(bar.size(), 2);
        QCOMPARE(bar[0]->text(), QStringLiteral("ﾌｧｲﾙ(&F)"));
        QCOMPARE(bar[1]->text(), QStringLiteral("編集(&E)"));
        QStringList edit;
        for (QAction* a : w.Menu_Edit->actions())
            edit << a->text() + "|" + a->shortcut().toString() + "|" +
                        (a->isEnabled() ? "on" : "off");
        QCOMPARE(edit, (QStringList{"元に戻す(&U)|Ctrl+Z|off", "やり直し(&R)|Ctrl+Y|off"}));
        QCOMPARE(w.Menu_Edit_Redo->shortcuts().value(1),
                 QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
        QStringList file;
        for (QAction* a : w.Menu_File->actions())
            file << (a->isSeparator() ? QStringLiteral("-")
                                      : a->text() + "|" + a->shortcut().toString());
        // Import and export, the data settings, the data viewer, print preview and printing (with
        // no Ctrl+P: that key pastes in the field grid), and the recent files, each a group of its
        // own above 終了.
        QCOMPARE(file, (QStringList{"新規作成(&N)|", "開く(&O)|", "-", "名前を付けて保存(&A)|",
                                    "上書き保存(&N)|Ctrl+S", "-", "インポート(&I)...|",
                                    "エクスポート(&E)...|", "-", "データ形式(&D)...|", "-",
                                    "データを開く(&T)...|", "-", "印刷プレビュー(&V)...|",
                                    "印刷(&P)...|", "-", "最近使ったファイル(&R)|", "-", "終了|"}));
        QStringList list;
        for (QAction* a : w.Menu_List->actions())
            list << (a->isSeparator() ? QStringLiteral("-")
                                      : a->text() + "|" + a->shortcut().toString());
        QCOMPARE(list, (QStringList{"切り取り(&T)|Ctrl+X", "ｺﾋﾟｰ(&C)|Ctrl+C", "貼り付け(&P)|Ctrl+P",
                                    "-", "挿入(&I)|", "削除(&D)|"}));
    }

    void rightClickSelectsTheWholeRowThenCopyPasteInsertDelete()
    {
        F_Main w;
        grid::GridModel& g = w.fieldGrid();
        // Row 3 holds a text in each text column and what its key, type and size cells take.
        const QStringList row3{"G3", "1", "名3", "ID3", "Long", "8", "S9(15) COMP-3"};
        for (int c = 1; c <= 7; ++c)
            g.setCellText(3, c, row3[c - 1]);
        g.setCellText(4, 3, QStringLiteral("four"));
        g.setCellText(5, 3, QStringLiteral("five"));

        w.Spd_Main_RightClick(1, 4, 3, 0, 0);
        w.Menu_List->hide();
        QCOMPARE(g.selectedBlock(), (grid::GridModel::Block{0, 3, 7, 3}));
        QCOMPARE(g.currentRow(), 3);
        w.Menu_List_Copy_Click();
        w.Spd_Main_RightClick(1, 2, 7, 0, 0);
        w.Menu_List->hide();
        w.Menu_List_Paste_Click();
        for (int c = 1; c <= 7; ++c) {
            QCOMPARE(g.cellText(7, c), row3[c - 1]);
            QCOMPARE(g.cellText(3, c), row3[c - 1]);
        }

        w.Spd_Main_RightClick(1, 1, 4, 0, 0);
        w.Menu_List->hide();
        w.Menu_List_Delete_Click();
        QCOMPARE(g.cellText(4, 3), QStringLiteral("five"));

        w.Spd_Main_RightClick(1, 1, 4, 0, 0);
        w.Menu_List->hide();
        w.Menu_List_Insert_Click();
        QCOMPARE(g.cellText(4, 3), QString());
        QCOMPARE(g.cellText(5, 3), QStringLiteral("five"));
    }

    void insertIsRefusedWhileTheLastRowHoldsAnything_data()
    {
        QTest::addColumn<int>("column"); // of row 500 given a text; 0: row 500 empty
        QTest::addColumn<QString>("text");
        QTest::newRow("row 500 empty") << 0 << QString();
        QTest::newRow("a name in row 500") << int(doc::ColName) << QStringLiteral("LAST");
        QTest::newRow("a cleared KEY box in row 500") << int(doc::ColKey) << QStringLiteral("0");
        QTest::newRow("only a size in row 500") << int(doc::ColSize) << QStringLiteral("4");
    }
    void insertIsRefusedWhileTheLastRowHoldsAnything()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        F_Main w;
        grid::GridModel& g = w.fieldGrid();
        g.setCellText(2, doc::ColName, QStringLiteral("二"));
        if (column > 0)
            g.setCellText(doc::FieldRows, column, text);
        w.history().restart();

        w.Spd_Main_RightClick(1, 3, 2, 0, 0);
        w.Menu_List->hide();
        w.Menu_List_Insert->trigger();
        if (column == 0) {
            QCOMPARE(g.cellText(3, doc::ColName), QStringLiteral("二"));
            QCOMPARE(w.history().stack().count(), 1);
            return;
        }
        // Nothing moved, no step, and the status line says why until the next change.
        QCOMPARE(g.cellText(2, doc::ColName), QStringLiteral("二"));
        QCOMPARE(g.cellText(3, doc::ColName), QString());
        QCOMPARE(g.cellText(doc::FieldRows, column), text);
        QCOMPARE(w.history().stack().count(), 0);
        QVERIFY(!w.history().isModified());
        QVERIFY(w.Lbl_Status->text().contains(
            QStringLiteral("500 行目に入力があるため、行を挿入できません。")));
        g.setData(g.index(0, doc::ColName - 1), QStringLiteral("x"), Qt::EditRole);
        QVERIFY(!w.Lbl_Status->text().contains(QStringLiteral("挿入できません")));
    }

    void gridKeysCopyPasteAndDelete()
    {
        F_Main w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        grid::GridModel& g = w.fieldGrid();
        g.setCellText(2, doc::ColName, QStringLiteral("名前\t二"));
        g.setCellText(2, doc::ColId, QStringLiteral("ID_2"));
        QItemSelectionModel* sel = w.Spd_Main->selectionModel();
        sel->select(QItemSelection(g.index(1, 2), g.index(1, 3)),
                    QItemSelectionModel::ClearAndSelect);
        w.Spd_Main->setFocus();
        QTest::keyClick(w.Spd_Main, Qt::Key_C, Qt::ControlModifier);
        sel->setCurrentIndex(g.index(9, 2), QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(w.Spd_Main, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(g.cellText(10, doc::ColName), QStringLiteral("名前\t二"));
        QCOMPARE(g.cellText(10, doc::ColId), QStringLiteral("ID_2"));

        sel->select(QItemSelection(g.index(1, 2), g.index(1, 3)),
                    QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(w.Spd_Main, Qt::Key_Delete);
        QCOMPARE(g.cellText(2, doc::ColName), QString());
        QCOMPARE(g.cellText(2, doc::ColId), QString());
        QCOMPARE(g.cellText(10, doc::ColName), QStringLiteral("名前\t二"));
    }

    void rightClickOnTheHeadRowOrBelowTheRowsDoesNothing()
    {
        F_Main w;
        grid::GridModel& g = w.fieldGrid();
        g.setSelectedBlock({2, 5, 3, 6});
        g.setCurrentCell(5, 2);
        for (int row : {0, 501, -1}) {
            w.Spd_Main_RightClick(1, 2, row, 0, 0);
            QVERIFY(!w.Menu_List->isVisible());
            QCOMPARE(g.selectedBlock(), (grid::GridModel::Block{2, 5, 3, 6}));
            QCOMPARE(g.currentRow(), 5);
        }
    }

    void theMenuKeyOpensThePopupForTheCurrentRow()
    {
        F_Main w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        grid::GridModel& g = w.fieldGrid();
        w.Spd_Main->setFocus();
        w.Spd_Main->selectionModel()->setCurrentIndex(g.index(3, 2),
                                                      QItemSelectionModel::ClearAndSelect);
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1), QPoint(1, 1));
        QApplication::sendEvent(w.Spd_Main, &key);
        QTRY_VERIFY(w.Menu_List->isVisible());
        QCOMPARE(g.selectedBlock(), (grid::GridModel::Block{0, 4, 7, 4}));
        const QRect cell = w.Spd_Main->visualRect(g.index(3, 2));
        QVERIFY(w.Menu_List->geometry().contains(
            w.Spd_Main->viewport()->mapToGlobal(cell.center()) + QPoint(1, 1)));
        w.Menu_List->hide();
    }

    void textFromOtherProgramsPastesCellByCell()
    {
        F_Main w;
        grid::GridModel& g = w.fieldGrid();
        g.setCellText(3, doc::ColSize, QStringLiteral("4"));
        g.setCellText(3, doc::ColType, QStringLiteral("Long"));
        g.setCellText(4, doc::ColKey, QStringLiteral("1"));
        // A spreadsheet's copy of two rows from the name column on: a quoted cell with a line
        // break and a doubled quote, a size that is no whole number, a type not in the list,
        // and a key that is no tick; CR LF line ends and the closing line break.
        const QString tsv = QStringLiteral("\"受注\n番号\"\tJNO\tText\t12\r\n"
                                           "名\"前\tNM\tChar\t1.5\r\n");
        auto* mime = new QMimeData;
        mime->setText(tsv);
        QGuiApplication::clipboard()->setMimeData(mime);
        g.setCurrentCell(2, doc::ColName);
        g.action(grid::ActionClipboardPaste);
        QCOMPARE(g.cellText(2, doc::ColName), QStringLiteral("受注\n番号"));
        QCOMPARE(g.cellText(2, doc::ColId), QStringLiteral("JNO"));
        QCOMPARE(g.cellText(2, doc::ColType), QStringLiteral("Text"));
        QCOMPARE(g.cellText(2, doc::ColSize), QStringLiteral("12"));
        QCOMPARE(g.cellText(3, doc::ColName), QStringLiteral("名\"前"));
        QCOMPARE(g.cellText(3, doc::ColType), QStringLiteral("Long")); // "Char" is not a type
        QCOMPARE(g.cellText(3, doc::ColSize), QStringLiteral("4"));    // 1.5 is refused
        QCOMPARE(g.cellText(4, doc::ColName), QString());              // no third row

        // A key column refuses what is not a tick; the paste never adds rows or columns.
        mime = new QMimeData;
        mime->setText(QStringLiteral("yes\tG1\n0\tG2\nx\ty\tz\tw\tv\tu\tt"));
        QGuiApplication::clipboard()->setMimeData(mime);
        g.setCurrentCell(4, doc::ColKey);
        g.action(grid::ActionClipboardPaste);
        QCOMPARE(g.cellText(4, doc::ColKey), QStringLiteral("1"));
        QCOMPARE(g.cellText(5, doc::ColKey), QStringLiteral("0"));
        QCOMPARE(g.maxCols(), doc::FieldColumns);
        g.setCurrentCell(500, doc::ColName);
        g.action(grid::ActionClipboardPaste);
        QCOMPARE(g.cellText(500, doc::ColName), QStringLiteral("yes"));
        QCOMPARE(g.maxRows(), 500);
    }

    void copiedCellsGoOutAsTabSeparatedText()
    {
        F_Main w;
        grid::GridModel& g = w.fieldGrid();
        g.setCellText(2, doc::ColName, QStringLiteral("a\tb"));
        g.setCellText(2, doc::ColId, QStringLiteral("say \"x\""));
        g.setCellText(3, doc::ColName, QStringLiteral("\uFEFF先頭"));
        g.setSelectedBlock({doc::ColName, 2, doc::ColId, 3});
        g.action(grid::ActionClipboardCopy);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("\"a\tb\"\t\"say \"\"x\"\"\"\n\uFEFF先頭\t"));
        g.setCurrentCell(10, doc::ColName);
        g.action(grid::ActionClipboardPaste);
        QCOMPARE(g.cellText(10, doc::ColName), QStringLiteral("a\tb"));
        QCOMPARE(g.cellText(11, doc::ColName), QStringLiteral("\uFEFF先頭"));
    }

    void popupShortcutsActInTheGridOnly()
    {
        F_Main w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        grid::GridModel& g = w.fieldGrid();
        g.setCellText(3, doc::ColName, QStringLiteral("三"));
        w.Spd_Main_RightClick(1, 3, 3, 0, 0);
        w.Menu_List->hide();
        w.Spd_Main->setFocus();
        QTest::keyClick(w.Spd_Main, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(g.cellText(3, doc::ColName), QString());
        w.Spd_Main_RightClick(1, 3, 6, 0, 0);
        w.Menu_List->hide();
        w.Spd_Main->setFocus();
        QTest::keyClick(w.Spd_Main, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(g.cellText(6, doc::ColName), QStringLiteral("三"));

        // In a header box Ctrl+P is no paste into the grid.
        w.Spd_Main_RightClick(1, 3, 8, 0, 0);
        w.Menu_List->hide();
        w.Txt_FileName->setFocus();
        QTest::keyClick(w.Txt_FileName, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(g.cellText(8, doc::ColName), QString());
    }
};

QTEST_MAIN(TestFMain)
#include "tst_f_main.moc"
