// qxlayout dump: a data file read through its layout, record by record, as CSV, TSV, JSON Lines
// or a listing, or checked field by field.
//   qxlayout dump LAYOUT DATA [-o OUT] [--format csv|tsv|jsonl|text] [--records FROM-TO]
//                 [--check] [--encoding NAME] [--record NAME]
#pragma once

#include <QStringList>

namespace cli {

extern const char* const kDumpUsage; // appended to the tool's --help

// The arguments after "dump"; returns the exit status: 0 done (for --check: no fault), 1 a
// fault found by --check, 2 a usage or file error.
int runDump(QStringList args);

} // namespace cli
