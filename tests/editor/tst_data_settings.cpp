// How a layout says its bytes are written, in the main window: the 形式 editor, and データ形式 (the
// dialog's choices and the defaults that follow the code page, the command as one undo step, and
// the settings through save and open; a text of a newer version kept).
#include "DataSettingsDialog.h"
#include "DocumentHistory.h"
#include "ScriptedWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

// Goes from the inside out: the settings by themselves, the dialog on them, then the menu command
// with its undo step and the saved file. The tests with a window script the dialog's answers
// through dataAnswers.
class TestDataSettings : public QObject {
    Q_OBJECT
private slots:
    // Windows come and go from test to test, and closing the last one must not ask the application
    // to quit.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // The 形式 editor takes a picture as typed, without input-method composition; whatever it
    // holds is kept, the cell's mark and the status line say what is wrong, and the edit is one
    // undo step.
    void theFormEditorKeepsWhatIsTyped()
    {
        ScriptedWindow w;
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.main.get()));
        w->fieldGrid().setCellText(1, doc::ColType, QStringLiteral("Long"));
        w->fieldGrid().setCellText(1, doc::ColSize, QStringLiteral("5"));
        // Drops the steps of the preparation, so the count below is that of the edit alone.
        w->history().restart();
        const QModelIndex idx = w->fieldGrid().index(0, doc::ColForm - 1);
        w->Spd_Main->setFocus();
        w->Spd_Main->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
        w->Spd_Main->edit(idx);
        auto* editor = qobject_cast<QLineEdit*>(w->Spd_Main->cellEditor());
        QVERIFY(editor);
        QVERIFY(!editor->testAttribute(Qt::WA_InputMethodEnabled));
        // Typed in small letters: the cell keeps them as they are, while the message further down
        // quotes the picture in capitals.
        QTest::keyClicks(editor, QStringLiteral("s9(7) comp-3"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(w->fieldGrid().cellText(1, doc::ColForm), QStringLiteral("s9(7) comp-3"));
        QCOMPARE(w->fieldGrid().cellText(1, doc::ColSize), QStringLiteral("5"));
        QCOMPARE(w->history().stack().count(), 1);
        // COMP-3 packs two digits to a byte with the sign in the last half byte: 7 digits and a
        // sign make 8 halves, so 4 bytes against the 5 entered.
        QVERIFY(w->Lbl_Status->text().contains(
            QStringLiteral("行 1: 形式 S9(7) COMP-3 は 4 バイト、サイズは 5 バイトです")));
        w->history().undo();
        QCOMPARE(w->fieldGrid().cellText(1, doc::ColForm), QString());
        // With the cell empty again there is no picture left to disagree with the size.
        QVERIFY(!w->Lbl_Status->text().contains(QStringLiteral("形式")));
    }

    // One row for each code page the program knows, so a new page is covered without a change
    // here. EBCDIC pages expect big-endian, IBM hexadecimal floats and EBCDIC signs; the others
    // little-endian, IEEE and ASCII signs. The enums travel as int, which needs no metatype.
    void defaultsFollowTheCodePage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("floating");
        QTest::addColumn<int>("signs");
        using namespace repr;
        for (const cp::CodePageInfo& info : cp::codePages())
            QTest::newRow(info.name)
                << int(info.page) << int(info.ebcdic ? ByteOrder::Big : ByteOrder::Little)
                << int(info.ebcdic ? FloatFormat::IbmHex : FloatFormat::Ieee)
                << int(info.ebcdic ? ZonedSigns::Ebcdic : ZonedSigns::Ascii);
    }
    void defaultsFollowTheCodePage()
    {
        QFETCH(int, page);
        QFETCH(int, order);
        QFETCH(int, floating);
        QFETCH(int, signs);
        // Nothing but the code page is set, so the three effective values below are derived from
        // it.
        repr::DataSettings s;
        s.codePage = cp::CodePage(page);
        QCOMPARE(int(s.effectiveByteOrder()), order);
        QCOMPARE(int(s.effectiveFloatFormat()), floating);
        QCOMPARE(int(s.effectiveZonedSigns()), signs);
        // A choice made is kept whatever the code page.
        s.byteOrder = repr::ByteOrder(1 - order);
        // Subtracting from 1 gives the other byte order, which relies on the two having the values
        // 0 and 1.
        QCOMPARE(int(s.effectiveByteOrder()), 1 - order);
        // The text form reads back as the same settings.
        QCOMPARE(repr::DataSettings::fromTexts(s.texts()), s);
    }

    // Checks the five texts in their order: code page, separator, byte order, floats, signs. An
    // empty text stands for a setting not chosen.
    void textForm()
    {
        QCOMPARE(repr::DataSettings().texts(),
                 (std::array<QString, 5>{QString(), QString(), QString(), QString(), QString()}));
        QCOMPARE(repr::DataSettings().effectiveCodePage(), cp::CodePage::ShiftJis);
        QList<int> unknown;
        // Names are taken in any case and under other spellings: crlf and cp930 are both
        // understood. The third text is not, so that setting stays unset and its place, counted
        // from 1, is reported. The empty fifth text is no error.
        const repr::DataSettings s = repr::DataSettings::fromTexts(
            {QStringLiteral("cp930"), QStringLiteral("crlf"), QStringLiteral("sideways"),
             QStringLiteral("ibm"), QString()},
            &unknown);
        QCOMPARE(s.codePage, std::optional(cp::CodePage::Ibm930));
        QCOMPARE(s.separator, std::optional(repr::RecordSeparator::CrLf));
        QCOMPARE(s.byteOrder, std::nullopt);
        QCOMPARE(s.floatFormat, std::optional(repr::FloatFormat::IbmHex));
        QCOMPARE(unknown, QList<int>{3});
        // Written back under the standard name, not as it was read.
        QCOMPARE(s.texts()[0], QStringLiteral("IBM-930"));
    }

    void theDialog()
    {
        // The dialog's boxes are set and read directly; it is never run, so no answer has to be
        // scripted.
        editor::DataSettingsDialog dialog{repr::DataSettings()};
        QCOMPARE(dialog.windowTitle(), QStringLiteral("データ形式"));
        QCOMPARE(dialog.codePage->currentText(), QStringLiteral("Shift_JIS (CP932)"));
        QCOMPARE(dialog.codePage->count(), 12);
        QCOMPARE(dialog.separator->currentText(), QStringLiteral("なし（固定長）"));
        // The entry that follows the code page names the value it leads to at present, so its
        // label has to change with the page.
        QCOMPARE(dialog.byteOrder->currentText(),
                 QStringLiteral("文字コードに従う（リトルエンディアン）"));
        QCOMPARE(dialog.settings(), repr::DataSettings()); // nothing chosen: all defaults
        // Looked up by its data, so the order of the list does not matter.
        dialog.codePage->setCurrentIndex(dialog.codePage->findData(int(cp::CodePage::Ibm930)));
        QCOMPARE(dialog.byteOrder->currentText(),
                 QStringLiteral("文字コードに従う（ビッグエンディアン）"));
        QCOMPARE(dialog.floatFormat->currentText(),
                 QStringLiteral("文字コードに従う（IBM 16 進浮動小数点）"));
        // Entry 0 leaves the choice to the code page, so entry 2 is little-endian, against the
        // big-endian default of IBM-930. For the separator, entry 1 is LF.
        dialog.byteOrder->setCurrentIndex(2);
        dialog.separator->setCurrentIndex(1);
        const repr::DataSettings s = dialog.settings();
        // The float and sign boxes were not touched, so their texts stay empty although their
        // labels name a default.
        QCOMPARE(s.texts(),
                 (std::array<QString, 5>{QStringLiteral("IBM-930"), QStringLiteral("LF"),
                                         QStringLiteral("little"), QString(), QString()}));
        // Opened on these settings, the dialog shows them.
        editor::DataSettingsDialog again{s};
        QCOMPARE(again.settings(), s);
    }

    // Runs the command twice, first cancelled and then accepted, then follows the settings through
    // save, undo, redo and a second window.
    void theCommandIsOneStepAndTheSettingsAreSaved()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("data.qxf"));
        ScriptedWindow w;
        // As a file of a newer version opens: a text this version does not know.
        w->history().unrecorded([&] { w->setDataSettingText(5, QStringLiteral("future")); });
        // Makes the prepared state the starting point, so the stack counts nothing but the
        // command's steps.
        w->history().restart();
        repr::DataSettings chosen;
        chosen.codePage = cp::CodePage::Ibm1399;
        chosen.floatFormat = repr::FloatFormat::Ieee;
        // Answers are used from the front: the first opening is cancelled, the second returns the
        // settings.
        w.dataAnswers = {std::nullopt, chosen};
        w->Menu_File_Data->trigger(); // cancelled: nothing changes
        QCOMPARE(w->history().stack().count(), 0);
        w->Menu_File_Data->trigger();
        QCOMPARE(w.dataAsked.size(), size_t(2));
        // Two settings changed, yet one undo takes both back.
        QCOMPARE(w->history().stack().count(), 1);
        QCOMPARE(w->dataSettingText(1), QStringLiteral("IBM-1399"));
        QCOMPARE(w->dataSettingText(4), QStringLiteral("IEEE"));
        // The accepted settings leave the fifth unset, and that must not wipe a text the dialog
        // could not show.
        QCOMPARE(w->dataSettingText(5), QStringLiteral("future"));
        QVERIFY(w->history().isModified());

        w.cmdMain->answerFile(file);
        w->Menu_File_NSave->trigger();
        QVERIFY(w.messages->shown().empty());
        w->history().undo();
        QCOMPARE(w->dataSettingText(1), QString());
        w->history().redo();
        QCOMPARE(w->dataSettingText(1), QStringLiteral("IBM-1399"));
        // The file was saved after the command, so undo leaves the saved state and redo returns to
        // it.
        QVERIFY(!w->history().isModified());

        ScriptedWindow back;
        back.cmdMain->answerFile(file);
        back->Menu_File_Open->trigger();
        // Includes the fifth, so the unknown text has to survive both the writing and the reading.
        for (int i = 1; i <= doc::DataSettingCount; ++i)
            QCOMPARE(back->dataSettingText(i), w->dataSettingText(i));
        // The answer is built from the window's own texts, as an OK with nothing touched would
        // return it.
        back.dataAnswers = {repr::DataSettings::fromTexts(
            {back->dataSettingText(1), back->dataSettingText(2), back->dataSettingText(3),
             back->dataSettingText(4), back->dataSettingText(5)})};
        back->Menu_File_Data->trigger(); // OK without a change: no step
        QCOMPARE(back->history().stack().count(), 0);
        // The unknown fifth text is shown as not chosen, which is why the dialog is given exactly
        // the settings chosen above.
        QCOMPARE(back.dataAsked.back(), chosen);
    }
};

QTEST_MAIN(TestDataSettings)
#include "tst_data_settings.moc"
