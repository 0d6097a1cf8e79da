// The records of a data file as a table: a row a record, a column a field. Only the rows a view
// asks for are decoded, and the last few hundred are kept. A view keeps a little memory for every
// row of its model, so the model offers a window of the records at a time (all of a file of up
// to WindowRows records), moved as the view nears its edges or jumps elsewhere.
#pragma once

#include "DataLayout.h"
#include "MappedFile.h"
#include "RecordSet.h"

#include <QAbstractTableModel>
#include <QHash>

#include <deque>
#include <memory>

namespace data {

// One record decoded for the table.
struct RecordRow {
    QStringList values;    // empty for a field with a fault
    QStringList faults;    // a field's reasons, one a line; empty when it has none
    std::vector<bool> bad; // the field has a fault (not only a warning)
    bool partial = false;  // the file ends inside the record
    bool cut = false;      // the file on disk is shorter now than the record's end
    QString lengthFault;   // a line of another length than the record: why it is a fault
};

class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordTableModel(QObject* parent = nullptr);

    // Everything the table reads; the file stays mapped by the caller while the model lives.
    void setSource(const MappedFile* file, const DataLayout& layout, RecordGeometry geometry);
    // More lines found in a file of lines: their rows are added.
    void setRecordCount(qint64 count);
    // Shows only these records, or all of them (null).
    void setShown(std::shared_ptr<const RecordSet> records);
    bool filtered() const { return m_shown != nullptr; }
    const std::shared_ptr<const RecordSet>& shown() const { return m_shown; }

    // The record (from 0) a row shows and the row that shows a record (or -1, also when it lies
    // outside the window).
    qint64 recordAt(int row) const;
    int rowOf(qint64 record) const;
    // Places count the records shown, in order, from 0, over the whole file.
    qint64 places() const;
    qint64 placeOf(qint64 record) const;   // -1 when it is not shown
    qint64 base() const { return m_base; } // the place of row 0
    // Moves the window, when needed, so that it holds the place; returns the place's row.
    int showPlace(qint64 place);
    // Moves the window to start at about base (a reset of the model).
    void moveWindow(qint64 base);
    const RecordRow& record(qint64 index) const;
    const DataLayout& layout() const { return m_layout; }
    const RecordGeometry& geometry() const { return m_geometry; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static constexpr int CacheRows = 512;
    static constexpr qint64 WindowRows = qint64(1) << 18;

private:
    RecordRow decode(qint64 index) const;

    const MappedFile* m_file = nullptr;
    DataLayout m_layout;
    RecordGeometry m_geometry;
    std::shared_ptr<const RecordSet> m_shown;
    qint64 m_base = 0;
    mutable std::optional<rec::RecordDecoder> m_decoder;
    mutable rec::DecodedRecord m_decoded;
    mutable QHash<qint64, RecordRow> m_cache;
    mutable std::deque<qint64> m_cacheOrder;
};

// A record number as the viewer writes it: 12,345.
QString groupedNumber(qint64 value);

} // namespace data
