// The main window's import and export: a COBOL copybook or a CSV file into the field grid (one
// undo step, the record chosen from a list when the copybook holds several), and the field grid
// out as CSV or as a COBOL copybook.
#include "Copybook.h"
#include "CopybookWriter.h"
#include "CsvLayout.h"
#include "DocumentHistory.h"
#include "F_Main.h"
#include "ImportedLayout.h"
#include "LayoutFiles.h"
#include "LocalPath.h"
#include "OutputFormat.h"
#include "QxError.h"
#include "SystemReasons.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <new>
#include <vector>

namespace {

// The export format of the dialog's chosen filter entry; none when no entry is chosen.
std::optional<sheet::OutputFormat> chosenExport(const dialogs::CommonDialog& dialog)
{
    const std::vector<const sheet::OutputFormatRow*> rows =
        sheet::outputFormatsOf(sheet::OutputKind::Export);
    const int chosen = dialog.filterIndex() - 1;
    if (chosen < 0 || size_t(chosen) >= rows.size())
        return std::nullopt;
    return rows[size_t(chosen)]->format;
}

// A record as the list of records shows it: its name, what it gives, where it begins.
QString recordChoiceText(const importer::CopybookRecord& record)
{
    const QString name = record.level == 0       ? QStringLiteral("（01 のない項目）")
                         : record.name.isEmpty() ? QStringLiteral("FILLER")
                                                 : record.name;
    return QStringLiteral("%1（%2 項目 / %3 バイト、%4 行目）")
        .arg(name)
        .arg(record.fields)
        .arg(record.bytes)
        .arg(record.line);
}

} // namespace

std::optional<QString> F_Main::chooseImportFile(dialogs::CommonDialog::Mode mode)
{
    dialogs::CommonDialog& dialog = *m_cmdImport;
    dialog.setCancelError(true);
    try {
        if (mode == dialogs::CommonDialog::Mode::Open)
            dialog.showOpen();
        else
            dialog.showSave();
        return dialog.fileName();
    } catch (const qx::Error& e) {
        if (e.description() != dialogs::cancelErrorDescription())
            m_messages->show(e.description(), dialogs::MessageBox::Buttons::Ok,
                             dialogs::MessageBox::Icon::None, layoutfile::applicationTitle());
    }
    return std::nullopt;
}

std::optional<importer::ImportedLayout> F_Main::readImport(const importer::InputFile& input)
{
    // A CSV file, or the refusal of a file of another kind.
    if (input.kind != importer::ImportKind::Copybook)
        return importer::importFile(input, QString());
    const QString& path = input.path;

    const importer::Copybook copybook = importer::Copybook::read(importer::readSourceFile(path));
    // The records to choose from are the 01 records (and items before any 01); a 77 item is no
    // record of a file.
    const std::vector<importer::CopybookRecord> records = copybook.records();
    std::vector<int> choices;
    QStringList entries;
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].level != 77) {
            choices.push_back(int(i));
            entries << recordChoiceText(records[i]);
        }
    if (choices.size() < 2)
        return copybook.layout();
    const std::optional<int> picked = m_choices->choose(
        QStringLiteral("レコードの選択"),
        QStringLiteral("%1 には 01 レコードが %2 個あります。\n取り込むレコードを選んでください。")
            .arg(QFileInfo(path).fileName())
            .arg(entries.size()),
        entries, 0);
    if (!picked)
        return std::nullopt;
    return copybook.recordLayout(choices[size_t(*picked)]);
}

void F_Main::Menu_File_Import_Click()
{
    using dialogs::MessageBox;
    if (!confirmUnsavedChanges())
        return;
    dialogs::CommonDialog& dialog = *m_cmdImport;
    dialog.setDialogTitle(QStringLiteral("インポート"));
    dialog.setFileName(QString());
    dialog.setFilter(importer::importFilter());
    dialog.setFilterIndex(1);
    dialog.setFlags(dialogs::FlagFileMustExist | dialogs::FlagHideReadOnly);
    dialog.setDefaultExt(QString());
    const std::optional<QString> path = chooseImportFile(dialogs::CommonDialog::Mode::Open);
    if (path)
        importPath(importer::InputFile(*path));
}

void F_Main::importPath(const importer::InputFile& input)
{
    using dialogs::MessageBox;
    const QString& path = input.path;
    // Everything is read and checked before the document changes: a refusal leaves it as it was.
    std::optional<importer::ImportedLayout> layout;
    try {
        layout = readImport(input);
    } catch (const qx::Error& e) {
        m_messages->show(e.description(), MessageBox::Buttons::Ok, MessageBox::Icon::Information,
                         layoutfile::applicationTitle());
        return;
    } catch (const std::bad_alloc&) {
        m_messages->show(
            savefile::readReason(ENOMEM) +
                QStringLiteral("%1 を取り込めませんでした。").arg(QFileInfo(path).fileName()),
            MessageBox::Buttons::Ok, MessageBox::Icon::Information, layoutfile::applicationTitle());
        return;
    }
    if (!layout)
        return;
    m_importedFrom = path;

    m_history->perform(QStringLiteral("インポート"),
                       [&] { importer::applyLayout(*layout, *this); });
    Spd_Main->scrollToTop();
    m_importSummary = layout->summary; // after the step, which clears the status line's notes
    updateStatusLine();
    // What was left out or assumed, with its lines: the sheet differs from the copybook there.
    if (!layout->warnings.isEmpty())
        m_messages->show(
            QStringLiteral("%1 を取り込みました。\n\n%2")
                .arg(QFileInfo(path).fileName(), layout->warnings.join(QLatin1Char('\n'))),
            MessageBox::Buttons::Ok, MessageBox::Icon::Information, layoutfile::applicationTitle());
}

void F_Main::Menu_File_Export_Click()
{
    using dialogs::MessageBox;
    commitPendingEdits();
    using sheet::OutputFormat;
    const QString csv =
        QLatin1Char('.') + QLatin1String(sheet::outputFormatRow(OutputFormat::Csv).extension);
    const QString cpy =
        QLatin1Char('.') + QLatin1String(sheet::outputFormatRow(OutputFormat::Copybook).extension);
    // Next to the layout file and named after it, when there is one.
    const QString current = m_files->RecData_FileName();
    QString preset;
    if (!current.isEmpty()) {
        const QFileInfo info(current);
        preset = QDir::toNativeSeparators(info.dir().filePath(info.completeBaseName() + csv));
    }
    dialogs::CommonDialog& dialog = *m_cmdImport;
    dialog.setDialogTitle(QStringLiteral("エクスポート"));
    dialog.setFileName(preset);
    dialog.setFilter(sheet::saveFilter(sheet::OutputKind::Export));
    dialog.setFilterIndex(1);
    dialog.setFlags(dialogs::FlagOverwritePrompt | dialogs::FlagHideReadOnly);
    // "juchu" becomes juchu.csv, which an import then takes by its extension.
    dialog.setDefaultExt(csv.mid(1));
    const std::optional<QString> path = chooseImportFile(dialogs::CommonDialog::Mode::Save);
    if (!path)
        return;
    const std::optional<OutputFormat> chosen = chosenExport(dialog);
    const bool copybookFilter = chosen && *chosen != OutputFormat::Csv;
    const bool copybook = copybookFilter || path->endsWith(cpy, Qt::CaseInsensitive);
    // A name typed without an extension got the dialog's default one, .csv.
    QString file = *path;
    if (copybookFilter && file.endsWith(csv))
        file = file.chopped(csv.size()) + cpy;
    if (refuseOverwritingInput(file))
        return;
    const QString failedText =
        copybook ? importer::copybookSaveFailedText() : importer::csvSaveFailedText();
    try {
        // The reason (the path and the system's word, the cell too long to write, the rows a
        // copybook cannot hold) goes under the box's text.
        QString failure;
        const bool saved = copybook ? importer::saveCopybook(*this, file,
                                                             chosen == OutputFormat::CopybookCp932
                                                                 ? importer::CopybookEncoding::Cp932
                                                                 : importer::CopybookEncoding::Utf8,
                                                             &failure)
                                    : importer::saveCsvLayout(*m_fieldGrid, file, &failure);
        if (!saved)
            m_messages->showWithInformativeText(failedText, failure, MessageBox::Buttons::Ok,
                                                MessageBox::Icon::Information,
                                                layoutfile::saveFailureTitle());
    } catch (const std::bad_alloc&) { // nothing was written; an earlier file is as it was
        m_messages->showWithInformativeText(failedText, savefile::systemReason(ENOMEM),
                                            MessageBox::Buttons::Ok, MessageBox::Icon::Information,
                                            layoutfile::saveFailureTitle());
    }
}

bool F_Main::refuseOverwritingInput(const QString& output)
{
    for (const QString& input : {m_files->RecData_FileName(), m_importedFrom}) {
        if (savefile::isSameFile(input, output)) {
            m_messages->show(
                savefile::sameFileText(input, output), dialogs::MessageBox::Buttons::Ok,
                dialogs::MessageBox::Icon::Information, layoutfile::applicationTitle());
            return true;
        }
    }
    return false;
}
