// The walk of qxlayout dump over a data file's records: fixed-length records one after another
// or lines ended by LF or CR LF, each decoded and written in order; large runs of fixed-length
// records are decoded by several threads at once, and written in order all the same.
#pragma once

#include "DumpFormat.h"
#include "DumpOutput.h"
#include "LayoutRecord.h"

namespace cli {

struct DumpTotals {
    qint64 records = 0, faults = 0, warnings = 0;
};

struct DumpRange {
    qint64 from = 1, to = std::numeric_limits<qint64>::max(); // record numbers, from 1
    bool check = false;                                       // faults alone
    int jobs = 1;                                             // threads that decode at once
};

// Decodes and writes the records of the range of `size` bytes at `data` through the layout.
// Throws what the output throws; qx::Error when a code page has no converter.
DumpTotals walkRecords(const char* data, qint64 size, const rec::LayoutRecord& layout,
                       const DumpRange& range, DumpFormat format, DumpOutput& out);

// 12,345: counts as the status line writes them.
QString groupedNumber(qint64 n);

} // namespace cli
