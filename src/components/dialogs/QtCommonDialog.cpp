// The common file dialog over QFileDialog: the filter list becomes Qt name filters, the file name
// preset goes into the name box, and the chosen path and filter entry come back.
#include "QtCommonDialog.h"

#include "FileColumns.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>

#include <algorithm>

namespace dialogs {

namespace {

// The kind column names a file by the filter entry it matches ("QXﾌｧｲﾙ"), not by what the
// system's type database guesses from its content (a layout file is JSON inside). Of several
// entries that match, the one with the fewest patterns: "CSV" rather than an entry for every
// kind the dialog takes.
class FilterKinds : public QFileIconProvider {
public:
    explicit FilterKinds(QList<FilterEntry> entries) : m_entries(std::move(entries)) {}
    QString type(const QFileInfo& info) const override
    {
        const FilterEntry* kind = nullptr;
        if (info.isFile())
            for (const FilterEntry& entry : m_entries)
                for (const QString& pattern : entry.patterns)
                    if (pattern != QLatin1String("*") && pattern != QLatin1String("*.*") &&
                        QDir::match(pattern, info.fileName()) &&
                        (!kind || entry.patterns.size() < kind->patterns.size()))
                        kind = &entry;
        if (kind)
            return kind->text.section(QLatin1Char('('), 0, 0).trimmed();
        return QFileIconProvider::type(info);
    }

private:
    QList<FilterEntry> m_entries;
};

// Qt's dialog takes a typed "*.xls" as the name of a file to write. Here a name holding '*' or
// '?' filters the list instead, and the dialog stays open with the pattern in its name box: the
// folder it names is opened, and only the files matching it are listed until another filter
// entry is chosen.
class PatternFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!box || !isNamePattern(box->text())) {
            QFileDialog::accept();
            return;
        }
        const NamePattern typed = splitNamePattern(box->text());
        if (!typed.folder.isEmpty()) {
            const QFileInfo folder(directory().absoluteFilePath(typed.folder));
            if (folder.isDir())
                setDirectory(folder.absoluteFilePath());
        }
        // The dialog's own model, as Qt names it; the filter list stays as it is.
        if (auto* model = findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model")))
            model->setNameFilters(typed.patterns);
        box->setText(typed.patterns.join(QLatin1Char(';')));
    }
};

} // namespace

QtCommonDialog::QtCommonDialog(QWidget* parent) : m_parent(parent) {}

std::optional<CommonDialog::Choice> QtCommonDialog::run(Mode mode)
{
    const bool open = mode == Mode::Open;
    FilterKinds kinds(parseFilterList(filter()));
    PatternFileDialog dialog(m_parent.data());
    dialog.setObjectName(QStringLiteral("CommonDialog"));
    QString title = dialogTitle();
    if (title.isEmpty())
        title = open ? QStringLiteral("開く") : QStringLiteral("名前を付けて保存");
    dialog.setWindowTitle(title);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Qt's own dialog, in Qt's Japanese whatever the desktop's dialogs would speak.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&kinds);
    dialog.setProxyModel(new FileColumns(&dialog));
    // Wide enough for the name, size, kind and date columns in Japanese, each as wide as its
    // texts and the name taking the rest (the dialog's list view, when Qt names it as it does).
    dialog.resize(dialog.sizeHint().expandedTo(QSize(760, 460)));
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    // Without "file must exist" an open dialog accepts any name; the caller finds out whether it
    // can be read.
    dialog.setFileMode(open && (flags() & FlagFileMustExist) ? QFileDialog::ExistingFile
                                                             : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(flags() & FlagOverwritePrompt));
    dialog.setDefaultSuffix(defaultExt());

    const QStringList filters = qtNameFilters(filter());
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = std::clamp(filterIndex(), 1, static_cast<int>(filters.size()));
        dialog.selectNameFilter(filters.at(index - 1));
    }

    // A preset with a folder opens the dialog in that folder; a bare name or pattern opens it
    // where the last file was chosen.
    const QString preset = QDir::fromNativeSeparators(fileName());
    const qsizetype slash = preset.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        dialog.setDirectory(slash == 0 ? QStringLiteral("/") : preset.left(slash));
    else if (!m_lastFolder.isEmpty())
        dialog.setDirectory(m_lastFolder);
    dialog.selectFile(preset.mid(slash + 1));

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    m_lastFolder = QFileInfo(files.first()).absolutePath();
    const int chosenFilter = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return Choice{QDir::toNativeSeparators(files.first()), chosenFilter};
}

} // namespace dialogs
