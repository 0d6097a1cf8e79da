// Create (作成) from the main window: the save dialog, the progress window's steps as painted,
// the completion and failure boxes, and New's question.
#include "F_Main.h"
#include "F_Syori.h"
#include "LayoutFiles.h"
#include "QxError.h"
#include "ScriptedCommonDialog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <new>

namespace {

// Records every box and lets a test look at the windows while a box is up.
class ObservedMessageBox : public dialogs::MessageBox {
public:
    struct Shown {
        QString text;
        Icon icon;
        QString title;
    };
    std::vector<Shown> shown;
    std::function<void(const QString&)> whileShown;
    Answer next = Answer::Ok;
    Answer show(const QString& text, Buttons, Icon icon, const QString& title) override
    {
        shown.push_back({text, icon, title});
        if (whileShown)
            whileShown(text);
        return next;
    }
};

struct Window {
    ObservedMessageBox* messages;
    dialogs::ScriptedCommonDialog* cmdSave;
    dialogs::ScriptedCommonDialog* cmdMain;
    std::unique_ptr<F_Main> main;
};

Window makeWindow(wb::WorkbookWriter writer = {})
{
    auto messages = std::make_unique<ObservedMessageBox>();
    auto cmdSave = std::make_unique<dialogs::ScriptedCommonDialog>();
    auto cmdMain = std::make_unique<dialogs::ScriptedCommonDialog>();
    Window w{messages.get(), cmdSave.get(), cmdMain.get(), nullptr};
    F_MainServices services;
    services.messages = std::move(messages);
    services.cmdMain = std::move(cmdMain);
    services.cmdSave = std::move(cmdSave);
    services.writer = std::move(writer);
    w.main = std::make_unique<F_Main>(std::move(services));
    return w;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestGenerationRun : public QObject {
    Q_OBJECT
private slots:
    void runShowsEveryStepThenCompletes()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("layout.xls"));
        Window w = makeWindow();
        w.main->setHeaderText(doc::HeaderFileName, QStringLiteral("受注ファイル"));
        w.main->fieldGrid().setCellText(1, doc::ColName, QStringLiteral("受注番号"));
        w.main->fieldGrid().setCellText(1, doc::ColSize, QStringLiteral("10"));
        w.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.main.get()));

        for (int run = 0; run < 2; ++run) {
            w.cmdSave->answerFile(out);
            QList<QPair<QString, float>> painted;
            bool mainHidden = true;
            F_Syori* progress = nullptr;
            connect(w.main.get(), &F_Main::progressWindowShown, this, [&](F_Syori* p) {
                progress = p;
                QCOMPARE(p->Lbl_Msg->text(), QString()); // every run starts afresh
                QCOMPARE(p->value(), 0.0f);
                connect(p, &F_Syori::painted, this, [&](const QString& label, float value) {
                    if (painted.isEmpty() || painted.last() != qMakePair(label, value))
                        painted.append({label, value});
                    mainHidden = mainHidden && !w.main->isVisible();
                });
            });
            bool progressUpAtCompletion = false;
            w.messages->whileShown = [&](const QString&) {
                progressUpAtCompletion = progress && progress->isVisible() &&
                                         progress->Lbl_Msg->text() == QStringLiteral("処理４") &&
                                         progress->value() == 100.0f;
            };
            w.messages->shown.clear();
            w.main->Btn_Adv_Click();
            disconnect(w.main.get(), &F_Main::progressWindowShown, this, nullptr);

            const QList<QPair<QString, float>> expected{
                {"前処理１", 3}, {"前処理２", 6}, {"前処理３", 10}, {"前処理４", 12},
                {"処理１", 20},  {"処理２", 35},  {"処理３", 80},   {"処理４", 100}};
            QCOMPARE(painted, expected);
            QVERIFY(mainHidden);
            QCOMPARE(w.messages->shown.size(), size_t(1));
            QCOMPARE(w.messages->shown[0].text, QStringLiteral("レイアウトが完成しました。"));
            QCOMPARE(w.messages->shown[0].title, QStringLiteral("Quixa Layout"));
            QCOMPARE(w.messages->shown[0].icon, dialogs::MessageBox::Icon::Information);
            QVERIFY(progressUpAtCompletion);
            QVERIFY(w.main->isVisible());
            QCOMPARE(w.main->Xls_FileName, out);
            QVERIFY(readAll(out).startsWith("\xD0\xCF\x11\xE0")); // a compound file
        }
        const auto& shown = w.cmdSave->shown();
        QCOMPARE(shown.back().fileName, QStringLiteral("*.xls"));
        QCOMPARE(
            shown.back().filter,
            QStringLiteral(
                "xlsﾌｧｲﾙ(*.xls)|*.xls|Excel ブック (*.xlsx)|*.xlsx|PDF ファイル (*.pdf)|*.pdf"));
        QCOMPARE(shown.back().filterIndex, 1);
        QCOMPARE(shown.back().flags, 0x80004u);
        QVERIFY(shown.back().cancelError);
    }

    void cancelChangesNothingButRefreshesTheStagingGrid()
    {
        QTemporaryDir dir;
        Window w = makeWindow();
        w.main->setHeaderText(doc::HeaderAuthor, QStringLiteral("山田"));
        w.main->show();
        w.cmdSave->answerCancel();
        bool progressShown = false;
        connect(w.main.get(), &F_Main::progressWindowShown, this, [&] { progressShown = true; });
        w.main->Btn_Adv_Click();
        QVERIFY(!progressShown);
        QCOMPARE(w.messages->shown.size(), size_t(1));
        QCOMPARE(w.messages->shown[0].text, QStringLiteral("ファイルの作成を中止しました。"));
        QVERIFY(w.main->isVisible());
        QCOMPARE(w.main->Spd_RecData().cellText(1, doc::HeaderAuthor), QStringLiteral("山田"));
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // The typed name's extension chooses the format; a name without one takes the chosen filter's.
    // A PDF goes through the progress window and the completion box as a workbook does.
    void theSaveDialogChoosesTheFormat_data()
    {
        const QByteArray xls("\xD0\xCF\x11\xE0"), xlsx("PK\x03\x04"), pdf("%PDF-");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow(".xlsx typed") << "layout.xlsx" << 1 << xlsx;
        QTest::newRow(".XLSX typed") << "LAYOUT.XLSX" << 1 << xlsx;
        QTest::newRow(".xls typed, .xlsx filter") << "layout.xls" << 2 << xls;
        QTest::newRow("no extension, .xlsx filter") << "layout" << 2 << xlsx;
        QTest::newRow("no extension, .xls filter") << "layout" << 1 << xls;
        QTest::newRow("another extension, .xlsx filter") << "layout.v2" << 2 << xlsx;
        QTest::newRow(".pdf typed, .xls filter") << "layout.pdf" << 1 << pdf;
        QTest::newRow(".PDF typed") << "LAYOUT.PDF" << 2 << pdf;
        QTest::newRow("no extension, PDF filter") << "layout" << 3 << pdf;
        QTest::newRow(".xls typed, PDF filter") << "layout.xls" << 3 << xls;
    }
    void theSaveDialogChoosesTheFormat()
    {
        QFETCH(QString, name);
        QFETCH(int, filter);
        QFETCH(QByteArray, magic);
        QTemporaryDir dir;
        const QString out = dir.filePath(name);
        Window w = makeWindow();
        w.main->setHeaderText(doc::HeaderFileName, QStringLiteral("受注ファイル"));
        w.cmdSave->answerFile(out, filter);
        bool progressShown = false;
        connect(w.main.get(), &F_Main::progressWindowShown, this, [&] { progressShown = true; });
        w.main->Btn_Adv_Click();
        QVERIFY(progressShown);
        QCOMPARE(w.messages->shown.back().text, QStringLiteral("レイアウトが完成しました。"));
        QCOMPARE(w.main->Xls_FileName, out);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        QVERIFY(readAll(out).startsWith(magic));
    }

    // Next to the open layout file and named after it; a pattern typed lists files and writes
    // none, so the run goes on only with a name (or ends as cancelled).
    void theSaveDialogStartsAtTheLayoutFileAndNeverTakesAPattern()
    {
        QTemporaryDir dir;
        const QString layout = dir.filePath(QStringLiteral("受注.qxf"));
        const QString sheet = dir.filePath(QStringLiteral("受注.xls"));
        const QString pattern = dir.filePath(QStringLiteral("*.xls"));
        Window w = makeWindow();
        w.main->fieldGrid().setCellText(1, doc::ColSize, QStringLiteral("4"));
        w.cmdMain->answerFile(layout);
        w.main->Menu_File_NSave_Click();

        w.cmdSave->answerFile(pattern);
        w.main->Btn_Adv_Click(); // the pattern, then no more answers: the dialog is cancelled
        QCOMPARE(w.cmdSave->shown().back().fileName, QDir::toNativeSeparators(sheet));
        QCOMPARE(w.cmdSave->shown().back().filterIndex, 1);
        QCOMPARE(w.cmdSave->listings().size(), size_t(1));
        QCOMPARE(w.messages->shown.back().text, QStringLiteral("ファイルの作成を中止しました。"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"受注.qxf"});

        w.cmdSave->answerFile(pattern);
        w.cmdSave->answerFile(sheet);
        w.main->Btn_Adv_Click();
        QCOMPARE(w.messages->shown.back().text, QStringLiteral("レイアウトが完成しました。"));
        QCOMPARE(w.main->Xls_FileName, sheet);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{"受注.qxf", "受注.xls"}));
    }

    void failedRunKeepsTheEarlierWorkbook()
    {
        struct Case {
            const char* name;
            const char* size;
            enum { No, WithError, OutOfMemory } writerFails;
            const char* messagePart;
        };
        const Case cases[] = {
            {"size not a number", "12abc", Case::No, "1 行目"},
            {"fractional size", "1.5", Case::No, "1 行目"},
            {"writer fails", "4", Case::WithError, "disk full"},
            {"out of memory", "4", Case::OutOfMemory, "メモリが足りません。"},
        };
        for (const Case& c : cases) {
            QTemporaryDir dir;
            const QString out = dir.filePath(QStringLiteral("old.xls"));
            {
                QFile f(out);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("earlier workbook");
            }
            wb::WorkbookWriter writer;
            if (c.writerFails == Case::WithError)
                writer = [](const wb::SheetContent&, const QString&) {
                    throw qx::Error(QStringLiteral("disk full"));
                };
            if (c.writerFails == Case::OutOfMemory)
                writer = [](const wb::SheetContent&, const QString&) { throw std::bad_alloc(); };
            Window w = makeWindow(writer);
            w.main->fieldGrid().setCellText(1, doc::ColSize, QString::fromUtf8(c.size));
            w.main->setHeaderText(doc::HeaderVersion, QStringLiteral("1.0"));
            w.main->show();
            w.cmdSave->answerFile(out);
            F_Syori* progress = nullptr;
            connect(w.main.get(), &F_Main::progressWindowShown, this,
                    [&](F_Syori* p) { progress = p; });
            w.main->Btn_Adv_Click();
            disconnect(w.main.get(), &F_Main::progressWindowShown, this, nullptr);
            QVERIFY2(progress, c.name);
            QCOMPARE(w.messages->shown.size(), size_t(1));
            QVERIFY2(w.messages->shown[0].text.contains(QString::fromUtf8(c.messagePart)), c.name);
            QCOMPARE(w.messages->shown[0].icon, dialogs::MessageBox::Icon::None);
            QCOMPARE(w.messages->shown[0].title, QStringLiteral("Quixa Layout"));
            QCOMPARE(readAll(out), QByteArray("earlier workbook"));
            QVERIFY(w.main->isVisible());
            QCOMPARE(w.main->fieldGrid().cellText(1, doc::ColSize), QString::fromUtf8(c.size));
            QCOMPARE(w.main->headerText(doc::HeaderVersion), QStringLiteral("1.0"));
        }
    }

    void newAsksAndClearsBothGridsOnly()
    {
        Window w = makeWindow();
        w.main->setHeaderText(doc::HeaderFileName, QStringLiteral("keep"));
        w.main->fieldGrid().setCellText(500, 6, QStringLiteral("9"));
        w.main->Spd_RecData().setCellText(600, 500, QStringLiteral("outside"));

        w.messages->next = dialogs::MessageBox::Answer::Cancel;
        w.main->Menu_File_New_Click();
        QCOMPARE(w.messages->shown.back().text,
                 QStringLiteral("現在編集中のデータを破棄しますか？"));
        QCOMPARE(w.main->fieldGrid().cellText(500, 6), QStringLiteral("9"));

        w.messages->next = dialogs::MessageBox::Answer::Ok;
        w.main->Menu_File_New_Click();
        QCOMPARE(w.messages->shown.size(), size_t(2));
        QCOMPARE(w.main->fieldGrid().cellText(500, 6), QString());
        QCOMPARE(w.main->Spd_RecData().cellText(600, 500), QString());
        QCOMPARE(w.main->headerText(doc::HeaderFileName), QStringLiteral("keep"));
        QCOMPARE(w.main->fieldGrid().maxRows(), 500);
        QCOMPARE(w.main->fieldGrid().headText(doc::ColType), QStringLiteral("タイプ"));
    }
};

QTEST_MAIN(TestGenerationRun)
#include "tst_generation_run.moc"
