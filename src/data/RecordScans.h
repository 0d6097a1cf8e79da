// The passes over every record of a data file that the viewer runs in the background: the
// records with a fault, the next record holding a value, and the export to CSV. They run
// headless, so that tests and benchmarks call them directly.
#pragma once

#include "MappedFile.h"
#include "RecordDecoder.h"
#include "RecordSet.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

namespace data {

struct ScanSource {
    const MappedFile* file = nullptr;
    std::vector<rec::Field> fields;
    repr::DataSettings settings;
    RecordGeometry geometry;
    std::shared_ptr<const RecordSet> shown; // the records a pass goes over; all when null

    qint64 rows() const { return shown ? shown->size() : geometry.count; }
    qint64 recordAt(qint64 row) const { return shown ? shown->at(row) : row; }
};

// Shared with the window while a pass runs: it asks for a stop, the pass says how far it is.
struct ScanControl {
    std::atomic<bool> cancel{false};
    std::atomic<qint64> done{0};
    qint64 total = 0;
};

// The records (from 0) with a fault in any field; a partial or cut record counts as one.
RecordSet faultyRecords(const ScanSource& source, ScanControl& control);

// The first row from `from` on, going round past the end, whose field (or any field, when
// field is -1) holds the text; -1 when none does or the pass was cancelled.
qint64 findRow(const ScanSource& source, const QString& text, int field, qint64 from,
               ScanControl& control);

// The rows as CSV: UTF-8 with a byte order mark, CR LF, a head row of the field IDs and a last
// column 不正 with each faulty field's ID and reason. Written atomically; false with error
// set on failure, false with error empty when cancelled (nothing is written then).
bool exportCsv(const ScanSource& source, const QStringList& heads, const QString& path,
               ScanControl& control, QString* error);

} // namespace data
