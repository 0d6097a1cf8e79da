// The writer that saves a layout sheet in each output format.
#pragma once

#include "OutputFormat.h"
#include "Workbook.h"

namespace sheet {

// The entry point of the .xlsx module (OutputModules.h), by this name.
inline constexpr char kXlsxWriteSymbol[] = "qxlayout_xlsx_write";

// The writer for a format. The .xlsx writer is loaded from its module on each call for .xlsx,
// so that libxlsxwriter is not loaded at every start. Throws qx::Error when that module cannot
// be loaded, for a format this program cannot write, and for PDF: its writer
// (render::writePdf) needs Qt Gui, which the desktop program links and qxlayout loads as a
// module of its own, so that the workbook formats need Qt Core alone.
wb::WorkbookWriter writerFor(OutputFormat format);

} // namespace sheet
