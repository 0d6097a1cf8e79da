// The recovery copy of the main window: written a moment after a change, removed on a save and on
// every clean end, and offered at the next start when a program left one (restored as a change
// of its file, or discarded); a copy another running program holds is never touched.
#include "DocumentHistory.h"
#include "FontSetup.h"
#include "GridFile.h"
#include "LayoutFiles.h"
#include "RecoveryCopy.h"
#include "ScriptedWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using dialogs::MessageBox;

namespace {

// The limit for waiting on a copy the timer writes. QTRY_COMPARE_WITH_TIMEOUT returns as soon as
// its condition holds, so the extra 3 seconds cost time only when the copy fails to come.
constexpr int CopyDueMs = editor::RecoveryCopy::DelayMs + 3000;

// The text of a cell of a layout file, read as plain JSON.
QString fileCell(const QString& path, int row, int column)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file>");
    // Each cell is an array of row, column and text, so [101, 2, "A"] puts "A" in row 101, column
    // 2. A cell not listed gives a null string, which compares equal to an empty one; "<no file>"
    // above keeps a missing file apart from an empty cell.
    const QJsonArray cells = QJsonDocument::fromJson(f.readAll())["cells"].toArray();
    for (const QJsonValue& cell : cells) {
        const QJsonArray c = cell.toArray();
        if (c.at(0).toInt() == row && c.at(1).toInt() == column)
            return c.at(2).toString();
    }
    return QString();
}

// Lists hidden files too, so that a comparison with the exact list also catches a stray dot file.
// Sorted by name, the files of one copy come as .json, .lock, .qxf.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList copiesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.qxf")}, QDir::Files);
}

// A copy as a program killed before it could remove it leaves one: the layout file and the name
// of the file it belongs to, no lock held.
void leaveCopy(const QString& folder, const QString& name, const QString& originalFile,
               const QString& fieldName, const QDateTime& written)
{
    // A QVERIFY that fails in this helper returns from the helper alone: the test is marked as
    // failed, but its body runs on.
    QVERIFY(QDir().mkpath(folder));
    const QString base = QDir(folder).filePath(name);
    grid::GridModel staging(doc::StagingColumns, doc::StagingRows);
    // The fields do not start at the top of the staging grid: field 1 goes to the row after
    // FieldRowOffset, which the tests read back as row 101.
    staging.setCellText(layoutfile::FieldRowOffset + 1, doc::ColName, fieldName);
    QVERIFY(layoutfile::saveToFile(staging, base + QStringLiteral(".qxf")));
    QFile meta(base + QStringLiteral(".json"));
    QVERIFY(meta.open(QIODevice::WriteOnly));
    meta.write(QJsonDocument(QJsonObject{{"format", "quixa-layout-recovery"},
                                         {"version", 1},
                                         {"file", originalFile}})
                   .toJson());
    meta.close();
    // The time is set last, because a later write to the file would replace it. ReadWrite opens
    // the file without emptying it, where WriteOnly alone would truncate the layout just saved.
    // This time is the only trace of `written` in the copy, so the order of the offers and the
    // time they show rest on it.
    QFile copy(base + QStringLiteral(".qxf"));
    QVERIFY(copy.open(QIODevice::ReadWrite));
    QVERIFY(copy.setFileTime(written, QFileDevice::FileModificationTime));
}

void edit(ScriptedWindow& w, int row, const QString& text)
{
    // Rows and columns are counted from 1 here and in the cell text calls, but a model index
    // counts from 0, hence the two subtractions.
    w->fieldGrid().setData(w->fieldGrid().index(row - 1, doc::ColName - 1), text, Qt::EditRole);
}

QString shownCaption(F_Main& w)
{
    // The native window exists only once the widget has been shown or otherwise created; before
    // that the caption is empty. Its title has the modified mark already resolved, while
    // QWidget::windowTitle() returns the text as it was set, with any [*] placeholder still in it.
    return w.windowHandle() ? w.windowHandle()->title() : QString();
}

} // namespace

// Each test works in temporary folders of its own, so no copy or lock of one test can turn up as a
// left copy in another.
class TestRecovery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutes(); }

    void aChangeIsCopiedAMomentLaterAndTheCopyGoesWhenSaved()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("受注.qxf"));
        // None of these nested folders exists yet, so writing the first copy has to create the
        // whole path.
        const QString folder = dir.filePath(QStringLiteral("state/quixa-layout/recovery"));
        ScriptedWindow w(wb::WorkbookWriter{}, folder);
        // The answer to the file dialog is queued before the menu action, which asks for the name
        // while it runs. From here on the document has a file and no changes, the state the next
        // steps start from.
        w.cmdMain->answerFile(file);
        w->Menu_File_NSave->trigger();
        QVERIFY(copiesIn(folder).isEmpty());

        edit(w, 1, QStringLiteral("CHANGED"));
        // The change is already noted as pending while the folder is still empty, which shows that
        // the delay is running and not that the edit went unseen.
        QVERIFY(w->recovery().pending());
        QVERIFY(copiesIn(folder).isEmpty()); // not at once: a moment after the last change
        QTRY_COMPARE_WITH_TIMEOUT(copiesIn(folder).size(), 1, CopyDueMs);
        const QString copy = w->recovery().layoutPath();
        QCOMPARE(fileCell(copy, 101, doc::ColName), QStringLiteral("CHANGED"));
        const QString name = QFileInfo(copy).completeBaseName();
        // The three files share one base name. The .lock belongs to the running program and marks
        // the copy as in use.
        QCOMPARE(filesIn(folder), (QStringList{name + ".json", name + ".lock", name + ".qxf"}));
        QFile meta(QDir(folder).filePath(name + ".json"));
        QVERIFY(meta.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(meta.readAll())["file"].toString(), file);
        // The mask 0x0077 covers the read, write and execute bits of group (0x0070) and others
        // (0x0007). With none of them set, only the owner can open the folder.
        QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());
        // The copy does not refresh the staging grid, which mirrors the document only on a save.
        QCOMPARE(w->Spd_RecData().cellText(101, doc::ColName), QString());

        w->Menu_File_Save->trigger();
        QCOMPARE(fileCell(file, 101, doc::ColName), QStringLiteral("CHANGED"));
        QVERIFY(copiesIn(folder).isEmpty());
        // A change still pending after the save would bring back a copy of a document that has
        // nothing unsaved.
        QVERIFY(!w->recovery().pending());

        // Undone back to what the file holds: no change left to keep.
        edit(w, 2, QStringLiteral("x"));
        // Writes at once, without waiting for the delay, so that the undo below has a copy to
        // remove.
        QVERIFY(w->recovery().writeNow());
        QCOMPARE(copiesIn(folder).size(), 1);
        w->Menu_Edit_Undo->trigger();
        QVERIFY(copiesIn(folder).isEmpty());
    }

    // A change every 50 ms, each sooner than the delay: the copy is still written, at the latest
    // the longest wait after the first.
    void aSteadyStreamOfChangesIsStillCopied()
    {
        QTemporaryDir folder;
        int writes = 0;
        // The callback stands in for writing the layout: it counts the calls and reports success.
        // The last two numbers are the delay after a change and the longest wait, both in
        // milliseconds.
        editor::RecoveryCopy copy(
            folder.path(),
            [&](const QString&) {
                ++writes;
                return true;
            },
            200, 600);
        QElapsedTimer clock;
        clock.start();
        // Each change restarts the 200 ms delay after about 50 ms, so the delay alone would not
        // run out. The longest wait of 600 ms ends the loop after about 12 changes; the 3000 ms
        // limit stops it if no write comes.
        while (writes == 0 && clock.elapsed() < 3000) {
            copy.documentChanged(true, QString());
            QTest::qWait(50);
        }
        QCOMPARE(writes, 1);
        // Well above the 600 ms expected, to allow for a slow machine, yet below the loop's own
        // limit.
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    }

    // Each row gives a way to end, the answer to the question about unsaved changes, and whether
    // the copy stays. An answer of -1 queues none, as destroying the window asks nothing. Only a
    // cancelled end keeps the copy, since the program then goes on with its changes unsaved.
    void theCopyGoesAtEveryCleanEndAndStaysOnCancel_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("kept");
        QTest::newRow("close, 保存しない") << "close" << int(MessageBox::Answer::Discard) << false;
        QTest::newRow("close, 保存") << "close" << int(MessageBox::Answer::Save) << false;
        QTest::newRow("close, キャンセル") << "close" << int(MessageBox::Answer::Cancel) << true;
        QTest::newRow("終了, 保存しない") << "exit" << int(MessageBox::Answer::Discard) << false;
        QTest::newRow("終了, キャンセル") << "exit" << int(MessageBox::Answer::Cancel) << true;
        QTest::newRow("the window destroyed") << "destroy" << -1 << false;
    }
    void theCopyGoesAtEveryCleanEndAndStaysOnCancel()
    {
        QFETCH(QString, end);
        QFETCH(int, answer);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        QTemporaryDir folder;
        // Held by pointer so that the "destroy" row can end the window in the middle of the test.
        // (*w)-> reaches the main window, w-> the scripted dialogs around it.
        auto w = std::make_unique<ScriptedWindow>(wb::WorkbookWriter{}, folder.path());
        w->cmdMain->answerFile(dir.filePath(QStringLiteral("a.qxf")));
        (*w)->Menu_File_NSave->trigger();
        edit(*w, 1, QStringLiteral("CHANGED"));
        // Without a copy on disk before the end, the rows that expect none would pass with nothing
        // removed.
        QVERIFY((*w)->recovery().writeNow());
        // Queued first, because the question is asked inside close() or the menu action.
        if (answer >= 0)
            w->messages->answer(MessageBox::Answer(answer));
        if (end == QStringLiteral("close"))
            (*w)->close();
        else if (end == QStringLiteral("exit"))
            (*w)->Menu_File_End->trigger();
        else
            w.reset();
        QCOMPARE(copiesIn(folder.path()).size(), kept ? 1 : 0);
        if (!kept)
            QCOMPARE(QDir(folder.path()).entryList({"*.json"}, QDir::Files), QStringList());
    }

    void aLeftCopyIsRestoredAsAChangeOfItsFile()
    {
        QTemporaryDir dir;
        QTemporaryDir folder;
        const QString file = dir.filePath(QStringLiteral("受注.qxf"));
        // A fixed time, so that the offer's text can be compared to the second.
        const QDateTime written = QDateTime(QDate(2027, 1, 2), QTime(17, 45, 30));
        leaveCopy(folder.path(), QStringLiteral("4242-1"), file, QStringLiteral("RESTORED"),
                  written);
        ScriptedWindow w(wb::WorkbookWriter{}, folder.path());
        w.messages->answer(MessageBox::Answer::Restore);
        w->offerRecovery();
        QCOMPARE(w.messages->shown().size(), size_t(1));
        const auto& offer = w.messages->shown()[0];
        QCOMPARE(offer.text, QStringLiteral("前回保存されなかった変更があります。復元しますか？"));
        QCOMPARE(offer.buttons, MessageBox::Buttons::RestoreNo);
        QCOMPARE(offer.informativeText,
                 QStringLiteral("ファイル: 受注.qxf（%1）\n変更の時刻: 2027/01/02 17:45:30")
                     .arg(QDir::toNativeSeparators(dir.path())));

        QCOMPARE(w->fieldGrid().cellText(1, doc::ColName), QStringLiteral("RESTORED"));
        QCOMPARE(w->files().RecData_FileName(), file);
        QVERIFY(w->history().isModified());
        // The restored state counts as a change of the file but not as an edit step: undo cannot
        // lead back to the empty document that was there before.
        QVERIFY(!w->Menu_Edit_Undo->isEnabled());
        // The caption is read from the native window, which show() creates.
        w->show();
        QCOMPARE(shownCaption(*w.main), QStringLiteral("受注.qxf* - Quixa Layout"));
        // The changes moved into this program's own copy; the left one is gone.
        QCOMPARE(copiesIn(folder.path()),
                 QStringList{QFileInfo(w->recovery().layoutPath()).fileName()});
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("4242-1.json"))));

        // Save writes them to their file, as for any change, and the copy goes.
        w.cmdMain->clearRecord();
        w->Menu_File_Save->trigger();
        // No file dialog came up, because the restored document took over the file name recorded
        // in the copy.
        QVERIFY(w.cmdMain->shown().empty());
        QCOMPARE(fileCell(file, 101, doc::ColName), QStringLiteral("RESTORED"));
        QVERIFY(!w->history().isModified());
        QVERIFY(copiesIn(folder.path()).isEmpty());
    }

    void eachLeftCopyIsOfferedNewestFirstUntilOneIsRestored()
    {
        QTemporaryDir folder;
        // One base time for all the copies keeps their distances exact. The order by name (100,
        // 200, 300) differs from the order by age (200, 300, 100), so sorting by name would not
        // pass.
        const QDateTime now = QDateTime::currentDateTime();
        leaveCopy(folder.path(), QStringLiteral("100-1"), QString(), QStringLiteral("OLDEST"),
                  now.addSecs(-300));
        leaveCopy(folder.path(), QStringLiteral("200-1"), QString(), QStringLiteral("NEWEST"),
                  now.addSecs(-60));
        leaveCopy(folder.path(), QStringLiteral("300-1"), QString(), QStringLiteral("MIDDLE"),
                  now.addSecs(-120));
        // The copy of a program that still runs (its lock held) is not offered.
        leaveCopy(folder.path(), QStringLiteral("400-1"), QString(), QStringLiteral("RUNNING"),
                  now);
        // This copy has the latest time of all, so if its lock were ignored it would be offered
        // first. The lock is held until the test ends.
        QLockFile running(folder.filePath(QStringLiteral("400-1.lock")));
        QVERIFY(running.tryLock(0));
        // What programs that had saved, or died before their first copy was complete, leave.
        QProcess gone;
        // A real process that has ended supplies an id that no longer runs. The id is read before
        // waiting for the end, since processId() gives 0 afterwards.
        gone.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
        QVERIFY(gone.waitForStarted());
        const qint64 gonePid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QFile lock(folder.filePath(QStringLiteral("600-1.lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The lines QLockFile itself records: process id, program and host. The host must be this
        // machine, because only there can the lock be found stale by looking for the process.
        lock.write(QStringLiteral("%1\n%2\n%3\n")
                       .arg(gonePid)
                       .arg(QCoreApplication::applicationFilePath(), QSysInfo::machineHostName())
                       .toUtf8());
        lock.close();
        QFile meta(folder.filePath(QStringLiteral("700-1.json")));
        QVERIFY(meta.open(QIODevice::WriteOnly));
        meta.close();

        ScriptedWindow w(wb::WorkbookWriter{}, folder.path());
        // The answers are used in order: No goes to the newest copy (60 seconds old), Restore to
        // the next (120 seconds old). The oldest is then not offered.
        w.messages->answer(MessageBox::Answer::No);
        w.messages->answer(MessageBox::Answer::Restore);
        w->offerRecovery();
        QCOMPARE(w.messages->shown().size(), size_t(2));
        QVERIFY(
            w.messages->shown()[0].informativeText.startsWith(QStringLiteral("ファイル: 無題")));
        QCOMPARE(w->fieldGrid().cellText(1, doc::ColName), QStringLiteral("MIDDLE"));
        QVERIFY(w->history().isModified());
        QVERIFY(w->files().RecData_FileName().isEmpty());
        const QStringList left = copiesIn(folder.path());
        QVERIFY(!left.contains(QStringLiteral("200-1.qxf"))); // いいえ: discarded
        QVERIFY(!left.contains(QStringLiteral("300-1.qxf"))); // restored
        QVERIFY(left.contains(QStringLiteral("100-1.qxf")));  // for the next start
        QVERIFY(left.contains(QStringLiteral("400-1.qxf")));
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("400-1.json"))));
        // A lock left on the copy that was not offered could make the next start take it for one
        // in use.
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("100-1.lock"))));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("600-1.lock"))));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("700-1.json"))));
    }

    // Two windows at once keep a copy each, and a third starting beside them offers neither.
    void runningWindowsKeepTheirCopiesApart()
    {
        QTemporaryDir folder;
        ScriptedWindow a(wb::WorkbookWriter{}, folder.path());
        ScriptedWindow b(wb::WorkbookWriter{}, folder.path());
        edit(a, 1, QStringLiteral("A"));
        edit(b, 1, QStringLiteral("B"));
        QVERIFY(a->recovery().writeNow());
        QVERIFY(b->recovery().writeNow());
        QCOMPARE(copiesIn(folder.path()).size(), 2);
        // Started while both other windows are alive and hold their locks, with their copies
        // already on disk to be passed over.
        ScriptedWindow c(wb::WorkbookWriter{}, folder.path());
        c->offerRecovery();
        QVERIFY(c.messages->shown().empty());
        QCOMPARE(fileCell(a->recovery().layoutPath(), 101, doc::ColName), QStringLiteral("A"));
        QCOMPARE(fileCell(b->recovery().layoutPath(), 101, doc::ColName), QStringLiteral("B"));
    }

    void aLeftCopyThatCannotBeReadIsSaidSoAndDiscarded()
    {
        QTemporaryDir folder;
        leaveCopy(folder.path(), QStringLiteral("500-1"), QString(), QStringLiteral("x"),
                  QDateTime::currentDateTime());
        QFile damaged(folder.filePath(QStringLiteral("500-1.qxf")));
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Cut off in the middle of the object, so the JSON cannot be parsed. The .json beside it
        // stays intact, and the copy is still offered.
        damaged.write("{\"format\": \"quixa-grid\", ");
        damaged.close();
        ScriptedWindow w(wb::WorkbookWriter{}, folder.path());
        w.messages->answer(MessageBox::Answer::Restore);
        w->offerRecovery();
        // First the offer, then the message that reading failed. The document stays unmodified and
        // the copy is removed, so the next start does not offer it again.
        QCOMPARE(w.messages->shown().size(), size_t(2));
        QCOMPARE(w.messages->shown()[1].text, QStringLiteral("データの読込に失敗しました。"));
        QVERIFY(!w->history().isModified());
        QVERIFY(copiesIn(folder.path()).isEmpty());
    }
};

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
