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
#include <string>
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

// Shared with the window while a pass runs: it asks for a stop, the pass says how far it is
// (in records, or in bytes over a file of lines).
struct ScanControl {
    std::atomic<bool> cancel{false};
    std::atomic<qint64> done{0};
    qint64 total = 0;
    qint64 records = 0; // the records the pass went through, once it has ended
};

// Whether a record has a fault, without the reasons (a reason is a text, and building it costs
// many times the check when nearly every record is faulty): each field is checked on its own,
// those found faulty lately first, and the check stops at the first fault; bytes of a field the
// same as the last time it was checked give the same answer.
class FaultCheck {
public:
    FaultCheck(const std::vector<rec::Field>& fields, const rec::DataSettings& settings);
    // True when a field of the record's `held` bytes has a fault (a warning is none).
    bool faulty(const char* record, qint64 held);

private:
    struct One {
        rec::RecordDecoder decoder; // of the field alone, at offset 0
        qint64 offset, size;
        std::string last; // the bytes checked last, and their answer, once checked
        bool lastFaulty = false;
        bool checked = false;
    };
    std::vector<One> m_fields;
    std::vector<size_t> m_order; // the fields in the order they are checked
    std::vector<rec::FieldFault> m_faults;
};

// The records (from 0) with a fault in any field; a partial or cut record counts as one, and so
// does a line of another length than the record.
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
