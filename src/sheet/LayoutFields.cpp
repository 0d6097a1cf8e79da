// QX_WriteRec: the field boxes, the progress step between them and the group bands, and the
// group bands themselves.
#include "LayoutGenerator.h"

#include "NumberReading.h"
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

// Every field from byte 1 on: the boundary after its last byte, its name area, type and size
// cells, the yellow fill of a key field, and the name areas of the further lines a long field
// runs into. The texts are written through one cell of each merged area, which shows them.
void LayoutGenerator::writeFieldBoxes()
{
    grid::GridModel& g = m_document.fieldGrid();
    int32_t b = 1;
    for (int r = 1; r <= doc::FieldRows; ++r) {
        g.setRow(r);
        g.setCol(doc::ColSize);
        const QString sizeText = g.text();
        if (leadingValue(sizeText) == 0)
            break;
        // SetGpos has refused every size that is not a whole number of bytes within the record
        // limit, so this only guards a grid changed since.
        const std::optional<double> full = fullValue(sizeText);
        const std::optional<int32_t> size = full ? toInt32(*full) : std::nullopt;
        if (!size || *size < 1 || *size > MaxRecordLength - (b - 1))
            throw qx::Error(
                QStringLiteral("%1 行目のサイズ「%2」は描画できません。").arg(r).arg(sizeText));
        const int32_t n = *size;
        const int32_t e = b + n - 1;
        const int T = topRowOf(b);
        const int cb = columnOf(b);
        const int p = inLinePosition(b);
        const int Te = topRowOf(e);
        const int ce = columnOf(e);

        // The key flag is read only for rows that are fields: a KEY text in the row that ends
        // the list does not stop the run.
        g.setCol(doc::ColKey);
        const QString keyText = g.text();
        const std::optional<int16_t> key = toInt16(leadingValue(keyText));
        if (!key)
            throw qx::Error(
                QStringLiteral("%1 行目のKEY「%2」は -32768 から 32767 の範囲で指定してください。")
                    .arg(r)
                    .arg(keyText));
        const bool isKey = *key != 0;

        Exl_MakeLineC(ce, Te + GroupBandRow, ce, Te + SizeRow);

        g.setCol(doc::ColName);
        const QString name = g.text();
        g.setCol(doc::ColType);
        const QString type = sheet::leftCharacters(g.text(), n);
        g.setCol(doc::ColSize);

        if (p + n <= BytesPerLine) {
            // On one line, ending before the line's last byte. The fill, widened to the name
            // area above it, covers the name, type and size of the field.
            Exl_MakeRect(cb, T + NameFirstRow, ce, T + NameLastRow);
            Exl_WriteDataC(ce, T + NameLastRow, name);
            if (isKey)
                Exl_PaintColor(T + NameLastRow, ce, T + SizeRow, ce);
            Exl_CellCenter(T + TypeRow, cb, T + TypeRow, ce);
            Exl_WriteDataC(ce, T + TypeRow, type);
            Exl_CellCenter(T + SizeRow, cb, T + SizeRow, ce);
            Exl_WriteDataC(ce, T + SizeRow, sizeText);
        } else {
            // Reaching the line's last byte or beyond: the first segment to the end of the line
            // carries the texts; only the name areas are yellow for a key field.
            Exl_MakeRect(cb, T + NameFirstRow, LastByteColumn, T + NameLastRow);
            Exl_WriteDataC(cb, T + NameLastRow, name);
            if (isKey)
                Exl_PaintColor(T + NameLastRow - 1, cb, T + NameLastRow - 1, LastByteColumn);
            Exl_CellCenter(T + TypeRow, cb, T + TypeRow, LastByteColumn);
            Exl_WriteDataC(cb, T + TypeRow, type);
            Exl_CellCenter(T + SizeRow, cb, T + SizeRow, LastByteColumn);
            Exl_WriteDataC(cb, T + SizeRow, sizeText);

            const int lastLine = globalLineOf(e);
            for (int line = globalLineOf(b) + 1; line <= lastLine; ++line) {
                const int top = topRowOfLine(line);
                const int right = line < lastLine ? LastByteColumn : ce;
                Exl_CellCenter(top + NameFirstRow, FirstByteColumn, top + NameLastRow, right);
                if (isKey)
                    Exl_PaintColor(top + NameFirstRow, FirstByteColumn, top + NameLastRow, right);
            }
        }
        b += n;
    }
}

// A band in the group band row over the bytes of every named span, in segments where the span
// runs over line ends; the name, cut to the span's last byte minus its first, on the first.
void LayoutGenerator::writeGroupBands()
{
    for (int i = 0; i < m_geometry.Grp_Count; ++i) {
        const GroupSpan& span = m_geometry.Grp_Pos[static_cast<size_t>(i)];
        if (span.name.isEmpty())
            continue;
        const int f = span.first;
        const int l = span.last;
        const int R = topRowOf(f) + GroupBandRow;
        const int cf = columnOf(f);
        const int cl = columnOf(l);
        const QString text = sheet::leftCharacters(span.name, l - f);

        const int firstLine = globalLineOf(f);
        const int lastLine = globalLineOf(l);
        if (firstLine == lastLine) {
            Exl_MakeLineC(cf, R, cl, R);
            Exl_CellCenter(R, cf, R, cl);
            Exl_WriteDataC(cf, R, text);
            continue;
        }
        Exl_MakeLineC(cf, R, LastByteColumn, R);
        Exl_CellCenter(R, cf, R, LastByteColumn);
        Exl_WriteDataC(cf, R, text);
        for (int line = firstLine + 1; line <= lastLine; ++line) {
            const int band = topRowOfLine(line) + GroupBandRow;
            const int right = line < lastLine ? LastByteColumn : cl;
            Exl_MakeLineC(FirstByteColumn, band, right, band);
            Exl_CellCenter(band, FirstByteColumn, band, right);
        }
    }
}
