// qxlayout's import and export commands, and the copybook or CSV input of generate.
//   qxlayout import INPUT OUT.qxf [--record NAME]
//   qxlayout export LAYOUT.qxf OUT.csv
#pragma once

#include "ImportedLayout.h"
#include "LayoutDocument.h"
#include "StagingGrid.h"

#include <QString>
#include <QStringList>

namespace cli {

// Appended to the tool's usage text.
extern const char* const kImportUsage;

// The commands, given the arguments after their name; each returns the exit status (0 success,
// 1 failed, 2 usage) and reports on standard error.
int runImport(QStringList args);
int runExport(QStringList args);

// Takes "--record NAME" out of the arguments. False when the option has no name or comes twice.
bool takeRecordOption(QStringList& args, QString* record);

// The input of generate and dump: a layout file loaded through a staging grid into the document,
// or a copybook or a CSV file imported into the (empty) document, by the input's kind; warnings and
// failures go to standard error. Returns the exit status for a failure, 0 when the document is
// ready. A layout file goes through `staging` when one is given (a staging grid over the document),
// so that the caller may read what the grid keeps beyond the document.
int loadLayoutInput(const importer::InputFile& input, const QString& record,
                    doc::LayoutDocument& document, layoutfile::StagingGrid* staging = nullptr);

} // namespace cli
