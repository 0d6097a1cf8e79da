// One function per BIFF8 record: each writes its record, header and body, to a RecordWriter.
// Rows and columns are the file's, counted from 0.
#pragma once

#include "RecordIds.h"
#include "RecordWriter.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace wb {
enum class ColorIndex : int;
struct Font;
struct PageSetup;
} // namespace wb

namespace xls {

// An XF record's fields, packed as the file holds them.
struct XfData {
    std::uint16_t font = 0;
    std::uint16_t numberFormat = 0;
    bool style = false;              // a style XF (no parent) rather than a cell XF
    std::uint8_t alignment = 0x20;   // horizontal bits 0-2, wrap bit 3, vertical bits 4-6
    std::uint8_t rotation = 0;       // 0-90 counter-clockwise, 91-180 clockwise, 255 stacked
    std::uint8_t indentShrink = 0;   // indent bits 0-3, shrink-to-fit bit 4
    std::uint8_t usedAttributes = 0; // bits 2-7: number, font, alignment, border, fill, protection
    std::uint32_t border1 = 0; // left, right, top, bottom styles; left/right colours; diagonals
    std::uint32_t border2 = 0; // top/bottom/diagonal colours, diagonal style, fill pattern
    std::uint16_t fillColours = 64 | (65 << 7); // pattern colour bits 0-6, background bits 7-13
    bool operator==(const XfData&) const = default;
};

// The file's colour for a colour index: the palette's colour n (1 to 56) is the file's colour
// n + 7, as the file's first eight colours are fixed ones the palette does not number;
// `automatic` for Automatic or None.
int fileColour(wb::ColorIndex colorIndex, int automatic);

enum class SubstreamType : std::uint16_t { Globals = 0x0005, Worksheet = 0x0010 };

struct CellRange { // inclusive, from 0
    int firstRow, lastRow, firstColumn, lastColumn;
};

// Globals
void writeBof(RecordWriter& w, SubstreamType type);
void writeEof(RecordWriter& w);
void writeCodepage(RecordWriter& w);
void writeWindow1(RecordWriter& w);
void writeDateMode(RecordWriter& w);
void writeFont(RecordWriter& w, const wb::Font& font);
void writeFormat(RecordWriter& w, std::uint16_t index, const QString& code);
void writeXf(RecordWriter& w, const XfData& xf);
void writeStyleNormal(RecordWriter& w);
// Tells the reader that no calculation engine it knows computed the cached results, so it
// recalculates every formula when it loads the file.
void writeRecalcId(RecordWriter& w);
// The link table through which a defined name refers to the first sheet.
void writeOwnSheetLinks(RecordWriter& w);
// The first sheet's print area, the built-in name Print_Area: A1 to the cell given (from 0).
void writePrintArea(RecordWriter& w, int lastRow, int lastColumn);
// Returns the stream position of the sheet offset field, to be patched once the sheet's BOF is
// written.
qsizetype writeBoundSheet(RecordWriter& w, const QString& name);

// Worksheet: calculation settings
void writeCalcMode(RecordWriter& w);
void writeCalcCount(RecordWriter& w);
void writeRefMode(RecordWriter& w);
void writeIteration(RecordWriter& w);
void writeDelta(RecordWriter& w);
void writeSaveRecalc(RecordWriter& w);

// Worksheet: page setup
void writePrintHeaders(RecordWriter& w, bool on);
void writePrintGridlines(RecordWriter& w, bool on);
void writeGridSet(RecordWriter& w);
void writeGuts(RecordWriter& w);
void writeDefaultRowHeight(RecordWriter& w, int twips);
void writeWsBool(RecordWriter& w);
// Manual breaks across every column, each given by the row from 0 that starts a new page; sorted,
// at most 1026.
void writeHorizontalPageBreaks(RecordWriter& w, const std::vector<int>& firstRowsOfPages);
void writeHeader(RecordWriter& w, const QString& text); // an empty text writes an empty record
void writeFooter(RecordWriter& w, const QString& text);
void writeHCenter(RecordWriter& w, bool on);
void writeVCenter(RecordWriter& w, bool on);
void writeLeftMargin(RecordWriter& w, double inches);
void writeRightMargin(RecordWriter& w, double inches);
void writeTopMargin(RecordWriter& w, double inches);
void writeBottomMargin(RecordWriter& w, double inches);
void writeSetup(RecordWriter& w, const wb::PageSetup& setup);

// Worksheet: columns and rows
void writeDefColWidth(RecordWriter& w, int characters);
void writeColInfo(RecordWriter& w, int firstColumn, int lastColumn, std::uint16_t width,
                  std::uint16_t xf);
// rowEnd/columnEnd are one past the last used row and column; all 0 for an empty sheet.
void writeDimensions(RecordWriter& w, int firstRow, int rowEnd, int firstColumn, int columnEnd);
// The cell records and ROW, which a sheet has thousands of, are written whole, in place.
namespace detail {
inline void cellHeader(char* body, int row, int column, std::uint16_t xf)
{
    qToLittleEndian(std::uint16_t(row), body);
    qToLittleEndian(std::uint16_t(column), body + 2);
    qToLittleEndian(xf, body + 4);
}
} // namespace detail

inline void writeRow(RecordWriter& w, int row, int firstColumn, int columnEnd, int twips,
                     bool customHeight)
{
    std::uint32_t flags = 0x0100 | (15u << 16); // reserved bit, default cell XF
    if (customHeight)
        flags |= 0x0040;
    if (twips == 0)
        flags |= 0x0020; // hidden
    char* body = w.wholeRecord(rec::Row, 16);
    qToLittleEndian(std::uint16_t(row), body);
    qToLittleEndian(std::uint16_t(firstColumn), body + 2);
    qToLittleEndian(std::uint16_t(columnEnd), body + 4);
    qToLittleEndian(std::uint16_t(twips & 0x7FFF), body + 6);
    qToLittleEndian(std::uint32_t(0), body + 8);
    qToLittleEndian(flags, body + 12);
}

// Worksheet: cells
inline void writeLabelSst(RecordWriter& w, int row, int column, std::uint16_t xf,
                          std::uint32_t sstIndex)
{
    char* body = w.wholeRecord(rec::LabelSst, 10);
    detail::cellHeader(body, row, column, xf);
    qToLittleEndian(sstIndex, body + 6);
}

inline void writeNumber(RecordWriter& w, int row, int column, std::uint16_t xf, double value)
{
    char* body = w.wholeRecord(rec::Number, 14);
    detail::cellHeader(body, row, column, xf);
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, body + 6);
}

inline void writeRk(RecordWriter& w, int row, int column, std::uint16_t xf, std::uint32_t rk)
{
    char* body = w.wholeRecord(rec::Rk, 10);
    detail::cellHeader(body, row, column, xf);
    qToLittleEndian(rk, body + 6);
}

inline void writeBoolErr(RecordWriter& w, int row, int column, std::uint16_t xf, bool value)
{
    char* body = w.wholeRecord(rec::BoolErr, 8);
    detail::cellHeader(body, row, column, xf);
    body[6] = char(value ? 1 : 0);
    body[7] = 0; // a boolean, not an error
}

inline void writeError(RecordWriter& w, int row, int column, std::uint16_t xf, std::uint8_t code)
{
    char* body = w.wholeRecord(rec::BoolErr, 8);
    detail::cellHeader(body, row, column, xf);
    body[6] = char(code);
    body[7] = 1; // an error value
}

inline void writeBlank(RecordWriter& w, int row, int column, std::uint16_t xf)
{
    detail::cellHeader(w.wholeRecord(rec::Blank, 6), row, column, xf);
}

// Consecutive formatted empty cells from firstColumn, at least two.
inline void writeMulBlank(RecordWriter& w, int row, int firstColumn, const std::uint16_t* xfs,
                          int count)
{
    char* body = w.wholeRecord(rec::MulBlank, 6 + 2 * count);
    qToLittleEndian(std::uint16_t(row), body);
    qToLittleEndian(std::uint16_t(firstColumn), body + 2);
    qToLittleEndian<std::uint16_t>(xfs, count, body + 4);
    qToLittleEndian(std::uint16_t(firstColumn + count - 1), body + 4 + std::ptrdiff_t(2) * count);
}
// The same for cells given as runs of one XF each, `count` cells in all.
struct BlankRun {
    std::uint16_t xf;
    int length;
};
inline void writeMulBlank(RecordWriter& w, int row, int firstColumn, const BlankRun* runs,
                          int runCount, int count)
{
    char* body = w.wholeRecord(rec::MulBlank, 6 + 2 * count);
    qToLittleEndian(std::uint16_t(row), body);
    qToLittleEndian(std::uint16_t(firstColumn), body + 2);
    char* xf = body + 4;
    for (int i = 0; i < runCount; ++i) {
        for (int k = 0; k < runs[i].length; ++k, xf += 2)
            qToLittleEndian(runs[i].xf, xf);
    }
    qToLittleEndian(std::uint16_t(firstColumn + count - 1), xf);
}
// A formula's parsed tokens with its cached result; a text result is followed by writeString.
// Every formula is marked to be calculated again when the file is opened.
struct FormulaResult {
    enum class Kind { Number, Text, Boolean, Error, EmptyText } kind = Kind::Number;
    double number = 0.0;
    bool boolean = false;
    std::uint8_t error = 0; // the error code of an Error result
};
void writeFormula(RecordWriter& w, int row, int column, std::uint16_t xf,
                  const FormulaResult& result, const QByteArray& tokens);
// The longest token stream a FORMULA record holds.
inline constexpr int MaxFormulaTokens = RecordWriter::MaxBody - 22;
void writeString(RecordWriter& w, const QString& text);

// The RK form of a number, if it has one: an integer of 30 bits, or a double whose low 34 bits
// are zero, each possibly scaled by 100.
inline bool toRk(double value, std::uint32_t& rk)
{
    // A whole number within 30 bits (no NaN is): one that truncating to an integer gives back.
    auto whole = [](double v) {
        return v >= -(1 << 29) && v <= (1 << 29) - 1 && double(std::int32_t(v)) == v;
    };
    if (whole(value)) {
        rk = (std::uint32_t(std::int32_t(value)) << 2) | 0x2;
        return true;
    }
    if (!std::isfinite(value))
        return false;
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if ((bits & 0x3FFFFFFFFull) == 0) {
        rk = std::uint32_t(bits >> 32);
        return true;
    }
    // Scaled by 100 only where dividing the stored form by 100 gives back the same number.
    const double scaled = value * 100.0;
    if (whole(scaled) && scaled / 100.0 == value) {
        rk = (std::uint32_t(std::int32_t(scaled)) << 2) | 0x2 | 0x1;
        return true;
    }
    return false;
}

// Worksheet: view and merged areas
void writeWindow2(RecordWriter& w);
void writeSelection(RecordWriter& w, int activeRow, int activeColumn, const CellRange& selection);
// At most MaxMergedPerRecord ranges; callers write further records for more.
inline constexpr int MaxMergedPerRecord = 1026;
void writeMergedCells(RecordWriter& w, const CellRange* ranges, int count);

} // namespace xls
