// Import, export, and the imported input of generate, for the command-line tool.
#include "ImportCommands.h"

#include "CliOutput.h"
#include "CopybookWriter.h"
#include "CsvLayout.h"
#include "ImportedLayout.h"
#include "LayoutFiles.h"
#include "LocalPath.h"
#include "OutputFormat.h"
#include "QxError.h"
#include "SourceText.h"

#include <cstdio>
#include <sys/stat.h>

namespace cli {

const char* const kImportUsage =
    "\n"
    "インポートとエクスポート:\n"
    "        qxlayout import INPUT OUT.qxf [--record NAME]\n"
    "        qxlayout export LAYOUT.qxf OUT.csv\n"
    "        qxlayout export LAYOUT.qxf OUT.cpy [--format cobol] [--encoding cp932]\n"
    "        qxlayout generate INPUT OUTPUT.xls [--record NAME]\n"
    "\n"
    "import は COBOL のコピー句 (.cpy, .cbl, .cob, .copy) か CSV ファイル (.csv) を OUT.qxf の\n"
    "フィールド行に取り込みます。既にある OUT.qxf はヘッダーの値をそのまま残し、コピー句からは\n"
    "レコードサイズ（ファイルID が空ならファイルID も）が入ります。--record は 01 レコードが\n"
    "いくつもあるとき、その一つを選びます（指定がなければ最初のもの）。export はフィールド行を\n"
    "CSV（BOM 付き UTF-8、CR LF）に書き出します。OUT.cpy か --format cobol では固定形式の\n"
    "COBOL コピー句（UTF-8、--encoding cp932 で CP932）に書き出し、グループはグループ項目に、\n"
    "形式（空ならタイプとサイズから決まる形）は PICTURE になります。generate はレイアウト\n"
    "ファイルの代わりにコピー句か CSV ファイルも読みます。警告は標準エラーに出ます。\n";

namespace {

int usage(const char* line)
{
    std::fprintf(stderr, "使い方: %s\n", line);
    return ExitUsage;
}

// Before anything is read or written: an output that is the input would destroy it.
bool refuseSameFile(const QString& input, const QString& output)
{
    if (!savefile::isSameFile(input, output))
        return false;
    printErr(savefile::sameFileText(input, output));
    return true;
}

// Whether the name leads to something (a link is followed).
bool fileExists(const QString& path)
{
    struct stat info {};
    return ::stat(savefile::encodePath(path).constData(), &info) == 0;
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
    printErr(QStringLiteral("%1: --record は %2 にだけ使えます。")
                 .arg(path, importer::importKindText(importer::ImportKind::Copybook)));
    return ExitUsage;
}

// Imports the file into the document: everything is read and checked before the document
// changes, so on failure it is as it was.
int importInto(const importer::InputFile& input, const QString& record,
               doc::LayoutDocument& document)
{
    const QString& path = input.path;
    if (!record.isEmpty() && input.kind != importer::ImportKind::Copybook)
        return refuseRecordOption(path);
    importer::ImportedLayout layout;
    try {
        layout = importer::importFile(input, record);
    } catch (const importer::SourceFileError& e) {
        printErr(e.description()); // names the path itself
        return ExitFailed;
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
    if (refuseSameFile(input, output))
        return ExitUsage;
    Layout layout;
    if (fileExists(output) && !layout.load(output))
        return ExitFailed;
    if (const int status = importInto(importer::InputFile(input), record, layout.document);
        status != ExitOk)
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
        !(format.isEmpty() || sheet::parseOutputFormat(format, sheet::OutputKind::Export)) ||
        !(encoding.isEmpty() || encoding == QLatin1String("utf-8") ||
          encoding == QLatin1String("cp932")))
        return usage("qxlayout export LAYOUT.qxf OUT.csv | OUT.cpy [--format cobol|csv] "
                     "[--encoding utf-8|cp932]");
    if (refuseSameFile(args[0], args[1]))
        return ExitUsage;
    Layout layout;
    if (!layout.load(args[0]))
        return ExitFailed;
    QString failure;
    // By the name given, else by the output's extension (.cpy a copybook, anything else CSV).
    const sheet::OutputFormatRow& copybook = sheet::outputFormatRow(sheet::OutputFormat::Copybook);
    const bool cobol =
        format.isEmpty()
            ? args[1].endsWith(QLatin1Char('.') + QLatin1String(copybook.extension),
                               Qt::CaseInsensitive)
            : sheet::parseOutputFormat(format, sheet::OutputKind::Export) == copybook.format;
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

int loadLayoutInput(const importer::InputFile& input, const QString& record,
                    doc::LayoutDocument& document, layoutfile::StagingGrid* staging)
{
    if (input.isImport())
        return importInto(input, record, document);
    const QString& path = input.path;
    if (!record.isEmpty())
        return refuseRecordOption(path);
    if (staging)
        return loadLayoutFile(path, *staging) ? ExitOk : ExitFailed;
    layoutfile::StagingGrid own(document);
    return loadLayoutFile(path, own) ? ExitOk : ExitFailed;
}

} // namespace cli
