// Saving a sheet as an .xls workbook: the stream, its compound file, and the atomic save.
#include "XlsWriter.h"

#include "CompoundFile.h"
#include "WorkbookStream.h"

#include "QxError.h"
#include "SaveFile.h"

#include <exception>

namespace xls {

namespace {

// The file as its parts, in file order: the frame's header, the stream's two parts, the frame's
// trailer. Nothing is joined, so the largest part, the worksheet, is in memory once.
struct FileParts {
    WorkbookStreamParts stream;
    CompoundFrame frame;
};

FileParts fileParts(const wb::SheetContent& sheet)
{
    FileParts parts{workbookStreamParts(sheet), {}};
    parts.frame = compoundFrame(parts.stream.globals.size() + parts.stream.worksheet.size());
    return parts;
}

QByteArray joined(std::initializer_list<QByteArrayView> parts)
{
    qsizetype size = 0;
    for (QByteArrayView part : parts)
        size += part.size();
    QByteArray bytes;
    bytes.reserve(size);
    for (QByteArrayView part : parts)
        bytes.append(part);
    return bytes;
}

} // namespace

QByteArray compoundFile(const QByteArray& workbookStream)
{
    const CompoundFrame frame = compoundFrame(workbookStream.size());
    return joined({frame.header, workbookStream, frame.trailer});
}

QByteArray workbookFile(const wb::SheetContent& sheet)
{
    const FileParts p = fileParts(sheet);
    return joined({p.frame.header, p.stream.globals, p.stream.worksheet, p.frame.trailer});
}

void writeWorkbook(const wb::SheetContent& sheet, const QString& path)
{
    // Everything is built in memory first: a sheet the format cannot hold fails before any file
    // is touched.
    FileParts p;
    try {
        p = fileParts(sheet);
    } catch (const qx::Error&) {
        throw;
    } catch (const std::exception& e) {
        // A fault of the writer itself (or memory running out) reaches the user as a failed save,
        // like every other failure.
        throw savefile::SaveError(path, QStringLiteral("ブックの内容を書き出せませんでした（%1）。")
                                            .arg(QString::fromLocal8Bit(e.what())));
    }
    savefile::SaveFile file(path);
    file.write(p.frame.header);
    file.write(p.stream.globals);
    file.write(p.stream.worksheet);
    file.write(p.frame.trailer);
    file.commit();
}

} // namespace xls
