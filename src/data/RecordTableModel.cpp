// Decoding the rows a view asks for, and how a cell looks: faults red, key fields yellow.
#include "RecordTableModel.h"

#include <QBrush>
#include <QColor>
#include <QLocale>

#include <algorithm>
#include <utility>

namespace data {

// Turns a view's row into a place by adding the window's base, and the place into a record through
// the filter when one is set. The record's bytes are then decoded into texts and faults, which the
// cell and header roles read from a small cache. The cache goes by record number, so moving the
// window or changing the filter leaves it valid, while a new source empties it. setSource() has to
// come before any record is read, since it creates the decoder.
QString groupedNumber(qint64 value)
{
    // The C locale leaves out group separators by default; resetting its number options brings
    // them back, so that 12345 reads 12,345.
    static const QLocale c = [] {
        QLocale l = QLocale::c();
        l.setNumberOptions(QLocale::DefaultNumberOptions);
        return l;
    }();
    return c.toString(value);
}

RecordTableModel::RecordTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// Filter, window and cached rows all belong to the old file and layout, so they go within the same
// reset, before a view can ask for a row again.
void RecordTableModel::setSource(const MappedFile* file, const DataLayout& layout,
                                 RecordGeometry geometry)
{
    beginResetModel();
    m_file = file;
    m_layout = layout;
    m_geometry = std::move(geometry);
    m_shown.reset();
    m_base = 0;
    m_decoder.emplace(layout.fields, layout.settings);
    m_cache.clear();
    m_cacheOrder.clear();
    endResetModel();
}

// Rows are announced only as far as the window reaches: from 100 to 250 records at base 0, rows
// 100 to 249 are inserted. With a full window, or a filter whose size does not depend on the
// count, only the count changes.
void RecordTableModel::setRecordCount(qint64 count)
{
    if (count == m_geometry.count)
        return;
    const int before = rowCount();
    const qint64 places = m_shown ? m_shown->size() : count;
    const int after = int(std::clamp<qint64>(places - m_base, 0, WindowRows));
    if (after <= before) {
        m_geometry.count = count;
        return;
    }
    // The insertion has to be announced while rowCount() still gives the old number, since it is
    // worked out from m_geometry.count.
    beginInsertRows({}, before, after - 1);
    m_geometry.count = count;
    endInsertRows();
}

void RecordTableModel::setShown(std::shared_ptr<const RecordSet> records)
{
    beginResetModel();
    m_shown = std::move(records);
    // The old base counted places of another set and could lie past the end of this one.
    m_base = 0;
    endResetModel();
}

// At base 1000, row 5 is place 1005: record 1005 without a filter, otherwise the record at that
// place of the set.
qint64 RecordTableModel::recordAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    return m_shown ? m_shown->at(m_base + row) : m_base + row;
}

qint64 RecordTableModel::places() const
{
    return m_shown ? m_shown->size() : m_geometry.count;
}

qint64 RecordTableModel::placeOf(qint64 record) const
{
    if (record < 0 || record >= m_geometry.count)
        return -1;
    if (!m_shown)
        return record;
    // RecordSet::placeOf() also answers for a record that is not in the set, with the place of the
    // next one, so membership is asked first.
    return m_shown->contains(record) ? m_shown->placeOf(record) : -1;
}

void RecordTableModel::moveWindow(qint64 base)
{
    // The last base still fills the window: of 300,000 places it is 37,856. With fewer places than
    // WindowRows it is 0.
    base = std::clamp<qint64>(base, 0, std::max<qint64>(0, places() - WindowRows));
    // A reset makes views drop their selection and current cell, so none is sent when the window
    // stays where it is.
    if (base == m_base)
        return;
    beginResetModel();
    m_base = base;
    endResetModel();
}

int RecordTableModel::showPlace(qint64 place)
{
    // The place lands in the middle of the new window, leaving rows to scroll both ways: place
    // 500,000 of 1,000,000 gives base 368,928 and row 131,072. Near either end the clamp in
    // moveWindow() shifts the row.
    if (place < m_base || place >= m_base + rowCount())
        moveWindow(place - WindowRows / 2);
    return int(place - m_base);
}

int RecordTableModel::rowOf(qint64 record) const
{
    const qint64 place = placeOf(record);
    // A record that is not shown has place -1, which is below every base, so it needs no test of
    // its own.
    return place < m_base || place >= m_base + rowCount() ? -1 : int(place - m_base);
}

int RecordTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a cell has no children.
    if (parent.isValid())
        return 0;
    return int(std::min<qint64>(places() - m_base, WindowRows));
}

int RecordTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_layout.columns.size());
}

// Reads the record's extent, then as many of its bytes as the file holds, and decodes those. A
// record that is not found is decoded from no bytes and marked cut, so a row with every field
// still comes back.
RecordRow RecordTableModel::decode(qint64 index) const
{
    RecordRow row;
    const RecordExtent extent =
        m_file ? m_geometry.extent(*m_file, index) : RecordExtent{0, m_geometry.length, false};
    const char* bytes = nullptr;
    const qint64 held = extent.found ? m_file->bytes(extent.offset, extent.size, &bytes) : 0;
    // The decoder gets a valid pointer even when there is nothing to read.
    if (held == 0)
        bytes = "";
    // A short line in a delimited file is not partial; lengthFault tells of it instead.
    row.partial = !m_geometry.delimited() && extent.size < m_geometry.length;
    row.cut = !extent.found || held < extent.size;
    if (extent.found)
        row.lengthFault = m_geometry.lengthFault(extent.size);
    m_decoder->decode(bytes, held, m_decoded);
    const size_t fields = m_layout.fields.size();
    row.bad.assign(fields, false);
    for (size_t f = 0; f < fields; ++f) {
        const std::string_view value = m_decoded.value(f);
        // The text is copied out because m_decoded is used again for the next record.
        row.values << QString::fromUtf8(value.data(), qsizetype(value.size()));
        row.faults << QString();
    }
    // A field may have several faults, which become lines of one text. A warning adds its line but
    // leaves bad unset, so the cell goes on showing its value.
    for (const rec::FieldFault& fault : m_decoded.faults) {
        QString& text = row.faults[fault.field];
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += fault.warning ? QStringLiteral("注意: ") + fault.reason : fault.reason;
        if (!fault.warning)
            row.bad[size_t(fault.field)] = true;
    }
    return row;
}

// The returned reference is good only until the next call that decodes a new record, as inserting
// into the hash may move its entries.
const RecordRow& RecordTableModel::record(qint64 index) const
{
    auto it = m_cache.find(index);
    if (it != m_cache.end())
        return *it;
    // The row decoded longest ago goes first, however recently it was read; making room before the
    // insertion keeps the cache at CacheRows.
    if (m_cacheOrder.size() >= size_t(CacheRows)) {
        m_cache.remove(m_cacheOrder.front());
        m_cacheOrder.pop_front();
    }
    m_cacheOrder.push_back(index);
    return *m_cache.insert(index, decode(index));
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const
{
    const qint64 recordIndex = recordAt(index.row());
    if (recordIndex < 0 || index.column() < 0 || index.column() >= columnCount())
        return {};
    // The column number also indexes the record's values and faults, so the layout's columns and
    // fields have to run in the same order.
    const int f = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        const RecordRow& row = record(recordIndex);
        // A faulty cell shows the first line of its reasons; the tooltip has them all.
        return row.bad[size_t(f)] ? row.faults[f].section(QLatin1Char('\n'), 0, 0) : row.values[f];
    }
    case Qt::ToolTipRole: {
        const QString& faults = record(recordIndex).faults[f];
        return faults.isEmpty() ? QVariant() : QVariant(faults);
    }
    case Qt::ForegroundRole: {
        const RecordRow& row = record(recordIndex);
        if (row.bad[size_t(f)])
            return QBrush(QColor(0xC0, 0, 0));
        if (!row.faults[f].isEmpty())
            return QBrush(QColor(0x99, 0x55, 0));
        return {};
    }
    // A fault is tested before the key, so a faulty key cell is red and not yellow.
    case Qt::BackgroundRole:
        if (record(recordIndex).bad[size_t(f)])
            return QBrush(QColor(0xFF, 0xDD, 0xDD));
        if (m_layout.columns[size_t(f)].key)
            return QBrush(QColor(0xFF, 0xFF, 0x99));
        return {};
    default:
        return {};
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        const qint64 recordIndex = recordAt(section);
        if (recordIndex < 0)
            return {};
        // Leftover bytes at the end of the file make up the last record, so only that one can be
        // partial.
        const bool partial = m_geometry.leftover > 0 && recordIndex == m_geometry.count - 1;
        // Only these roles need the line decoded; the number itself is shown without reading the
        // record.
        if (m_geometry.delimited() &&
            (role == Qt::ToolTipRole || role == Qt::ForegroundRole || role == Qt::BackgroundRole)) {
            // A line of another length is a fault of the record: its number red, the reason
            // its tooltip.
            const RecordRow& row = record(recordIndex);
            if (row.lengthFault.isEmpty())
                return {};
            if (role == Qt::ToolTipRole)
                return row.lengthFault;
            return role == Qt::ForegroundRole ? QBrush(QColor(0xC0, 0, 0))
                                              : QBrush(QColor(0xFF, 0xDD, 0xDD));
        }
        if (role == Qt::DisplayRole)
            return partial ? groupedNumber(recordIndex + 1) + QStringLiteral(" (途中まで)")
                           : groupedNumber(recordIndex + 1);
        if (role == Qt::ToolTipRole && partial)
            return QStringLiteral("ファイルがレコードの途中で終わっています（%1 / %2 バイト）")
                .arg(m_geometry.leftover)
                .arg(m_geometry.length);
        return {};
    }
    if (section < 0 || section >= columnCount())
        return {};
    const ColumnInfo& column = m_layout.columns[size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
        // A column without a name is headed by its ID.
        return column.name.isEmpty() ? column.id : column.name;
    case Qt::ToolTipRole: {
        QString tip =
            column.id.isEmpty() ? column.form : column.id + QLatin1Char('\n') + column.form;
        if (!column.formProblem.isEmpty())
            tip += QLatin1Char('\n') + column.formProblem;
        return tip;
    }
    case Qt::BackgroundRole:
        return column.key ? QVariant(QBrush(QColor(0xFF, 0xFF, 0x00))) : QVariant();
    default:
        return {};
    }
}

} // namespace data
