// The BIFF8 workbook stream of one sheet: the workbook globals followed by the worksheet.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>

namespace wb {
class SheetContent;
}

namespace xls {

// The whole "Workbook" stream; throws qx::Error when the sheet holds what the format cannot.
QByteArray workbookStream(const wb::SheetContent& sheet);

// Takes the parts of a stream in order.
using StreamSink = std::function<void(QByteArrayView)>;

// The same stream for a writer that puts it into a file as it goes: the globals (which hold the
// tables the cells use, gathered by a pass over the cells first), then the worksheet in parts, so
// that the worksheet is never in memory whole.
class WorkbookStreamWriter {
public:
    // Checks the whole sheet: throws qx::Error when it holds what the format cannot, before
    // anything is written. The sheet must stay as it is while the writer lives.
    explicit WorkbookStreamWriter(const wb::SheetContent& sheet);
    WorkbookStreamWriter(const WorkbookStreamWriter&) = delete;
    WorkbookStreamWriter& operator=(const WorkbookStreamWriter&) = delete;
    ~WorkbookStreamWriter();

    // The workbook globals, which come first in the stream.
    const QByteArray& globals() const { return m_globals; }
    // Hands the worksheet substream, which follows the globals, to sink in parts of tens of
    // kilobytes; returns its size. Called once.
    qint64 writeWorksheet(const StreamSink& sink);

private:
    struct Prepared;
    std::unique_ptr<Prepared> m_prepared;
    QByteArray m_globals;
};

} // namespace xls
