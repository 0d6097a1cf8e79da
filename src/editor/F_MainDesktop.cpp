// The main window on the desktop: a file given on the command line or dropped on the window, and
// the recent layouts (in the file menu and in the desktop's list of recently used files).
#include "DocumentHistory.h"
#include "F_Main.h"
#include "ImportedLayout.h"
#include "LayoutFiles.h"
#include "RecentFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QStyleOptionMenuItem>
#include <QUrl>

namespace {

const char* const VanishedProperty = "quixaVanished";

// The recent files' menu: an entry whose file is gone is drawn greyed, yet can still be chosen,
// so that choosing it takes it off the list.
class RecentMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override
    {
        QMenu::initStyleOption(option, action);
        if (action && action->property(VanishedProperty).toBool()) {
            const QColor grey = option->palette.color(QPalette::Disabled, QPalette::Text);
            for (QPalette::ColorRole role :
                 {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
                option->palette.setColor(role, grey);
        }
    }
};

// What a file given without a dialog is taken for.
enum class GivenKind { Layout, Import, Other };

// A layout file by its extension or, renamed, by its first bytes: the JSON object of a layout.
bool looksLikeLayoutFile(const QString& path)
{
    if (QFileInfo(path).suffix().compare(QStringLiteral("qxf"), Qt::CaseInsensitive) == 0)
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4096);
    return head.trimmed().startsWith('{') && head.contains("\"quixa-grid\"");
}

GivenKind kindOfGiven(const importer::InputFile& given)
{
    if (given.isImport())
        return GivenKind::Import;
    return looksLikeLayoutFile(given.path) ? GivenKind::Layout : GivenKind::Other;
}

QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

} // namespace

bool F_Main::openPath(const QString& path, bool askFirst)
{
    return openInput(importer::InputFile(path), askFirst);
}

bool F_Main::openInput(const importer::InputFile& input, bool askFirst)
{
    if (askFirst && !confirmUnsavedChanges())
        return false;
    // A path of another kind is tried as a layout file: the load failure box then says why.
    if (input.isImport()) {
        importPath(input);
        return true;
    }
    bool opened = false;
    m_history->unrecorded([&] { opened = m_files->openFile(input.path); });
    if (opened) {
        m_history->restart();
        rememberRecent(m_files->RecData_FileName());
    }
    updateCaption();
    return opened;
}

QStringList F_Main::openCommandLineFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return {};
    // At start the document is empty and nothing is asked; after a recovery copy was restored,
    // the question keeps it.
    openPath(paths.first());
    QStringList ignored;
    for (qsizetype i = 1; i < paths.size(); ++i)
        ignored << QFileInfo(paths[i]).fileName();
    if (!ignored.isEmpty()) {
        m_note = QStringLiteral("開くのは 1 つのファイルだけです。%1 は開きませんでした。")
                     .arg(ignored.join(QStringLiteral("、")));
        updateStatusLine();
    }
    return ignored;
}

QMenu* F_Main::addRecentMenu(QMenu* menu, const QString& caption)
{
    Menu_File_Recent = new RecentMenu(caption, menu);
    Menu_File_Recent->setToolTipsVisible(true);
    menu->addMenu(Menu_File_Recent);
    // Files come and go while the program runs: the entries are made anew each time it opens.
    connect(Menu_File_Recent, &QMenu::aboutToShow, this, &F_Main::refreshRecentMenu);
    refreshRecentMenu();
    return Menu_File_Recent;
}

void F_Main::refreshRecentMenu()
{
    Menu_File_Recent->clear();
    const QStringList paths = m_recent->paths();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QFileInfo info(paths[i]);
        QString name = info.fileName();
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* a = Menu_File_Recent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        a->setObjectName(QStringLiteral("Menu_File_Recent%1").arg(i + 1));
        a->setToolTip(QDir::toNativeSeparators(info.absolutePath()));
        a->setProperty(VanishedProperty, !info.exists());
        const QString& path = paths[i];
        connect(a, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    Menu_File_Recent->setEnabled(!paths.isEmpty());
}

void F_Main::openRecent(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        m_recent->remove(path);
        refreshRecentMenu();
        m_messages->show(
            QStringLiteral(
                "ファイル「%1」はもうありません。最近使ったファイルの一覧から外しました。")
                .arg(QDir::toNativeSeparators(path)),
            dialogs::MessageBox::Buttons::Ok, dialogs::MessageBox::Icon::Information,
            layoutfile::applicationTitle());
        return;
    }
    openPath(path);
}

void F_Main::rememberRecent(const QString& path)
{
    if (path.isEmpty())
        return;
    m_recent->add(path);
    refreshRecentMenu();
    // The desktop's list is a courtesy: a list we cannot read or write is left as it is.
    editor::addToRecentlyUsed(editor::recentlyUsedListPath(), path,
                              QStringLiteral("application/x-quixa-layout"),
                              layoutfile::applicationTitle(), QStringLiteral("'quixa-layout %u'"),
                              QDateTime::currentDateTimeUtc());
}

bool F_Main::acceptsFileDrag(const QMimeData* mime) const
{
    return !localFiles(mime).isEmpty();
}

void F_Main::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsFileDrag(event->mimeData()))
        event->acceptProposedAction();
}

void F_Main::dropEvent(QDropEvent* event)
{
    if (!acceptsFileDrag(event->mimeData()))
        return;
    event->acceptProposedAction();
    dropFiles(event->mimeData());
}

void F_Main::dropFiles(const QMimeData* mime)
{
    const QStringList files = localFiles(mime);
    if (files.isEmpty())
        return;
    // The first file, as with the command line; a drop of something else changes nothing.
    const importer::InputFile given(files.first());
    const QString& path = given.path;
    if (kindOfGiven(given) == GivenKind::Other) {
        m_messages->show(QStringLiteral("「%1」は開けません。レイアウトファイル (*.qxf)、"
                                        "COBOL コピー句、CSV ファイルをドロップしてください。")
                             .arg(QFileInfo(path).fileName()),
                         dialogs::MessageBox::Buttons::Ok, dialogs::MessageBox::Icon::Information,
                         layoutfile::applicationTitle());
        return;
    }
    activateWindow();
    openInput(given, true);
}
