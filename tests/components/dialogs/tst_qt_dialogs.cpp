// The Qt file dialog, message box and list choice behind the dialog interfaces, answered on screen
// (offscreen platform): what they show, and what comes back on accept and on cancel.
#include "ModalAnswer.h"
#include "QtChoiceList.h"
#include "QtCommonDialog.h"
#include "QtMessageBox.h"
#include "QxError.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using dialogs::MessageBox;

namespace {

struct SeenDialog {
    QString title;
    QString nameBox;
    QStringList filters;
    QString selectedFilter;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    bool confirmsOverwrite = false;
    QString defaultSuffix;
    QStringList kinds; // "name: kind" of each file in the folder shown
};

// Records what the file dialog shows, types name into its name box (unless null) and accepts,
// or cancels when name is null.
ModalAnswer answerFileDialog(SeenDialog* seen, const QString& name)
{
    return ModalAnswer([seen, name](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY(dialog);
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(box);
        seen->title = dialog->windowTitle();
        seen->nameBox = box->text();
        seen->filters = dialog->nameFilters();
        seen->selectedFilter = dialog->selectedNameFilter();
        seen->acceptMode = dialog->acceptMode();
        seen->fileMode = dialog->fileMode();
        seen->confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        seen->defaultSuffix = dialog->defaultSuffix();
        seen->kinds.clear();
        for (const QFileInfo& file : dialog->directory().entryInfoList(QDir::Files, QDir::Name))
            seen->kinds << file.fileName() + QStringLiteral(": ") +
                               dialog->iconProvider()->type(file);
        if (name.isNull()) {
            dialog->reject();
        } else {
            box->setText(name);
            QMetaObject::invokeMethod(dialog, "accept"); // as the Open/Save button does
        }
    });
}

} // namespace

class TestQtDialogs : public QObject {
    Q_OBJECT
private slots:
    void openShowsThePresetAndFilterAndAcceptsAnyName();
    void saveAddsNoExtensionAndAsksNothingOnReplace();
    void cancelKeepsTheNameOrRaises();
    void secondFilterEntryComesBack();
    void filesAreOfTheKindOfTheirFilterEntry();
    void aTypedPatternListsTheMatchingFilesAndTheDialogStays();
    void messageBoxShowsWhatItIsGiven_data();
    void messageBoxShowsWhatItIsGiven();
    void messageBoxShowsTheInformativeTextUnderItsText();
    void choiceListPicksWithKeysAndMouse_data();
    void choiceListPicksWithKeysAndMouse();
    void anAnswerThatFailsClosesTheDialog();
    void anAnswerWaitsForADialogUntilItsDeadline();
};

void TestQtDialogs::openShowsThePresetAndFilterAndAcceptsAnyName()
{
    QTemporaryDir dir;
    dialogs::QtCommonDialog d;
    d.setFileName(QStringLiteral("*.qxf"));
    d.setFilter(QStringLiteral("QXﾌｧｲﾙ (*.qxf)|*.qxf"));
    d.setFilterIndex(1);
    d.setFlags(0x80004);
    SeenDialog seen;
    const QString missing = dir.filePath(QStringLiteral("not-there.qxf"));
    const ModalAnswer answer1 = answerFileDialog(&seen, missing);
    d.showOpen();
    QX_VERIFY_ANSWERED(answer1);
    QCOMPARE(seen.title, QStringLiteral("開く"));
    QCOMPARE(seen.nameBox, QStringLiteral("*.qxf"));
    QCOMPARE(seen.filters, QStringList{QStringLiteral("QXﾌｧｲﾙ (*.qxf)")});
    QCOMPARE(seen.selectedFilter, QStringLiteral("QXﾌｧｲﾙ (*.qxf)"));
    QCOMPARE(seen.acceptMode, QFileDialog::AcceptOpen);
    QCOMPARE(seen.fileMode, QFileDialog::AnyFile); // the file need not exist
    QCOMPARE(d.fileName(), missing);
    QCOMPARE(d.filterIndex(), 1);

    // With "file must exist" the dialog only takes existing files.
    d.setFlags(dialogs::FlagFileMustExist);
    const ModalAnswer answer2 = answerFileDialog(&seen, QString());
    d.showOpen();
    QX_VERIFY_ANSWERED(answer2);
    QCOMPARE(seen.fileMode, QFileDialog::ExistingFile);
}

void TestQtDialogs::saveAddsNoExtensionAndAsksNothingOnReplace()
{
    QTemporaryDir dir;
    dialogs::QtCommonDialog d;
    d.setFileName(QStringLiteral("*.qxf"));
    d.setFilter(QStringLiteral("QXﾌｧｲﾙ(*.qxf)|*.qxf"));
    d.setFilterIndex(1);
    SeenDialog seen;
    const QString typed = dir.filePath(QStringLiteral("layout"));
    const ModalAnswer answer3 = answerFileDialog(&seen, typed);
    d.showSave();
    QX_VERIFY_ANSWERED(answer3);
    QCOMPARE(seen.title, QStringLiteral("名前を付けて保存"));
    QCOMPARE(seen.acceptMode, QFileDialog::AcceptSave);
    QCOMPARE(seen.filters, QStringList{QStringLiteral("QXﾌｧｲﾙ(*.qxf)")});
    QCOMPARE(seen.defaultSuffix, QString());
    QVERIFY(!seen.confirmsOverwrite);
    QCOMPARE(d.fileName(), typed);

    d.setFlags(dialogs::FlagOverwritePrompt);
    const ModalAnswer answer4 = answerFileDialog(&seen, QString());
    d.showSave();
    QX_VERIFY_ANSWERED(answer4);
    QVERIFY(seen.confirmsOverwrite);

    // With a default extension a name typed without one gets it; one with its own keeps that.
    d.setDefaultExt(QStringLiteral("csv"));
    const ModalAnswer answer5 = answerFileDialog(&seen, typed);
    d.showSave();
    QX_VERIFY_ANSWERED(answer5);
    QCOMPARE(seen.defaultSuffix, QStringLiteral("csv"));
    QCOMPARE(d.fileName(), typed + QStringLiteral(".csv"));
    const ModalAnswer answer6 = answerFileDialog(&seen, typed + QStringLiteral(".txt"));
    d.showSave();
    QX_VERIFY_ANSWERED(answer6);
    QCOMPARE(d.fileName(), typed + QStringLiteral(".txt"));
}

void TestQtDialogs::cancelKeepsTheNameOrRaises()
{
    dialogs::QtCommonDialog d;
    d.setFileName(QStringLiteral("*.qxf"));
    SeenDialog seen;
    const ModalAnswer answer7 = answerFileDialog(&seen, QString());
    d.showSave();
    QX_VERIFY_ANSWERED(answer7);
    QCOMPARE(d.fileName(), QStringLiteral("*.qxf"));

    d.setCancelError(true);
    const ModalAnswer raising = answerFileDialog(&seen, QString());
    bool raised = false;
    try {
        d.showOpen();
    } catch (const qx::Error& e) {
        raised = e.description() == dialogs::cancelErrorDescription();
    }
    QX_VERIFY_ANSWERED(raising);
    QVERIFY(raised);
    QCOMPARE(d.fileName(), QStringLiteral("*.qxf"));
}

void TestQtDialogs::secondFilterEntryComesBack()
{
    QTemporaryDir dir;
    dialogs::QtCommonDialog d;
    d.setFileName(dir.filePath(QStringLiteral("start.xls")));
    d.setFilter(QStringLiteral("Layouts|*.qxf|Sheets|*.xls"));
    d.setFilterIndex(2);
    SeenDialog seen;
    const ModalAnswer answer8 = answerFileDialog(&seen, dir.filePath(QStringLiteral("out.xls")));
    d.showSave();
    QX_VERIFY_ANSWERED(answer8);
    QCOMPARE(seen.nameBox, QStringLiteral("start.xls")); // the folder part opened the dialog there
    QCOMPARE(seen.filters,
             (QStringList{QStringLiteral("Layouts (*.qxf)"), QStringLiteral("Sheets (*.xls)")}));
    QCOMPARE(seen.selectedFilter, QStringLiteral("Sheets (*.xls)"));
    QCOMPARE(d.filterIndex(), 2);
    QCOMPARE(d.fileName(), dir.filePath(QStringLiteral("out.xls")));
}

void TestQtDialogs::filesAreOfTheKindOfTheirFilterEntry()
{
    QTemporaryDir dir;
    for (const char* name : {"a.csv", "b.CPY", "c.txt", "d.qxf"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    dialogs::QtCommonDialog d;
    d.setFileName(dir.filePath(QStringLiteral("x")));
    // An entry for all the kinds first, as an import has it; each file is named by its own.
    d.setFilter(QStringLiteral("どれでも (*.cpy *.csv *.qxf)|*.cpy;*.csv;*.qxf|"
                               "コピー句 (*.cpy)|*.cpy|CSV (*.csv)|*.csv|QXﾌｧｲﾙ (*.qxf)|*.qxf"));
    SeenDialog seen;
    const ModalAnswer answer9 = answerFileDialog(&seen, QString());
    d.showOpen();
    QX_VERIFY_ANSWERED(answer9);
    QCOMPARE(seen.kinds.size(), 4);
    QCOMPARE(seen.kinds[0], QStringLiteral("a.csv: CSV"));
    QCOMPARE(seen.kinds[1], QStringLiteral("b.CPY: コピー句"));
    QVERIFY(!seen.kinds[2].endsWith(QStringLiteral("どれでも")));
    QCOMPARE(seen.kinds[3], QStringLiteral("d.qxf: QXﾌｧｲﾙ"));
}

namespace {

// The names the dialog's list shows, once its folder has been read.
QStringList listedNames(QFileDialog* dialog)
{
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    if (!list)
        return names;
    for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r)
        names << list->model()->index(r, 0, list->rootIndex()).data().toString();
    names.sort();
    return names;
}

} // namespace

void TestQtDialogs::aTypedPatternListsTheMatchingFilesAndTheDialogStays()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    for (const char* name : {"a.xls", "b.xls", "c.csv", "sub/d.xls", "sub/e.csv"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    dialogs::QtCommonDialog d;
    d.setFileName(dir.filePath(QStringLiteral("受注.xls")));
    d.setFilter(QStringLiteral("xlsﾌｧｲﾙ(*.xls)|*.xls|CSV (*.csv)|*.csv"));
    d.setFilterIndex(1);
    bool stayed = false;
    const ModalAnswer answer([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY(dialog);
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(box);
        QTRY_COMPARE(listedNames(dialog), (QStringList{"a.xls", "b.xls", "sub"}));
        // Typed with Return, as a user does: the list shows what matches, the filter list and
        // the chosen entry stay.
        box->setFocus();
        box->setText(QStringLiteral("*.csv"));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QTRY_COMPARE(listedNames(dialog), (QStringList{"c.csv", "sub"}));
        QCOMPARE(box->text(), QStringLiteral("*.csv"));
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("xlsﾌｧｲﾙ(*.xls)"));
        // A folder in front of the pattern opens it.
        box->setText(QStringLiteral("sub/?.xls"));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QCOMPARE(QDir(dialog->directory()).canonicalPath(),
                 QDir(dir.filePath(QStringLiteral("sub"))).canonicalPath());
        QTRY_COMPARE(listedNames(dialog), QStringList{"d.xls"});
        QCOMPARE(box->text(), QStringLiteral("?.xls"));
        stayed = true;
        box->setText(QStringLiteral("out.xls"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    d.showSave();
    QX_VERIFY_ANSWERED(answer);
    QVERIFY(stayed);
    QCOMPARE(QDir(QFileInfo(d.fileName()).absolutePath()).canonicalPath(),
             QDir(dir.filePath(QStringLiteral("sub"))).canonicalPath());
    QCOMPARE(QFileInfo(d.fileName()).fileName(), QStringLiteral("out.xls"));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("*.csv"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("sub/?.xls"))));
}

void TestQtDialogs::messageBoxShowsWhatItIsGiven_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("press"); // the button text to click, "Escape" or "Enter"
    QTest::addColumn<QStringList>("buttonTexts");
    QTest::addColumn<int>("qtIcon");
    QTest::addColumn<int>("answer");
    const int ok = int(MessageBox::Buttons::Ok), okCancel = int(MessageBox::Buttons::OkCancel);
    const int info = int(MessageBox::Icon::Information), none = int(MessageBox::Icon::None);
    const QStringList justOk{QStringLiteral("OK")};
    const QStringList both{QStringLiteral("OK"), QStringLiteral("キャンセル")};
    QTest::newRow("OK, information")
        << ok << info << QStringLiteral("OK") << justOk << int(QMessageBox::Information)
        << int(MessageBox::Answer::Ok);
    QTest::newRow("OK, no icon, Escape") << ok << none << QStringLiteral("Escape") << justOk
                                         << int(QMessageBox::NoIcon) << int(MessageBox::Answer::Ok);
    QTest::newRow("OK/Cancel, OK") << okCancel << info << QStringLiteral("OK") << both
                                   << int(QMessageBox::Information) << int(MessageBox::Answer::Ok);
    QTest::newRow("OK/Cancel, Cancel")
        << okCancel << info << QStringLiteral("キャンセル") << both << int(QMessageBox::Information)
        << int(MessageBox::Answer::Cancel);
    QTest::newRow("OK/Cancel, Escape")
        << okCancel << none << QStringLiteral("Escape") << both << int(QMessageBox::NoIcon)
        << int(MessageBox::Answer::Cancel);
    const int save = int(MessageBox::Buttons::SaveDiscardCancel);
    const int question = int(MessageBox::Icon::Question);
    const QStringList three{QStringLiteral("保存"), QStringLiteral("保存しない"),
                            QStringLiteral("キャンセル")};
    QTest::newRow("save question, 保存")
        << save << question << QStringLiteral("保存") << three << int(QMessageBox::Question)
        << int(MessageBox::Answer::Save);
    QTest::newRow("save question, 保存しない")
        << save << question << QStringLiteral("保存しない") << three << int(QMessageBox::Question)
        << int(MessageBox::Answer::Discard);
    QTest::newRow("save question, キャンセル")
        << save << question << QStringLiteral("キャンセル") << three << int(QMessageBox::Question)
        << int(MessageBox::Answer::Cancel);
    QTest::newRow("save question, Escape")
        << save << question << QStringLiteral("Escape") << three << int(QMessageBox::Question)
        << int(MessageBox::Answer::Cancel);
    QTest::newRow("save question, Enter")
        << save << question << QStringLiteral("Enter") << three << int(QMessageBox::Question)
        << int(MessageBox::Answer::Save);
    // A choice to be made: Escape leaves the box up ("Escape+" then the button clicked).
    const int restore = int(MessageBox::Buttons::RestoreNo);
    const QStringList two{QStringLiteral("復元"), QStringLiteral("いいえ")};
    QTest::newRow("restore offer, 復元")
        << restore << question << QStringLiteral("復元") << two << int(QMessageBox::Question)
        << int(MessageBox::Answer::Restore);
    QTest::newRow("restore offer, Escape then いいえ")
        << restore << question << QStringLiteral("Escape+いいえ") << two
        << int(QMessageBox::Question) << int(MessageBox::Answer::No);
    QTest::newRow("restore offer, Enter")
        << restore << question << QStringLiteral("Enter") << two << int(QMessageBox::Question)
        << int(MessageBox::Answer::Restore);
}

void TestQtDialogs::messageBoxShowsWhatItIsGiven()
{
    QFETCH(int, buttons);
    QFETCH(int, icon);
    QFETCH(QString, press);
    QFETCH(QStringList, buttonTexts);
    QFETCH(int, qtIcon);
    QFETCH(int, answer);

    QString text, title;
    QStringList shownButtons;
    int shownIcon = -1;
    const ModalAnswer reply([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        text = box->text();
        title = box->windowTitle();
        shownIcon = int(box->icon());
        for (QAbstractButton* b : box->buttons())
            shownButtons << b->text();
        if (press.startsWith(QLatin1String("Escape+"))) {
            QTest::keyClick(box, Qt::Key_Escape);
            QVERIFY(!box->close()); // nor does the close box
            QVERIFY(box->isVisible());
            press = press.mid(7);
        }
        if (press == QLatin1String("Escape") || press == QLatin1String("Enter")) {
            QTest::keyClick(box,
                            press == QLatin1String("Escape") ? Qt::Key_Escape : Qt::Key_Return);
            return;
        }
        for (QAbstractButton* b : box->buttons())
            if (b->text() == press)
                b->click();
    });
    dialogs::QtMessageBox service;
    const MessageBox::Answer got =
        service.show(QStringLiteral("データの読込に失敗しました。"), MessageBox::Buttons(buttons),
                     MessageBox::Icon(icon), QStringLiteral("Quixa Layout"));
    QX_VERIFY_ANSWERED(reply);
    QCOMPARE(text, QStringLiteral("データの読込に失敗しました。"));
    QCOMPARE(title, QStringLiteral("Quixa Layout"));
    QCOMPARE(shownIcon, qtIcon);
    shownButtons.sort();
    buttonTexts.sort();
    QCOMPARE(shownButtons, buttonTexts);
    QCOMPARE(int(got), answer);
}

// The reason of a failure goes under the box's text: the text itself stays exactly as it is, and
// the box keeps its one OK button.
void TestQtDialogs::messageBoxShowsTheInformativeTextUnderItsText()
{
    const QString reason = QStringLiteral("3 行目の「フィールド名」が二度書かれています。");
    for (const QString& informative : {reason, QString()}) {
        QString text, shownInformative;
        QStringList shownButtons;
        const ModalAnswer reply([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            text = box->text();
            shownInformative = box->informativeText();
            for (QAbstractButton* b : box->buttons())
                shownButtons << b->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        dialogs::QtMessageBox service;
        const MessageBox::Answer got = service.showWithInformativeText(
            QStringLiteral("データの読込に失敗しました。"), informative, MessageBox::Buttons::Ok,
            MessageBox::Icon::Information, QStringLiteral("Quixa Layout"));
        QX_VERIFY_ANSWERED(reply);
        QCOMPARE(text, QStringLiteral("データの読込に失敗しました。"));
        QCOMPARE(shownInformative, informative);
        QCOMPARE(shownButtons, QStringList{QStringLiteral("OK")});
        QCOMPARE(got, MessageBox::Answer::Ok);
    }
}

void TestQtDialogs::choiceListPicksWithKeysAndMouse_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("act"); // keys pressed in the list, or a button or entry clicked
    QTest::addColumn<int>("picked");  // -1: cancelled
    QTest::newRow("Enter takes the entry chosen at first") << 1 << "Enter" << 1;
    QTest::newRow("Down, Down, Enter") << 0 << "Down Down Enter" << 2;
    QTest::newRow("End, Up, OK") << 0 << "End Up OK" << 1;
    QTest::newRow("Escape") << 0 << "Down Escape" << -1;
    QTest::newRow("キャンセル") << 2 << "キャンセル" << -1;
    QTest::newRow("a double click on an entry") << 0 << "double-click 2" << 2;
}

void TestQtDialogs::choiceListPicksWithKeysAndMouse()
{
    QFETCH(int, current);
    QFETCH(QString, act);
    QFETCH(int, picked);
    const QStringList entries{QStringLiteral("REC-A　2 項目 / 6 バイト（1 行目）"),
                              QStringLiteral("REC-B　1 項目 / 2 バイト（4 行目）"),
                              QStringLiteral("FILLER　1 項目 / 1 バイト（7 行目）")};
    QString title, prompt;
    QStringList shown, buttons;
    int shownCurrent = -1;
    bool listHasFocus = false;
    // A list that stays open after what should have closed it is cancelled by the answer, so the
    // test fails rather than waits.
    const ModalAnswer answer([&](QWidget* w) {
        title = w->windowTitle();
        auto* label = w->findChild<QLabel*>();
        auto* list = w->findChild<QListWidget*>();
        QVERIFY(label && list);
        prompt = label->text();
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        shownCurrent = list->currentRow();
        for (QAbstractButton* b : w->findChildren<QPushButton*>())
            buttons << b->text();
        listHasFocus = QApplication::focusWidget() == list;
        const QStringList steps = act.split(QLatin1Char(' '));
        if (steps.first() == QLatin1String("double-click")) {
            QWidget* view = list->viewport();
            const QPoint at = list->visualItemRect(list->item(steps.last().toInt())).center();
            QTest::mouseClick(view, Qt::LeftButton, {}, at);
            QTest::mouseDClick(view, Qt::LeftButton, {}, at);
            return;
        }
        for (const QString& step : steps) {
            if (step == QLatin1String("OK") || step == QStringLiteral("キャンセル")) {
                for (QAbstractButton* b : w->findChildren<QPushButton*>())
                    if (b->text() == step)
                        b->click();
                return;
            }
            const Qt::Key key = step == QLatin1String("Enter")    ? Qt::Key_Return
                                : step == QLatin1String("Escape") ? Qt::Key_Escape
                                : step == QLatin1String("Down")   ? Qt::Key_Down
                                : step == QLatin1String("Up")     ? Qt::Key_Up
                                                                  : Qt::Key_End;
            QTest::keyClick(list, key);
        }
    });
    dialogs::QtChoiceList choices;
    const std::optional<int> got =
        choices.choose(QStringLiteral("レコードの選択"),
                       QStringLiteral("取り込むレコードを選んでください。"), entries, current);
    QX_VERIFY_ANSWERED(answer);
    QCOMPARE(title, QStringLiteral("レコードの選択"));
    QCOMPARE(prompt, QStringLiteral("取り込むレコードを選んでください。"));
    QCOMPARE(shown, entries);
    QCOMPARE(shownCurrent, current);
    QVERIFY(listHasFocus);
    QCOMPARE(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("キャンセル")}));
    QCOMPARE(got.value_or(-1), picked);
}

// The helper itself: a check that fails inside an answer must not leave a dialog open (the test
// would hang in exec() until CTest's timeout), and a dialog that never comes is reported.
void TestQtDialogs::anAnswerThatFailsClosesTheDialog()
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Quixa Layout"), QStringLiteral("?"),
                    QMessageBox::Ok);
    bool ran = false;
    const ModalAnswer answer([&](QWidget*) { ran = true; }); // answers nothing
    box.exec();
    QVERIFY(ran);
    QVERIFY(!answer.answered());
    QVERIFY(QByteArray(answer.problem()).contains("still open"));
}

void TestQtDialogs::anAnswerWaitsForADialogUntilItsDeadline()
{
    const ModalAnswer answer([](QWidget*) {}, 50);
    QTRY_VERIFY_WITH_TIMEOUT(QByteArray(answer.problem()).contains("in time"), 5000);
    QVERIFY(!answer.answered());
}

QTEST_MAIN(TestQtDialogs)
#include "tst_qt_dialogs.moc"
