// Import, export, and the imported input of generate, for the command-line tool.
#include "ImportCommands.h"

#include "CliOutput.h"
#include "CopybookWriter.h"
#include "CsvLayout.h"
#include "ImportedLayout.h"
#include "LayoutFiles.h"
#include "QxError.h"

#include <QFileInfo>

#include <cstdio>

namespace cli {

const char* const kImportUsage =
    "\n"
    "Import and export:\n"
    "       qxlayout import INPUT OUT.qxf [--record NAME]\n"
    "       qxlayout export LAYOUT.qxf OUT.csv\n"
    "       qxlayout export LAYOUT.qxf OUT.cpy [--format cobol] [--encoding cp932]\n"
    "       qxlayout generate INPUT OUTPUT.xls [--record NAME]\n"
    "\n"
    "import reads a COBOL copybook (.cpy, .cbl, .cob, .copy) or a CSV file (.csv) into the field\n"
    "rows of OUT.qxf; an existing OUT.qxf keeps its header values, and a copybook sets the record\n"
    "size (and the file ID when it is empty). --record chooses one of several 01 records (the\n"
    "first by default). export writes the field rows as CSV (UTF-8 with BOM, CR LF), or as a\n"
    "COBOL copybook in fixed form for OUT.cpy or --format cobol (UTF-8, or CP932 with\n"
    "--encoding cp932): グループ as group items, 形式 (or the form derived from タイプ and "
    "サイズ)\n"
    "as the pictures. generate takes a copybook or a CSV file in place of the layout file, too.\n"
    "Warnings go to standard error.\n";

namespace {

int usage(const char* line)
{
    std::fprintf(stderr, "Usage: %s\n", line);
    return ExitUsage;
}

// A layout file into the staging grid and from there into the document; a refusal is the load
// failure message with its reason.
bool loadLayoutFile(const QString& path, layoutfile::StagingGrid& staging)
{
    if (staging.load(path))
        return true;
    printErr(
        QStringLiteral("%1: %2%3").arg(path, layoutfile::loadFailedText(), staging.errorString()));
    return false;
}

struct Layout {
    doc::PlainLayoutDocument document;
    layoutfile::StagingGrid staging{document};
    bool load(const QString& path) { return loadLayoutFile(path, staging); }
};

int refuseRecordOption(const QString& path)
{
    printErr(QStringLiteral("%1: --record は COBOL のコピー句 (.cpy, .cbl, .cob, .copy) "
                            "にだけ使えます。")
                 .arg(path));
    return ExitUsage;
}

// Imports the file into the document: everything is read and checked before the document
// changes, so on failure it is as it was.
int importInto(const QString& path, const QString& record, doc::LayoutDocument& document)
{
    if (!record.isEmpty() && importer::importKindOf(path) != importer::ImportKind::Copybook)
        return refuseRecordOption(path);
    importer::ImportedLayout layout;
    try {
        layout = importer::importFile(path, record, document.fieldGrid());
    } catch (const qx::Error& e) {
        printErr(QStringLiteral("%1: %2").arg(path, e.description()));
        return ExitFailed;
    }
    importer::applyLayout(layout, document);
    for (const QString& warning : layout.warnings)
        printErr(QStringLiteral("%1: 警告: %2").arg(path, warning));
    return ExitOk;
}

} // namespace

bool takeRecordOption(QStringList& args, QString* record)
{
    const qsizetype at = args.indexOf(QLatin1String("--record"));
    if (at < 0)
        return true;
    if (at + 1 >= args.size() || args[at + 1].isEmpty() ||
        args.indexOf(QLatin1String("--record"), at + 1) >= 0)
        return false;
    *record = args[at + 1];
    args.remove(at, 2);
    return true;
}

int runImport(QStringList args)
{
    QString record;
    if (!takeRecordOption(args, &record) || args.size() != 2)
        return usage("qxlayout import INPUT OUT.qxf [--record NAME]");
    const QString input = args[0];
    const QString output = args[1];
    Layout layout;
    if (QFileInfo::exists(output) && !layout.load(output))
        return ExitFailed;
    if (const int status = importInto(input, record, layout.document); status != ExitOk)
        return status;
    if (!layout.staging.save(output)) {
        printErr(layout.staging.errorString()); // names the path and the reason
        return ExitFailed;
    }
    return ExitOk;
}

// Takes "--NAME VALUE" out of the arguments. False when it has no value or comes twice.
bool takeOption(QStringList& args, const QString& option, QString* value)
{
    const qsizetype at = args.indexOf(option);
    if (at < 0)
        return true;
    if (at + 1 >= args.size() || args[at + 1].isEmpty() || args.indexOf(option, at + 1) >= 0)
        return false;
    *value = args[at + 1].toLower();
    args.remove(at, 2);
    return true;
}

int runExport(QStringList args)
{
    QString format, encoding;
    if (!takeOption(args, QStringLiteral("--format"), &format) ||
        !takeOption(args, QStringLiteral("--encoding"), &encoding) || args.size() != 2 ||
        !(format.isEmpty() || format == QLatin1String("cobol") || format == QLatin1String("csv")) ||
        !(encoding.isEmpty() || encoding == QLatin1String("utf-8") ||
          encoding == QLatin1String("cp932")))
        return usage("qxlayout export LAYOUT.qxf OUT.csv | OUT.cpy [--format cobol|csv] "
                     "[--encoding utf-8|cp932]");
    Layout layout;
    if (!layout.load(args[0]))
        return ExitFailed;
    QString failure;
    const bool cobol =
        format == QLatin1String("cobol") ||
        (format.isEmpty() && args[1].endsWith(QLatin1String(".cpy"), Qt::CaseInsensitive));
    if (cobol) {
        const auto enc = encoding == QLatin1String("cp932") ? importer::CopybookEncoding::Cp932
                                                            : importer::CopybookEncoding::Utf8;
        if (!importer::saveCopybook(layout.document, args[1], enc, &failure)) {
            printErr(failure);
            return ExitFailed;
        }
        return ExitOk;
    }
    if (!importer::saveCsvLayout(layout.document.fieldGrid(), args[1], &failure)) {
        printErr(failure); // names the path and the reason
        return ExitFailed;
    }
    return ExitOk;
}

int loadLayoutInput(const QString& path, const QString& record, doc::LayoutDocument& document)
{
    if (importer::importKindOf(path) != importer::ImportKind::None)
        return importInto(path, record, document);
    if (!record.isEmpty())
        return refuseRecordOption(path);
    layoutfile::StagingGrid staging(document);
    return loadLayoutFile(path, staging) ? ExitOk : ExitFailed;
}

} // namespace cli
