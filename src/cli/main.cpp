// qxlayout: the generation run without windows, for batch use and tests.
//   qxlayout generate [--format FORMAT] LAYOUT.qxf OUTPUT
#include "CliOutput.h"
#include "ImportCommands.h"
#include "LayoutFields.h"
#include "LayoutGenerator.h"
#include "PdfModule.h"
#include "QxError.h"
#include "QxVersion.h"
#include "SaveFile.h"
#include "SheetWriters.h"
#include "StatusLine.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

using cli::ExitFailed;
using cli::ExitOk;
using cli::ExitUsage;
using cli::printErr;

const char* const kUsage =
    "Usage: qxlayout generate [--format FORMAT] LAYOUT.qxf OUTPUT\n"
    "       qxlayout --help | --version\n"
    "\n"
    "Draws the record layout of LAYOUT.qxf as a layout sheet and saves it as OUTPUT,\n"
    "exactly as the Create button of Quixa Layout does. An existing OUTPUT is replaced\n"
    "only when the new file is complete. No display is needed, for PDF either.\n"
    "\n"
    "Output formats, chosen by OUTPUT's extension or by --format:\n"
    "  xls   Excel 97-2003 workbook, the sheet as it is made (also for any other extension)\n"
    "  pdf   PDF document of the printed pages\n"
    "  xlsx  Excel workbook (Office Open XML)\n"
    "\n"
    "Exit status: 0 success, 1 the layout could not be read or the sheet not made, 2 usage.\n";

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

} // namespace

int main(int argc, char* argv[])
{
    // The arguments as given: the application object, of Qt Core or (for PDF) of Qt Gui, is made
    // once the output format is known.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const bool generate = !args.isEmpty() && args[0] == QLatin1String("generate");
    QString record; // the copybook record to draw, when the input is a copybook
    std::optional<sheet::OutputFormat> format; // none: by the output's extension
    QString badFormat;
    const bool optionsOk = !generate || (cli::takeRecordOption(args, &record) &&
                                         takeFormatOption(args, &format, &badFormat));
    if (generate && optionsOk && args.size() == 3 && !format)
        format = sheet::outputFormatForPath(args[2]);

    // The .xls and .xlsx paths need no more than Qt Core; PDF brings Qt Gui through its module.
    std::unique_ptr<QCoreApplication> app;
    wb::WorkbookWriter pdfWriter;
    if (format == sheet::OutputFormat::Pdf) {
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

    if (args.size() == 1 &&
        (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        std::fputs(kUsage, stdout);
        std::fputs(cli::kImportUsage, stdout);
        return ExitOk;
    }
    if (args.size() == 1 && args[0] == QLatin1String("--version")) {
        std::printf("qxlayout %s\n", qx::VersionText);
        return ExitOk;
    }
    if (!args.isEmpty() && args[0] == QLatin1String("import"))
        return cli::runImport(args.mid(1));
    if (!args.isEmpty() && args[0] == QLatin1String("export"))
        return cli::runExport(args.mid(1));
    if (!generate || !optionsOk || args.size() != 3) {
        if (!badFormat.isNull()) {
            printErr(QStringLiteral("qxlayout: unknown format \"%1\" (xls, pdf or xlsx)")
                         .arg(badFormat));
            return ExitUsage;
        }
        std::fputs(kUsage, stderr);
        std::fputs(cli::kImportUsage, stderr);
        return ExitUsage;
    }
    const QString layoutPath = args[1];
    const QString outputPath = args[2];

    doc::PlainLayoutDocument document;
    if (const int status = cli::loadLayoutInput(layoutPath, record, document))
        return status;
    try {
        warnOfUndrawnRows(document);
        warnOfFormProblems(document);
        progress::NullProgressReporter progress;
        LayoutGenerator generator(document, progress,
                                  pdfWriter ? pdfWriter : sheet::writerFor(*format));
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
