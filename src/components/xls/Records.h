// One function per BIFF8 record: each writes its record, header and body, to a RecordWriter.
// Rows and columns are the file's, counted from 0.
#pragma once

#include "RecordWriter.h"

#include <QString>

#include <cstdint>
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
void writeRow(RecordWriter& w, int row, int firstColumn, int columnEnd, int twips,
              bool customHeight);

// Worksheet: cells
void writeLabelSst(RecordWriter& w, int row, int column, std::uint16_t xf, std::uint32_t sstIndex);
void writeNumber(RecordWriter& w, int row, int column, std::uint16_t xf, double value);
void writeRk(RecordWriter& w, int row, int column, std::uint16_t xf, std::uint32_t rk);
void writeBoolErr(RecordWriter& w, int row, int column, std::uint16_t xf, bool value);
void writeError(RecordWriter& w, int row, int column, std::uint16_t xf, std::uint8_t code);
void writeBlank(RecordWriter& w, int row, int column, std::uint16_t xf);
// Consecutive formatted empty cells from firstColumn, at least two.
void writeMulBlank(RecordWriter& w, int row, int firstColumn, const std::uint16_t* xfs, int count);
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
bool toRk(double value, std::uint32_t& rk);

// Worksheet: view and merged areas
void writeWindow2(RecordWriter& w);
void writeSelection(RecordWriter& w, int activeRow, int activeColumn, const CellRange& selection);
// At most MaxMergedPerRecord ranges; callers write further records for more.
inline constexpr int MaxMergedPerRecord = 1026;
void writeMergedCells(RecordWriter& w, const CellRange* ranges, int count);

} // namespace xls
