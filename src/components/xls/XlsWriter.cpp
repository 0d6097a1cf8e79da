// Saving a sheet as an .xls workbook: the stream, its compound file, and the atomic save.
#include "XlsWriter.h"

#include "CompoundFile.h"
#include "WorkbookStream.h"

#include "QxError.h"
#include "SaveFile.h"

#include <exception>
#include <optional>

namespace xls {

namespace {

// A fault of the writer itself (or memory running out) reaches the user as a failed save, like
// every other failure.
[[noreturn]] void failedWriter(const QString& path, const std::exception& e)
{
    throw savefile::SaveError(path, QStringLiteral("ブックの内容を書き出せませんでした（%1）。")
                                        .arg(QString::fromLocal8Bit(e.what())));
}

} // namespace

QByteArray compoundFile(const QByteArray& workbookStream)
{
    const CompoundFrame frame = compoundFrame(workbookStream.size());
    QByteArray bytes;
    bytes.reserve(frame.header.size() + workbookStream.size() + frame.trailer.size());
    bytes.append(frame.header).append(workbookStream).append(frame.trailer);
    return bytes;
}

QByteArray workbookFile(const wb::SheetContent& sheet)
{
    return compoundFile(workbookStream(sheet));
}

void writeWorkbook(const wb::SheetContent& sheet, const QString& path)
{
    // The whole sheet is checked first: a sheet the format cannot hold fails before any file is
    // touched.
    std::optional<WorkbookStreamWriter> stream;
    try {
        stream.emplace(sheet);
    } catch (const qx::Error&) {
        throw;
    } catch (const std::exception& e) {
        failedWriter(path, e);
    }
    // The worksheet goes into the file as it is written, never whole in memory. The frame's
    // header holds the stream's size, known only at the end: it is written then, over zeros of
    // its length.
    savefile::SaveFile file(path);
    file.write(QByteArray(CompoundHeaderSize, '\0'));
    file.write(stream->globals());
    qint64 worksheetSize = 0;
    try {
        worksheetSize = stream->writeWorksheet([&file](QByteArrayView part) { file.write(part); });
    } catch (const qx::Error&) {
        throw;
    } catch (const std::exception& e) {
        failedWriter(path, e);
    }
    const CompoundFrame frame = compoundFrame(stream->globals().size() + worksheetSize);
    file.write(frame.trailer);
    file.rewrite(0, frame.header);
    file.commit();
}

} // namespace xls
