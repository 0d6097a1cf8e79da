// The PDF output of qxlayout lives in a module of its own, loaded only when a PDF is asked for:
// it brings Qt Gui and the renderer, which the .xls path does without and would otherwise load
// at every start.
#pragma once

#include "OutputModules.h"
#include "Workbook.h"

#include <QCoreApplication>
#include <QString>

namespace cli {

// The entry point the module exports besides its write entry (the PDF row of
// sheet::outputFormats()), by this name.
inline constexpr char kPdfApplicationSymbol[] = "qxlayout_pdf_application";
// Creates the program's application object: a QGuiApplication, on the offscreen platform unless
// QT_QPA_PLATFORM names another, since the tool shows no window and must run without a display.
using PdfApplicationFunction = QCoreApplication* (*)(int* argc, char** argv);
// Writes the sheet to path as PDF (OutputModules.h).
using PdfWriteFunction = sheet::ModuleWriteFunction;

struct PdfModule {
    PdfApplicationFunction application = nullptr;
    PdfWriteFunction write = nullptr;
    QString error; // why the module could not be loaded, when it could not
};

// Loads the module from the program's module folder.
PdfModule loadPdfModule();

// A workbook writer over the module's write function.
inline wb::WorkbookWriter pdfWriter(PdfWriteFunction write)
{
    return sheet::moduleWriter(write);
}

} // namespace cli
