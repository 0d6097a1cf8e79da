// The writer that saves a layout sheet in each output format.
#pragma once

#include "OutputFormat.h"
#include "Workbook.h"

namespace sheet {

// The writer for a format, where its row of outputFormats() places it. A module's writer (.xlsx)
// is loaded from its module on each call for that format, so that libxlsxwriter is not loaded
// at every start. Throws qx::Error when that module cannot be loaded, for a format this program
// cannot write, and for a writer that needs Qt Gui (PDF: render::writePdf), which the desktop
// program links and qxlayout loads as a module of its own, so that the workbook formats need
// Qt Core alone.
wb::WorkbookWriter writerFor(OutputFormat format);

} // namespace sheet
