// The main window on the desktop: a file on the command line (opened or imported, a missing one
// refused with the load failure box), --help and --version without a display, the recent files
// (order, limit, a vanished file) and the desktop's recently-used list as GLib reads it, and a
// file dropped on the window or on a header box.
#include "DocumentHistory.h"
#include "FontSetup.h"
#include "LayoutFiles.h"
#include "RecentFiles.h"
#include "ScriptedWindow.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using dialogs::MessageBox;

namespace {

// A layout file with a file name in the header and one field.
QByteArray layoutFile(const QString& fileName)
{
    // Each cell is row, column, text. Row 101 is field row 1, with its name in column 3, type in 5
    // and size in 6. The name goes into the JSON as it is, so it must hold no quotes or
    // backslashes.
    return QStringLiteral("{\"format\":\"quixa-grid\",\"version\":1,\"columns\":500,\"rows\":600,"
                          "\"cells\":[[1,1,\"%1\"],[101,3,\"受注番号\"],[101,5,\"Text\"],"
                          "[101,6,\"10\"]]}")
        .arg(fileName)
        .toUtf8();
}

QByteArray copybook()
{
    // Fixed-format COBOL: the first seven columns stay blank and the 01 level starts in column 8.
    // PIC X(8) is a field of 8 bytes.
    return "       01  JUCHU.\n"
           "           05  JUCHU-NO PIC X(8).\n";
}

// Every test starts from an empty list of recent files.
void forgetRecentFiles()
{
    // Clears everything stored under these names, not just the recent files. The desktop's own
    // list is a separate file, and removing it does no harm where there is none.
    QSettings(QStringLiteral("quixa-layout"), QStringLiteral("quixa-layout")).clear();
    QFile::remove(editor::recentlyUsedListPath());
}

// Plays a drag from a file manager in the two events Qt would send. A target that does not accept
// the enter event would never get the drop, so that is checked between them.
void drop(QWidget* target, const QStringList& paths)
{
    // The events hold a pointer to the data without owning it, so it has to outlive both of them.
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    const QPoint at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
}

// What GLib's own reader makes of a recently-used list: for each file, its MIME type and
// "application:count" of each program, one line a file.
QString glibReading(const QString& listPath)
{
    // The reader is a separate program whose path the build supplies. Its error output is added to
    // the result, so that a failed check prints the reason. If it cannot start, the text is empty
    // and the checks on it fail.
    QProcess reader;
    reader.start(QStringLiteral(QX_XBEL_READER), {listPath});
    reader.waitForFinished(30000);
    return QString::fromUtf8(reader.readAllStandardOutput() + reader.readAllStandardError());
}

} // namespace

// The main window is driven through the entry points the desktop uses: the command line, the
// recent menu and drops. What would be a dialog is answered by the scripted window.
class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        installFontSubstitutes();
        QApplication::setQuitOnLastWindowClosed(false);
    }
    // Qt Test calls this before each test, and before each row of a test with data.
    void init() { forgetRecentFiles(); }

    // One file opens in the window; the rest are returned by name and named in the status line.
    void theFirstFileOfTheCommandLineOpensTheOthersAreNamed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("受注.qxf"));
        writeFile(path, layoutFile(QStringLiteral("受注ファイル")));
        ScriptedWindow w;
        // The second file does not exist, and no message box comes up for it: it is named without
        // being opened.
        const QStringList ignored = w->openCommandLineFiles({path, dir.filePath("b.qxf")});
        QCOMPARE(ignored, QStringList{"b.qxf"});
        QCOMPARE(w->headerText(doc::HeaderFileName), QStringLiteral("受注ファイル"));
        QCOMPARE(w->fieldGrid().cellText(1, doc::ColName), QStringLiteral("受注番号"));
        // The [*] is Qt's place for the mark of unsaved changes, which it shows or hides by
        // itself.
        QCOMPARE(w->windowTitle(), QStringLiteral("受注.qxf[*] - Quixa Layout"));
        QVERIFY(!w->history().isModified());
        QVERIFY(w.messages->shown().empty());
        QVERIFY(w->Lbl_Status->text().contains(QStringLiteral("b.qxf は開きませんでした")));
        QCOMPARE(w->recentFiles().paths(), QStringList{path});
    }

    // Two ways to fail that must look the same to the user: nothing at the path, and a file that
    // is no layout.
    void aMissingOrBrokenFileOnTheCommandLineShowsTheLoadFailureBox_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("no layout file") << QByteArray("not json");
    }
    void aMissingOrBrokenFileOnTheCommandLineShowsTheLoadFailureBox()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.qxf"));
        // For the empty row nothing is written, so the path leads nowhere.
        if (!bytes.isEmpty())
            writeFile(path, bytes);
        ScriptedWindow w;
        w->openCommandLineFiles({path});
        QCOMPARE(w.messages->shown().size(), size_t(1));
        const auto& box = w.messages->shown()[0];
        QCOMPARE(box.text, layoutfile::loadFailedText());
        QCOMPARE(box.title, QStringLiteral("Quixa Layout"));
        // The main text is the same in both rows; the reason goes into the additional text.
        QVERIFY(!box.informativeText.isEmpty()); // and why
        QCOMPARE(w->windowTitle(), QStringLiteral("Quixa Layout"));
        // A file that could not be opened must not become a recent file.
        QVERIFY(w->recentFiles().paths().isEmpty());
    }

    void aCopybookOnTheCommandLineIsImported()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("juchu.cpy"));
        writeFile(path, copybook());
        ScriptedWindow w;
        w->openCommandLineFiles({path});
        // The 01 group takes no row of its own, so its one field stands in row 1, with the size 8
        // from X(8).
        QCOMPARE(w->fieldGrid().cellText(1, doc::ColId), QStringLiteral("JUCHU-NO"));
        QCOMPARE(w->fieldGrid().cellText(1, doc::ColSize), QStringLiteral("8"));
        QVERIFY(w->history().isModified());          // an import is an unsaved change
        QVERIFY(w->recentFiles().paths().isEmpty()); // only layout files are recent files
    }

    // Runs the built program itself, since the point is what it does before it has a window.
    void helpAndVersionAnswerWithoutADisplay()
    {
        for (const QString& option : {QStringLiteral("--help"), QStringLiteral("--version")}) {
            QProcess app;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
            // Asks for a platform that needs a display after taking the display away. If the
            // program set up its windows before looking at the options, it could not start, and
            // the exit code would show it.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")); // no display
            app.setProcessEnvironment(env);
            app.start(QStringLiteral(QX_APP_PATH), {option});
            QVERIFY(app.waitForFinished(30000));
            QCOMPARE(app.exitStatus(), QProcess::NormalExit);
            QCOMPARE(app.exitCode(), 0);
            const QString out = QString::fromUtf8(app.readAllStandardOutput());
            QVERIFY2(out.startsWith(option == u"--help" ? QStringLiteral("使い方: quixa-layout")
                                                        : QStringLiteral("quixa-layout 0.")),
                     qPrintable(out));
            // Warnings count as a failure too.
            QCOMPARE(app.readAllStandardError(), QByteArray());
        }
    }

    void recentFilesNewestFirstAtMostEight()
    {
        QTemporaryDir dir;
        // Settings in a file of the test's own, apart from those the window uses.
        QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
        editor::RecentFiles recent(settings);
        QStringList added;
        // Files 1 to 10 are added and the expected list is built newest first, so eight remain: 10
        // down to 3.
        for (int i = 1; i <= 10; ++i) {
            added.prepend(dir.filePath(QStringLiteral("%1.qxf").arg(i)));
            recent.add(added.first());
        }
        QCOMPARE(recent.paths(), added.mid(0, 8));
        // added[5] is 5.qxf, sixth in the list and so still among the eight. It moves to the front
        // and the length stays at 8.
        recent.add(added[5]); // listed already: to the front, not twice
        QCOMPARE(recent.paths().first(), added[5]);
        QCOMPARE(recent.paths().size(), 8);
        QCOMPARE(recent.paths().count(added[5]), 1);
        recent.remove(added[5]);
        QVERIFY(!recent.paths().contains(added[5]));
    }

    // One file is opened, another saved, and the first is then deleted behind the window's back.
    void theRecentMenuAndAFileThatIsGone()
    {
        QTemporaryDir dir;
        const QString kept = dir.filePath(QStringLiteral("受注.qxf"));
        const QString gone = dir.filePath(QStringLiteral("消えた.qxf"));
        writeFile(kept, layoutFile(QStringLiteral("受注")));
        writeFile(gone, layoutFile(QStringLiteral("消えた")));
        ScriptedWindow w;
        // Opened and saved layouts become recent files, the newest first.
        w.cmdMain->answerFile(gone);
        w->Menu_File_Open->trigger();
        // Saving writes the layout opened above over the second file, which puts that file at the
        // front of the list.
        w.cmdMain->answerFile(kept);
        w->Menu_File_NSave->trigger();
        QCOMPARE(w->recentFiles().paths(), (QStringList{kept, gone}));
        QVERIFY(QFile::remove(gone));
        // The entries are made when the menu is about to show. The test never opens it, so it
        // sends the signal itself.
        emit w->Menu_File_Recent->aboutToShow();
        const QList<QAction*> entries = w->Menu_File_Recent->actions();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0]->text(), QStringLiteral("&1 受注.qxf"));
        QCOMPARE(entries[1]->text(), QStringLiteral("&2 消えた.qxf"));
        QCOMPARE(entries[0]->toolTip(), QDir::toNativeSeparators(dir.path()));
        QVERIFY(entries[1]->isEnabled()); // drawn greyed, but it can be chosen to remove it
        // A property marks the vanished entry, because a disabled action could not be chosen.
        QVERIFY(entries[1]->property("quixaVanished").toBool());
        QVERIFY(!entries[0]->property("quixaVanished").toBool());

        // Choosing the vanished file tells the user so and takes it off the list.
        entries[1]->trigger();
        QCOMPARE(w.messages->shown().size(), size_t(1));
        QVERIFY(w.messages->shown()[0].text.contains(QStringLiteral("もうありません")));
        QCOMPARE(w->recentFiles().paths(), QStringList{kept});
        QCOMPARE(w->headerText(doc::HeaderFileName), QStringLiteral("消えた")); // nothing opened

        // A recent file that exists opens, after the unsaved-changes question.
        w->setHeaderText(doc::HeaderVersion, QStringLiteral("2"));
        w->commitPendingEdits();
        w.messages->answer(MessageBox::Answer::Cancel);
        // The menu is filled anew, and its first entry is now the file that exists.
        emit w->Menu_File_Recent->aboutToShow();
        w->Menu_File_Recent->actions()[0]->trigger();
        QCOMPARE(w.messages->shown().back().text, QStringLiteral("変更内容を保存しますか？"));
        QCOMPARE(w->headerText(doc::HeaderVersion), QStringLiteral("2")); // cancelled
    }

    // The list is shared with other programs, so the test reads it with GLib as well as comparing
    // bytes.
    void theDesktopsListAsGLibReadsIt()
    {
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("recently-used.xbel"));
        // Another program's entry, which must stay as it was written.
        const QByteArray other =
            "  <bookmark href=\"file:///tmp/other.txt\" added=\"2026-01-01T00:00:00Z\" "
            "modified=\"2026-01-01T00:00:00Z\" visited=\"2026-01-01T00:00:00Z\">\n"
            "    <info>\n"
            "      <metadata owner=\"http://freedesktop.org\">\n"
            "        <mime:mime-type type=\"text/plain\"/>\n"
            "        <bookmark:applications>\n"
            "          <bookmark:application name=\"gedit\" exec=\"&apos;gedit %u&apos;\" "
            "modified=\"2026-01-01T00:00:00Z\" count=\"3\"/>\n"
            "        </bookmark:applications>\n"
            "      </metadata>\n"
            "    </info>\n"
            "  </bookmark>\n";
        writeFile(list, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<xbel version=\"1.0\"\n"
                        "      xmlns:bookmark=\"http://www.freedesktop.org/standards/"
                        "desktop-bookmarks\"\n"
                        "      xmlns:mime=\"http://www.freedesktop.org/standards/"
                        "shared-mime-info\"\n"
                        ">\n" +
                            other + "</xbel>\n");
        // A space and Japanese letters in the name, which have to be percent-encoded in the
        // address.
        const QString file = dir.filePath(QStringLiteral("受注 1.qxf"));
        const QDateTime when = QDateTime::currentDateTimeUtc();
        // Added twice on purpose: the second time must raise the count of the existing entry and
        // not write another.
        for (int i = 0; i < 2; ++i) {
            QString error;
            QVERIFY2(editor::addToRecentlyUsed(list, file,
                                               QStringLiteral("application/x-quixa-layout"),
                                               QStringLiteral("Quixa Layout"),
                                               QStringLiteral("'quixa-layout %u'"), when, &error),
                     qPrintable(error));
        }
        // Compared byte for byte: the other program's entry is neither reformatted nor reordered
        // inside.
        QVERIFY(readFile(list).contains(other));
        const QString uri = QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded());
        const QString reading = glibReading(list);
        QVERIFY2(reading.contains(QStringLiteral("file:///tmp/other.txt text/plain gedit:3")),
                 qPrintable(reading));
        // The 2 is the number of times it was added above, and the address occurs once in the
        // whole reading.
        QVERIFY2(reading.contains(uri + QStringLiteral(" application/x-quixa-layout Quixa "
                                                       "Layout:2")),
                 qPrintable(reading));
        QCOMPARE(reading.count(uri), 1);

        // A new list, and one that is no XML, which is left alone.
        const QString fresh = dir.filePath(QStringLiteral("new/recently-used.xbel"));
        // The folder "new" does not exist yet, so it has to be made along with the list.
        QVERIFY(editor::addToRecentlyUsed(fresh, file, QStringLiteral("application/x-quixa-layout"),
                                          QStringLiteral("Quixa Layout"),
                                          QStringLiteral("'quixa-layout %u'"), when));
        QVERIFY(glibReading(fresh).contains(uri));
        const QString broken = dir.filePath(QStringLiteral("broken.xbel"));
        // Cut off in the middle of a tag, so it cannot be parsed.
        writeFile(broken, "<xbel><bookmark");
        QString error;
        QVERIFY(!editor::addToRecentlyUsed(broken, file, QStringLiteral("x/y"),
                                           QStringLiteral("Quixa Layout"), QStringLiteral("q"),
                                           when, &error));
        QVERIFY(!error.isEmpty());
        // A list that cannot be read stays as it is, since writing a new one would lose whatever
        // it held.
        QCOMPARE(readFile(broken), QByteArray("<xbel><bookmark"));
    }

    // Drops a file of no known kind, layouts, and a copybook with unsaved changes in the window.
    void aDroppedFileOpensImportsOrIsRefused()
    {
        QTemporaryDir dir;
        const QString layout = dir.filePath(QStringLiteral("受注.qxf"));
        // The name has no suffix, so the layout has to be recognised by its content.
        const QString renamed = dir.filePath(QStringLiteral("受注-コピー"));
        const QString cpy = dir.filePath(QStringLiteral("juchu.cpy"));
        const QString other = dir.filePath(QStringLiteral("memo.txt"));
        writeFile(layout, layoutFile(QStringLiteral("受注")));
        writeFile(renamed, layoutFile(QStringLiteral("コピー")));
        writeFile(cpy, copybook());
        writeFile(other, "memo");
        ScriptedWindow w;
        w->show();

        drop(w.main.get(), {other});
        QCOMPARE(w.messages->shown().size(), size_t(1));
        QVERIFY(w.messages->shown()[0].text.contains(QStringLiteral("「memo.txt」は開けません")));
        QCOMPARE(w->windowTitle(), QStringLiteral("Quixa Layout"));

        drop(w.main.get(), {layout});
        QCOMPARE(w->headerText(doc::HeaderFileName), QStringLiteral("受注"));
        // On a header box too: the file opens, its name is not typed into the box.
        drop(w->Txt_Ver, {renamed});
        QCOMPARE(w->headerText(doc::HeaderFileName), QStringLiteral("コピー"));
        // A text box would by itself take a dropped address as text. The version stays empty, so
        // the window handled the drop.
        QCOMPARE(w->headerText(doc::HeaderVersion), QString());

        // With unsaved changes the question comes first; キャンセル leaves everything.
        w->setHeaderText(doc::HeaderVersion, QStringLiteral("2"));
        w->commitPendingEdits();
        // Forgets the refusal of memo.txt, so the count below is that of the question alone.
        w.messages->clear();
        w.messages->answer(MessageBox::Answer::Cancel);
        drop(w.main.get(), {cpy});
        QCOMPARE(w.messages->shown().size(), size_t(1));
        // The layout open at this point has no ID in row 1, so an empty cell shows that nothing
        // was imported.
        QCOMPARE(w->fieldGrid().cellText(1, doc::ColId), QString());
        // The same drop again with the other answer: the changes are given up and the copybook
        // comes in.
        w.messages->answer(MessageBox::Answer::Discard);
        drop(w.main.get(), {cpy});
        QCOMPARE(w->fieldGrid().cellText(1, doc::ColId), QStringLiteral("JUCHU-NO"));
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
