// QX_WriteRec: the field boxes, the progress step between them and the group bands, and the
// group bands themselves.
#include "LayoutGenerator.h"

#include "QxError.h"
#include "SheetText.h"

using namespace geo;

namespace {

// The top row of the line block of a global line number (lines counted across pages).
int topRowOfLine(int globalLine)
{
    return lineTopRow(globalLine / LinesPerPage, globalLine % LinesPerPage);
}

} // namespace

void LayoutGenerator::QX_WriteRec()
{
    writeFieldBoxes();
    m_progress.step(QStringLiteral("処理３"), 80);
    writeGroupBands();
}

// Every field SetGpos read, from byte 1 on: the boundary after its last byte, its name area,
// type and size cells, the yellow fill of a key field, and the name areas of the further lines
// a long field runs into. The texts are written through one cell of each merged area, which
// shows them.
void LayoutGenerator::writeFieldBoxes()
{
    grid::GridModel& grid = m_document.fieldGrid();
    for (const sheet::LayoutField& field : m_fields.fields) {
        if (!field.key) {
            grid.setRow(field.row);
            grid.setCol(doc::ColKey);
            throw qx::Error(
                QStringLiteral("%1 行目のKEY「%2」は -32768 から 32767 の範囲で指定してください。")
                    .arg(field.row)
                    .arg(field.keyText));
        }
        const int32_t size = field.size;
        const int32_t firstByte = field.first;
        const int32_t lastByte = field.last();
        const int top = topRowOf(firstByte);
        const int firstColumn = columnOf(firstByte);
        const int position = inLinePosition(firstByte);
        const int lastTop = topRowOf(lastByte);
        const int lastColumn = columnOf(lastByte);
        const QString type = sheet::leftCharacters(field.type, size);

        Exl_MakeLineC(Column(lastColumn), Row(lastTop + GroupBandRow), Column(lastColumn),
                      Row(lastTop + SizeRow));

        if (position + size <= BytesPerLine) {
            // On one line, ending before the line's last byte. The fill, widened to the name
            // area above it, covers the name, type and size of the field.
            Exl_MakeRect(Column(firstColumn), Row(top + NameFirstRow), Column(lastColumn),
                         Row(top + NameLastRow));
            Exl_WriteDataC(Column(lastColumn), Row(top + NameLastRow), field.name);
            if (field.isKey())
                Exl_PaintColor(Row(top + NameLastRow), Column(lastColumn), Row(top + SizeRow),
                               Column(lastColumn));
            Exl_CellCenter(Row(top + TypeRow), Column(firstColumn), Row(top + TypeRow),
                           Column(lastColumn));
            Exl_WriteDataC(Column(lastColumn), Row(top + TypeRow), type);
            Exl_CellCenter(Row(top + SizeRow), Column(firstColumn), Row(top + SizeRow),
                           Column(lastColumn));
            Exl_WriteDataC(Column(lastColumn), Row(top + SizeRow), field.sizeText);
            // The size of a one-byte field stands in one column, narrower than its digits.
            shrinkToFit(top + SizeRow, firstColumn, top + SizeRow, lastColumn);
        } else {
            // Reaching the line's last byte or beyond: the first segment to the end of the line
            // carries the texts; only the name areas are yellow for a key field.
            Exl_MakeRect(Column(firstColumn), Row(top + NameFirstRow), Column(LastByteColumn),
                         Row(top + NameLastRow));
            Exl_WriteDataC(Column(firstColumn), Row(top + NameLastRow), field.name);
            if (field.isKey())
                Exl_PaintColor(Row(top + NameLastRow - 1), Column(firstColumn),
                               Row(top + NameLastRow - 1), Column(LastByteColumn));
            Exl_CellCenter(Row(top + TypeRow), Column(firstColumn), Row(top + TypeRow),
                           Column(LastByteColumn));
            Exl_WriteDataC(Column(firstColumn), Row(top + TypeRow), type);
            Exl_CellCenter(Row(top + SizeRow), Column(firstColumn), Row(top + SizeRow),
                           Column(LastByteColumn));
            Exl_WriteDataC(Column(firstColumn), Row(top + SizeRow), field.sizeText);
            // A field that starts on a line's last byte has a first segment of one column.
            shrinkToFit(top + SizeRow, firstColumn, top + SizeRow, LastByteColumn);

            const int lastLine = globalLineOf(lastByte);
            for (int line = globalLineOf(firstByte) + 1; line <= lastLine; ++line) {
                const int lineTop = topRowOfLine(line);
                const int right = line < lastLine ? LastByteColumn : lastColumn;
                Exl_CellCenter(Row(lineTop + NameFirstRow), Column(FirstByteColumn),
                               Row(lineTop + NameLastRow), Column(right));
                if (field.isKey())
                    Exl_PaintColor(Row(lineTop + NameFirstRow), Column(FirstByteColumn),
                                   Row(lineTop + NameLastRow), Column(right));
            }
        }
    }
    // Walking the rows leaves the grid's addressed cell on the size of the row that ended the
    // list, or of row 500.
    grid.setRow(m_fields.end ? m_fields.end->row : doc::FieldRows);
    grid.setCol(doc::ColSize);
}

// A band in the group band row over the bytes of every named span, in segments where the span
// runs over line ends; the name, cut to the span's last byte minus its first, on the first.
void LayoutGenerator::writeGroupBands()
{
    for (int i = 0; i < m_geometry.Grp_Count; ++i) {
        const GroupSpan& span = m_geometry.Grp_Pos[static_cast<size_t>(i)];
        if (span.name.isEmpty())
            continue;
        const int firstByte = span.first;
        const int lastByte = span.last;
        const int bandRow = topRowOf(firstByte) + GroupBandRow;
        const int firstColumn = columnOf(firstByte);
        const int lastColumn = columnOf(lastByte);
        const QString text = sheet::leftCharacters(span.name, lastByte - firstByte);

        const int firstLine = globalLineOf(firstByte);
        const int lastLine = globalLineOf(lastByte);
        if (firstLine == lastLine) {
            Exl_MakeLineC(Column(firstColumn), Row(bandRow), Column(lastColumn), Row(bandRow));
            Exl_CellCenter(Row(bandRow), Column(firstColumn), Row(bandRow), Column(lastColumn));
            Exl_WriteDataC(Column(firstColumn), Row(bandRow), text);
            continue;
        }
        Exl_MakeLineC(Column(firstColumn), Row(bandRow), Column(LastByteColumn), Row(bandRow));
        Exl_CellCenter(Row(bandRow), Column(firstColumn), Row(bandRow), Column(LastByteColumn));
        Exl_WriteDataC(Column(firstColumn), Row(bandRow), text);
        for (int line = firstLine + 1; line <= lastLine; ++line) {
            const int band = topRowOfLine(line) + GroupBandRow;
            const int right = line < lastLine ? LastByteColumn : lastColumn;
            Exl_MakeLineC(Column(FirstByteColumn), Row(band), Column(right), Row(band));
            Exl_CellCenter(Row(band), Column(FirstByteColumn), Row(band), Column(right));
        }
    }
}
