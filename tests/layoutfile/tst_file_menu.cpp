// The file menu of the main window: Open, Save As and Save triggered from their menu items move
// the layout through the window's own boxes and field grid to a file and back.
#include "DocumentHistory.h"
#include "F_Main.h"
#include "GridFile.h"
#include "GridModel.h"
#include "LayoutFiles.h"
#include "ScriptedCommonDialog.h"
#include "ScriptedMessageBox.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

struct Window {
    dialogs::ScriptedMessageBox* messages;
    dialogs::ScriptedCommonDialog* cmdMain;
    std::unique_ptr<F_Main> main;
};

Window makeWindow()
{
    auto messages = std::make_unique<dialogs::ScriptedMessageBox>();
    auto cmdMain = std::make_unique<dialogs::ScriptedCommonDialog>();
    Window w{messages.get(), cmdMain.get(), nullptr};
    F_MainServices services;
    services.messages = std::move(messages);
    services.cmdMain = std::move(cmdMain);
    services.cmdSave = std::make_unique<dialogs::ScriptedCommonDialog>();
    w.main = std::make_unique<F_Main>(std::move(services));
    return w;
}

} // namespace

class TestFileMenu : public QObject {
    Q_OBJECT
private slots:
    void saveAsAndOpenGoThroughTheWindowsBoxes();
    void saveWithoutACurrentFileAsksForOneThenWritesThere();
    void cancelledOpenShowsTheLoadFailure();
    void newThenSaveWritesTheEmptiedRowsToTheOpenedFile();
};

void TestFileMenu::saveAsAndOpenGoThroughTheWindowsBoxes()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("order.qxf"));
    Window w = makeWindow();
    F_Main& m = *w.main;
    m.Txt_FileName->setText(QStringLiteral(" 受注ファイル "));
    m.Txt_MDate->setText(QStringLiteral("作成した日"));
    m.Txt_CDate->setText(QStringLiteral("変えた日"));
    m.Txt_Ver->setText(QStringLiteral("1.0"));
    m.fieldGrid().setCellText(1, 3, QStringLiteral("受注番号"));
    m.fieldGrid().setCellText(500, 6, QStringLiteral("10"));
    w.cmdMain->answerFile(file);
    m.Menu_File_NSave->trigger();
    QVERIFY(w.messages->shown().empty());
    QCOMPARE(m.files().RecData_FileName(), file);

    grid::GridModel saved(500, 600);
    QVERIFY(layoutfile::loadFromFile(saved, file));
    QCOMPARE(saved.cellText(1, 1), QStringLiteral(" 受注ファイル "));
    QCOMPARE(saved.cellText(1, 5), QStringLiteral("作成した日"));
    QCOMPARE(saved.cellText(1, 6), QStringLiteral("変えた日"));
    QCOMPARE(saved.cellText(101, 3), QStringLiteral("受注番号"));
    QCOMPARE(saved.cellText(600, 6), QStringLiteral("10"));

    // A second window opens the file into its boxes and grid, its own edits discarded on the
    // question.
    Window other = makeWindow();
    other.main->Txt_Name->setText(QStringLiteral("unsaved"));
    other.main->fieldGrid().setCellText(2, 1, QStringLiteral("unsaved"));
    other.cmdMain->answerFile(file);
    other.messages->answer(dialogs::MessageBox::Answer::Discard);
    other.main->Menu_File_Open->trigger();
    QCOMPARE(other.messages->shown().size(), size_t(1));
    QCOMPARE(other.messages->shown()[0].text, QStringLiteral("変更内容を保存しますか？"));
    QCOMPARE(other.main->Txt_FileName->text(), QStringLiteral(" 受注ファイル "));
    QCOMPARE(other.main->Txt_MDate->text(), QStringLiteral("作成した日"));
    QCOMPARE(other.main->Txt_CDate->text(), QStringLiteral("変えた日"));
    QCOMPARE(other.main->Txt_Ver->text(), QStringLiteral("1.0"));
    QCOMPARE(other.main->Txt_Name->text(), QString());
    QCOMPARE(other.main->fieldGrid().cellText(1, 3), QStringLiteral("受注番号"));
    QCOMPARE(other.main->fieldGrid().cellText(2, 1), QString());
    QCOMPARE(other.main->fieldGrid().cellText(500, 6), QStringLiteral("10"));
    QCOMPARE(other.main->files().RecData_FileName(), file);
}

void TestFileMenu::saveWithoutACurrentFileAsksForOneThenWritesThere()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("first"));
    Window w = makeWindow();
    w.main->Txt_FileID->setText(QStringLiteral("J01"));
    w.cmdMain->answerFile(file);
    w.main->Menu_File_Save->trigger();
    QCOMPARE(w.cmdMain->shown().size(), size_t(1));
    QCOMPARE(w.cmdMain->shown()[0].mode, dialogs::CommonDialog::Mode::Save);
    QVERIFY(QFile::exists(file)); // as typed, no extension added

    w.main->Txt_FileID->setText(QStringLiteral("J02"));
    w.main->Menu_File_Save->trigger();
    QCOMPARE(w.cmdMain->shown().size(), size_t(1));
    grid::GridModel saved(500, 600);
    QVERIFY(layoutfile::loadFromFile(saved, file));
    QCOMPARE(saved.cellText(1, 2), QStringLiteral("J02"));
    QVERIFY(w.messages->shown().empty());
}

void TestFileMenu::cancelledOpenShowsTheLoadFailure()
{
    Window w = makeWindow();
    w.main->Txt_RecSize->setText(QStringLiteral("128"));
    w.main->commitPendingEdits();
    w.main->history().markSaved();
    w.cmdMain->answerCancel();
    w.main->Menu_File_Open->trigger();
    using Box = dialogs::ScriptedMessageBox::Shown;
    const Box expected{QStringLiteral("データの読込に失敗しました。"),
                       dialogs::MessageBox::Buttons::Ok, dialogs::MessageBox::Icon::Information,
                       QStringLiteral("Quixa Layout"), QString()}; // a cancel needs no reason
    QVERIFY(w.messages->shown() == std::vector<Box>{expected});
    QCOMPARE(w.main->Txt_RecSize->text(), QStringLiteral("128"));
    QVERIFY(w.main->files().RecData_FileName().isEmpty());
}

void TestFileMenu::newThenSaveWritesTheEmptiedRowsToTheOpenedFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kept.qxf"));
    {
        Window writer = makeWindow();
        writer.main->Txt_FileName->setText(QStringLiteral("受注"));
        writer.main->fieldGrid().setCellText(3, 3, QStringLiteral("受注番号"));
        writer.main->fieldGrid().setCellText(500, 6, QStringLiteral("10"));
        writer.cmdMain->answerFile(file);
        writer.main->Menu_File_NSave->trigger();
    }
    Window w = makeWindow();
    w.cmdMain->answerFile(file);
    w.main->Menu_File_Open->trigger();
    QCOMPARE(w.main->fieldGrid().cellText(3, 3), QStringLiteral("受注番号"));
    w.messages->answer(dialogs::MessageBox::Answer::Ok);
    w.main->Menu_File_New->trigger();
    w.main->Menu_File_Save->trigger();
    QCOMPARE(w.cmdMain->shown().size(), size_t(1));  // only Open asked for a name
    QCOMPARE(w.messages->shown().size(), size_t(1)); // New's question, nothing after Save

    grid::GridModel saved(500, 600);
    QVERIFY(layoutfile::loadFromFile(saved, file));
    QCOMPARE(saved.cellText(1, 1), QStringLiteral("受注"));
    for (int r = 101; r <= 600; ++r)
        for (int c = 1; c <= 6; ++c)
            QVERIFY2(saved.cellText(r, c).isEmpty(),
                     qPrintable(QStringLiteral("%1,%2").arg(r).arg(c)));
}

QTEST_MAIN(TestFileMenu)
#include "tst_file_menu.moc"
