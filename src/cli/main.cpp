// qxlayout: the generation run without windows, for batch use and tests.
//   qxlayout generate [--format FORMAT] LAYOUT.qxf OUTPUT
#include "CliOutput.h"
#include "DumpCommand.h"
#include "ImportCommands.h"
#include "LayoutFields.h"
#include "LayoutGenerator.h"
#include "LocalPath.h"
#include "PdfModule.h"
#include "QxError.h"
#include "QxVersion.h"
#include "SaveFile.h"
#include "SheetWriters.h"
#include "StatusLine.h"
#include "SystemReasons.h"

#include <QCoreApplication>
#include <QStringList>

#include <malloc.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>

namespace {

using cli::ExitFailed;
using cli::ExitOk;
using cli::ExitUsage;
using cli::printErr;

// Before the formats' lines.
const char* const kUsage =
    "使い方: qxlayout generate [--format FORMAT] LAYOUT.qxf OUTPUT\n"
    "        qxlayout --help | --version\n"
    "\n"
    "LAYOUT.qxf のレコードレイアウトをレイアウトシートに描き、OUTPUT に保存します。Quixa Layout\n"
    "の「作成」と同じものができます。既にある OUTPUT は、新しいファイルができあがったときにだけ\n"
    "置き換えます。入力と同じファイルには保存しません。PDF でも画面は要りません。\n"
    "\n"
    "出力形式（OUTPUT の拡張子か --format で選びます）:\n";
// After them.
const char* const kUsageEnd =
    "\n"
    "終了コード: 0 成功、1 レイアウトを読めないかシートを作れない、2 使い方の誤り。\n";

// A usage error: what is wrong, then the commands, on standard error.
int usageError(const QString& problem)
{
    if (!problem.isEmpty())
        printErr(QStringLiteral("qxlayout: %1").arg(problem));
    std::fputs("使い方: qxlayout generate [--format FORMAT] LAYOUT.qxf OUTPUT\n"
               "        qxlayout import INPUT OUT.qxf [--record NAME]\n"
               "        qxlayout export LAYOUT.qxf OUT.csv\n"
               "        qxlayout dump LAYOUT DATA [-o OUT] [--format FORMAT] [--check]\n"
               "        qxlayout --help | --version\n"
               "詳しくは qxlayout --help を見てください。\n",
               stderr);
    return ExitUsage;
}

// Takes "--format NAME" or "--format=NAME" out of args. False when it is given twice or without
// a name; an unknown name is kept in badName.
bool takeFormatOption(QStringList& args, std::optional<sheet::OutputFormat>* format,
                      QString* badName)
{
    bool given = false;
    for (qsizetype i = 0; i < args.size();) {
        QString name;
        if (args[i] == QLatin1String("--format") && i + 1 < args.size()) {
            name = args[i + 1];
            args.remove(i, 2);
        } else if (args[i].startsWith(QLatin1String("--format="))) {
            name = args[i].mid(9);
            args.remove(i);
        } else if (args[i] == QLatin1String("--format")) {
            return false;
        } else {
            ++i;
            continue;
        }
        if (given)
            return false;
        given = true;
        *format = sheet::parseOutputFormat(name);
        if (!*format) {
            *badName = name;
            return false;
        }
    }
    return true;
}

// The list of fields ends at the first size whose leading value is 0; rows below it that still
// hold something are not drawn. Says so, naming that row and its size, without failing the run.
void warnOfUndrawnRows(const doc::LayoutDocument& document)
{
    const sheet::LayoutFieldList list = sheet::readLayoutFields(document.fieldGrid());
    if (list.error || !list.end || list.undrawnRows == 0)
        return;
    printErr(QStringLiteral("警告: 行 %1 以降の %2 行は作図されません（%3）。")
                 .arg(list.firstUndrawnRow)
                 .arg(list.undrawnRows)
                 .arg(sheet::endReason(*list.end)));
}

// A 形式 not understood or of another size than サイズ: one warning a row, as the status line
// words it. The sheet is drawn all the same.
void warnOfFormProblems(const doc::LayoutDocument& document)
{
    for (const QString& problem : editor::formProblems(document.fieldGrid()))
        printErr(QStringLiteral("警告: %1").arg(problem));
}

// What is wrong with the arguments of generate, for the usage error.
QString generateProblem(const QStringList& args, bool optionsOk)
{
    if (args.isEmpty())
        return QString();
    if (args[0] != QLatin1String("generate"))
        return QStringLiteral("コマンド「%1」はありません。").arg(args[0]);
    if (!optionsOk)
        return QStringLiteral(
            "--format か --record の指定が正しくありません（名前がないか、二度あります）。");
    return QStringLiteral("generate には入力と出力のファイルを一つずつ指定します。");
}

// generate, once its arguments are known good: the input read, the sheet drawn and saved.
int generate(const QString& layoutPath, const QString& outputPath, const QString& record,
             const wb::WorkbookWriter& writer)
{
    // A run of generate is short: memory freed is kept for the next allocation rather than given
    // back to the system, and blocks up to tens of MB come from the heap like small ones, so that
    // a page is faulted in once, not again each time a large temporary (the file read whole, a
    // list of merged areas) is made.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // Before anything is read or written: an output that is the input would destroy it.
    if (savefile::isSameFile(layoutPath, outputPath)) {
        printErr(savefile::sameFileText(layoutPath, outputPath));
        return ExitUsage;
    }
    doc::PlainLayoutDocument document;
    if (const int status = cli::loadLayoutInput(importer::InputFile(layoutPath), record, document))
        return status;
    try {
        warnOfUndrawnRows(document);
        warnOfFormProblems(document);
        progress::NullProgressReporter progress;
        LayoutGenerator generator(document, progress, writer);
        generator.run(outputPath);
    } catch (const savefile::SaveError& e) {
        printErr(e.description()); // names the path itself
        return ExitFailed;
    } catch (const qx::Error& e) {
        printErr(QStringLiteral("%1: %2").arg(outputPath, e.description()));
        return ExitFailed;
    }
    return ExitOk;
}

int run(int argc, char* argv[], QStringList args)
{
    // Answered before the application object exists, which they do not need.
    if (args.size() == 1 &&
        (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        std::fputs(kUsage, stdout);
        std::fputs(sheet::outputFormatHelp().toUtf8().constData(), stdout);
        std::fputs(kUsageEnd, stdout);
        std::fputs(cli::kImportUsage, stdout);
        std::fputs(cli::kDumpUsage, stdout);
        return ExitOk;
    }
    if (args.size() == 1 && args[0] == QLatin1String("--version")) {
        std::printf("qxlayout %s\n", qx::VersionText);
        return ExitOk;
    }
    const bool isGenerate = !args.isEmpty() && args[0] == QLatin1String("generate");
    QString record; // the copybook record to draw, when the input is a copybook
    std::optional<sheet::OutputFormat> format; // none: by the output's extension
    QString badFormat;
    const bool optionsOk = !isGenerate || (cli::takeRecordOption(args, &record) &&
                                           takeFormatOption(args, &format, &badFormat));
    if (isGenerate && optionsOk && args.size() == 3 && !format)
        format = sheet::outputFormatForPath(args[2]);

    // The .xls and .xlsx paths need no more than Qt Core; PDF brings Qt Gui through its module.
    std::unique_ptr<QCoreApplication> app;
    wb::WorkbookWriter pdfWriter;
    if (format && sheet::outputFormatRow(*format).place == sheet::WriterPlace::GuiModule) {
        const cli::PdfModule pdf = cli::loadPdfModule();
        if (!pdf.application) {
            printErr(pdf.error);
            return ExitFailed;
        }
        app.reset(pdf.application(&argc, argv));
        pdfWriter = cli::pdfWriter(pdf.write);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    if (!args.isEmpty() && args[0] == QLatin1String("import"))
        return cli::runImport(args.mid(1));
    if (!args.isEmpty() && args[0] == QLatin1String("export"))
        return cli::runExport(args.mid(1));
    if (!args.isEmpty() && args[0] == QLatin1String("dump"))
        return cli::runDump(args.mid(1));
    if (!badFormat.isNull()) {
        printErr(QStringLiteral("qxlayout: 出力形式「%1」はありません（%2 のどれかです）。")
                     .arg(badFormat, sheet::outputFormatNames(QStringLiteral("、"))));
        return ExitUsage;
    }
    if (!isGenerate || !optionsOk || args.size() != 3)
        return usageError(generateProblem(args, optionsOk));
    return generate(args[1], args[2], record, pdfWriter ? pdfWriter : sheet::writerFor(*format));
}

} // namespace

int main(int argc, char* argv[])
{
    savefile::ignoreFileSizeSignal();
    // The arguments as given, byte for byte: a file name that is no UTF-8 (Shift_JIS, say) still
    // opens the file it names. The application object, of Qt Core or (for PDF) of Qt Gui, is made
    // once the output format is known.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(savefile::decodePath(argv[i]));
    // Made now: when memory runs out there may be none left to make it.
    const QString outOfMemory =
        QStringLiteral("qxlayout %1: %2")
            .arg(args.join(QLatin1Char(' ')), savefile::systemReason(ENOMEM));
    try {
        return run(argc, argv, args);
    } catch (const std::bad_alloc&) {
        // Every file being written was discarded on the way here; earlier files are as they were.
        printErr(outOfMemory);
        return ExitFailed;
    }
}
