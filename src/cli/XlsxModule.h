// The .xlsx output of qxlayout lives in a module of its own, loaded only when an .xlsx is asked
// for: libxlsxwriter brings minizip and libcrypto, which every other run would load at start.
#pragma once

#include "OutputFormat.h"
#include "PdfModule.h"
#include "Workbook.h"

namespace cli {

// The entry point the module exports, with the PDF module's write contract.
inline constexpr char kXlsxWriteSymbol[] = "qxlayout_xlsx_write";
using XlsxWriteFunction = PdfWriteFunction;

// The writer for a workbook format: .xls in the program, .xlsx from its module (loaded on the
// first call). Throws qx::Error when the module cannot be loaded, and for PDF, whose writer comes
// with the application object (PdfModule.h).
wb::WorkbookWriter workbookWriter(sheet::OutputFormat format);

} // namespace cli
