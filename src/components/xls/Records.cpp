// The BIFF8 records, one small function each.
#include "Records.h"

#include "RecordIds.h"

#include "Format.h"

#include <cmath>
#include <cstring>

namespace xls {

namespace {

// ShortXLUnicodeString: 8-bit count, flags, characters.
void shortString(RecordWriter& w, const QString& s)
{
    const bool wide = needsWideChars(s);
    w.u8(std::uint8_t(s.size()));
    w.u8(wide ? 1 : 0);
    w.chars(s.constData(), s.size(), wide);
}

// XLUnicodeString: 16-bit count, flags, characters.
void longString(RecordWriter& w, const QString& s)
{
    const bool wide = needsWideChars(s);
    w.u16(std::uint16_t(s.size()));
    w.u8(wide ? 1 : 0);
    w.chars(s.constData(), s.size(), wide);
}

void u16Record(RecordWriter& w, std::uint16_t id, std::uint16_t value)
{
    w.begin(id);
    w.u16(value);
    w.end();
}

void f64Record(RecordWriter& w, std::uint16_t id, double value)
{
    w.begin(id);
    w.f64(value);
    w.end();
}

void cellHeader(RecordWriter& w, int row, int column, std::uint16_t xf)
{
    w.u16(std::uint16_t(row));
    w.u16(std::uint16_t(column));
    w.u16(xf);
}

} // namespace

int fileColour(wb::ColorIndex colorIndex, int automatic)
{
    return wb::isPaletteColor(colorIndex) ? static_cast<int>(colorIndex) + 7 : automatic;
}

// ---- Globals ----

void writeBof(RecordWriter& w, SubstreamType type)
{
    w.begin(rec::Bof);
    w.u16(0x0600); // BIFF8
    w.u16(std::uint16_t(type));
    w.u16(0x0DBB); // build
    w.u16(0x07CC); // year
    w.u32(0);      // file history flags
    w.u32(0x0006); // lowest version that can read every record
    w.end();
}

void writeEof(RecordWriter& w)
{
    w.emptyRecord(rec::Eof);
}

void writeCodepage(RecordWriter& w)
{
    u16Record(w, rec::Codepage, 1200); // UTF-16
}

void writeWindow1(RecordWriter& w)
{
    w.begin(rec::Window1);
    w.u16(0x01E0); // window position and size, in twips
    w.u16(0x005A);
    w.u16(0x3FCF);
    w.u16(0x2A4E);
    w.u16(0x0038); // horizontal and vertical scroll bars, sheet tabs
    w.u16(0);      // active sheet
    w.u16(0);      // first visible tab
    w.u16(1);      // selected sheets
    w.u16(0x0258); // tab bar width ratio, per mille
    w.end();
}

void writeDateMode(RecordWriter& w)
{
    u16Record(w, rec::DateMode, 0); // dates count from 1900
}

void writeFont(RecordWriter& w, const wb::Font& font)
{
    std::uint16_t flags = 0;
    if (font.bold)
        flags |= 0x0001; // as older readers take it; the weight below is what counts
    if (font.italic)
        flags |= 0x0002;
    if (font.strikethrough)
        flags |= 0x0008;
    if (font.outline)
        flags |= 0x0010;
    if (font.shadow)
        flags |= 0x0020;
    const auto colour = std::uint16_t(fileColour(font.colorIndex, 0x7FFF)); // 0x7FFF automatic
    std::uint16_t script = 0;
    if (font.superscript)
        script = 1;
    else if (font.subscript)
        script = 2;
    const auto underline = std::uint8_t(wb::fileCode(font.underline));
    // Faces with Japanese names are Shift-JIS faces; the rest are taken as ANSI faces.
    const std::uint8_t charset = needsWideChars(font.name) ? 0x80 : 0x00;

    w.begin(rec::Font);
    w.u16(std::uint16_t(std::lround(font.size * 20))); // twips
    w.u16(flags);
    w.u16(colour);
    w.u16(font.bold ? 700 : 400);
    w.u16(script);
    w.u8(underline);
    w.u8(0); // family: not given
    w.u8(charset);
    w.u8(0);
    shortString(w, font.name);
    w.end();
}

void writeFormat(RecordWriter& w, std::uint16_t index, const QString& code)
{
    w.begin(rec::Format);
    w.u16(index);
    longString(w, code);
    w.end();
}

void writeXf(RecordWriter& w, const XfData& xf)
{
    w.begin(rec::Xf);
    w.u16(xf.font);
    w.u16(xf.numberFormat);
    // Locked; a style XF has the style bit and parent 0xFFF, a cell XF the parent style 0.
    w.u16(xf.style ? 0xFFF5 : 0x0001);
    w.u8(xf.alignment);
    w.u8(xf.rotation);
    w.u8(xf.indentShrink);
    w.u8(xf.usedAttributes);
    w.u32(xf.border1);
    w.u32(xf.border2);
    w.u16(xf.fillColours);
    w.end();
}

void writeStyleNormal(RecordWriter& w)
{
    w.begin(rec::Style);
    w.u16(0x8000); // built-in style of XF 0
    w.u8(0);       // "Normal"
    w.u8(0xFF);    // no outline level
    w.end();
}

void writeRecalcId(RecordWriter& w)
{
    w.begin(rec::RecalcId);
    w.u16(rec::RecalcId); // the body repeats the record number
    w.u16(0);
    w.u32(0); // engine 0: older than any reader's, so the reader calculates everything
    w.end();
}

qsizetype writeBoundSheet(RecordWriter& w, const QString& name)
{
    w.begin(rec::BoundSheet);
    const qsizetype offsetField = w.position();
    w.u32(0);
    w.u8(0); // visible
    w.u8(0); // worksheet
    shortString(w, name);
    w.end();
    return offsetField;
}

// The link table a defined name refers through: this workbook's own sheets (SUPBOOK) and one
// reference to the first sheet (EXTERNSHEET).
void writeOwnSheetLinks(RecordWriter& w)
{
    w.begin(rec::SupBook);
    w.u16(1);      // sheets
    w.u16(0x0401); // this workbook
    w.end();
    w.begin(rec::ExternSheet);
    w.u16(1); // one reference: book 0, sheet 0 to 0
    w.u16(0);
    w.u16(0);
    w.u16(0);
    w.end();
}

void writePrintArea(RecordWriter& w, int lastRow, int lastColumn)
{
    w.begin(rec::Name);
    w.u16(0x0020); // a built-in name
    w.u8(0);       // no shortcut key
    w.u8(1);       // the name is one character: its number
    w.u16(11);     // formula size
    w.u16(0);
    w.u16(1);   // the first sheet's own name
    w.u32(0);   // no menu, description, help or status texts
    w.u8(0);    // the name's characters are bytes
    w.u8(0x06); // Print_Area
    // The formula: one absolute area on the sheet of reference 0 (tArea3d), A1 to the last cell.
    w.u8(0x3B);
    w.u16(0);
    w.u16(0);
    w.u16(std::uint16_t(lastRow));
    w.u16(0);
    w.u16(std::uint16_t(lastColumn));
    w.end();
}

// ---- Worksheet: calculation settings ----

void writeCalcMode(RecordWriter& w)
{
    u16Record(w, rec::CalcMode, 1); // automatic
}

void writeCalcCount(RecordWriter& w)
{
    u16Record(w, rec::CalcCount, 100);
}

void writeRefMode(RecordWriter& w)
{
    u16Record(w, rec::RefMode, 1); // A1
}

void writeIteration(RecordWriter& w)
{
    u16Record(w, rec::Iteration, 0);
}

void writeDelta(RecordWriter& w)
{
    f64Record(w, rec::Delta, 0.001);
}

void writeSaveRecalc(RecordWriter& w)
{
    u16Record(w, rec::SaveRecalc, 1);
}

// ---- Worksheet: page setup ----

void writePrintHeaders(RecordWriter& w, bool on)
{
    u16Record(w, rec::PrintHeaders, on ? 1 : 0);
}

void writePrintGridlines(RecordWriter& w, bool on)
{
    u16Record(w, rec::PrintGridlines, on ? 1 : 0);
}

void writeGridSet(RecordWriter& w)
{
    u16Record(w, rec::GridSet, 1);
}

void writeGuts(RecordWriter& w)
{
    w.begin(rec::Guts);
    w.zeros(8); // no outline symbols
    w.end();
}

void writeDefaultRowHeight(RecordWriter& w, int twips)
{
    w.begin(rec::DefaultRowHeight);
    w.u16(0x0001); // the height was set, not derived from the font
    w.u16(std::uint16_t(twips));
    w.end();
}

void writeWsBool(RecordWriter& w)
{
    // Automatic page breaks shown, summary rows below and columns right, outline symbols shown.
    u16Record(w, rec::WsBool, 0x04C1);
}

void writeHorizontalPageBreaks(RecordWriter& w, const std::vector<int>& firstRowsOfPages)
{
    w.begin(rec::HorizontalPageBreaks);
    w.u16(std::uint16_t(firstRowsOfPages.size()));
    for (int row : firstRowsOfPages) {
        w.u16(std::uint16_t(row));
        w.u16(0);   // from the first column
        w.u16(255); // to the last
    }
    w.end();
}

void writeHeader(RecordWriter& w, const QString& text)
{
    w.begin(rec::Header);
    if (!text.isEmpty())
        longString(w, text);
    w.end();
}

void writeFooter(RecordWriter& w, const QString& text)
{
    w.begin(rec::Footer);
    if (!text.isEmpty())
        longString(w, text);
    w.end();
}

void writeHCenter(RecordWriter& w, bool on)
{
    u16Record(w, rec::HCenter, on ? 1 : 0);
}

void writeVCenter(RecordWriter& w, bool on)
{
    u16Record(w, rec::VCenter, on ? 1 : 0);
}

void writeLeftMargin(RecordWriter& w, double inches)
{
    f64Record(w, rec::LeftMargin, inches);
}

void writeRightMargin(RecordWriter& w, double inches)
{
    f64Record(w, rec::RightMargin, inches);
}

void writeTopMargin(RecordWriter& w, double inches)
{
    f64Record(w, rec::TopMargin, inches);
}

void writeBottomMargin(RecordWriter& w, double inches)
{
    f64Record(w, rec::BottomMargin, inches);
}

void writeSetup(RecordWriter& w, const wb::PageSetup& setup)
{
    constexpr int xlPrintSheetEnd = 1;
    const bool automaticFirstPage = setup.firstPageNumber == wb::xlAutomatic;
    std::uint16_t flags = 0;
    if (setup.order == 2)
        flags |= 0x0001; // over, then down
    if (setup.orientation != 2)
        flags |= 0x0002; // portrait
    // bit 2 stays off: paper size, scale, resolution and copies are valid
    if (setup.blackAndWhite)
        flags |= 0x0008;
    if (setup.draft)
        flags |= 0x0010;
    if (setup.printComments != wb::xlNone)
        flags |= 0x0020;
    if (!automaticFirstPage)
        flags |= 0x0080;
    if (setup.printComments == xlPrintSheetEnd)
        flags |= 0x0200;

    w.begin(rec::Setup);
    w.u16(std::uint16_t(setup.paperSize));
    w.u16(std::uint16_t(setup.zoom));
    w.u16(std::uint16_t(automaticFirstPage ? 1 : setup.firstPageNumber));
    w.u16(1); // fit to 1 page wide
    w.u16(1); // and 1 page tall, unused while fitting is off
    w.u16(flags);
    w.u16(std::uint16_t(setup.printQuality));
    w.u16(std::uint16_t(setup.printQuality));
    w.f64(setup.headerMargin / 72.0);
    w.f64(setup.footerMargin / 72.0);
    w.u16(1); // copies
    w.end();
}

// ---- Worksheet: columns and rows ----

void writeDefColWidth(RecordWriter& w, int characters)
{
    u16Record(w, rec::DefColWidth, std::uint16_t(characters));
}

void writeColInfo(RecordWriter& w, int firstColumn, int lastColumn, std::uint16_t width,
                  std::uint16_t xf)
{
    w.begin(rec::ColInfo);
    w.u16(std::uint16_t(firstColumn));
    w.u16(std::uint16_t(lastColumn));
    w.u16(width);
    w.u16(xf);
    w.u16(width == 0 ? 0x0003 : 0x0002); // set by the user; hidden at width 0
    w.u16(0);
    w.end();
}

void writeDimensions(RecordWriter& w, int firstRow, int rowEnd, int firstColumn, int columnEnd)
{
    w.begin(rec::Dimensions);
    w.u32(std::uint32_t(firstRow));
    w.u32(std::uint32_t(rowEnd));
    w.u16(std::uint16_t(firstColumn));
    w.u16(std::uint16_t(columnEnd));
    w.u16(0);
    w.end();
}

// ---- Worksheet: cells ----

void writeFormula(RecordWriter& w, int row, int column, std::uint16_t xf,
                  const FormulaResult& result, const QByteArray& tokens)
{
    w.begin(rec::Formula);
    cellHeader(w, row, column, xf);
    switch (result.kind) {
    case FormulaResult::Kind::Number:
        w.f64(result.number);
        break;
    case FormulaResult::Kind::Text:
    case FormulaResult::Kind::EmptyText:
        // A text result: the text follows in a STRING record, or is empty.
        w.u8(result.kind == FormulaResult::Kind::Text ? 0x00 : 0x03);
        w.zeros(5);
        w.u16(0xFFFF);
        break;
    case FormulaResult::Kind::Boolean:
    case FormulaResult::Kind::Error:
        w.u8(result.kind == FormulaResult::Kind::Boolean ? 0x01 : 0x02);
        w.u8(0);
        w.u8(result.kind == FormulaResult::Kind::Boolean ? (result.boolean ? 1 : 0) : result.error);
        w.zeros(3);
        w.u16(0xFFFF);
        break;
    }
    w.u16(0x0001); // calculated again on load: the cached result is only what was last seen
    w.u32(0);
    w.u16(std::uint16_t(tokens.size()));
    w.bytes(tokens.constData(), tokens.size());
    w.end();
}

void writeString(RecordWriter& w, const QString& text)
{
    // A cached text of up to 32,767 characters may outgrow one record body.
    const bool wide = needsWideChars(text);
    w.begin(rec::String);
    w.u16(std::uint16_t(text.size()));
    w.u8(wide ? 1 : 0);
    w.continuedChars(text.constData(), text.size(), wide);
    w.end();
}

// ---- Worksheet: view and merged areas ----

void writeWindow2(RecordWriter& w)
{
    w.begin(rec::Window2);
    // Gridlines, headings, zeros, automatic gridline colour, outline symbols; selected and shown.
    w.u16(0x06B6);
    w.u16(0);  // top row
    w.u16(0);  // left column
    w.u16(64); // gridline colour: automatic
    w.u16(0);
    w.u16(0); // page break preview zoom: default
    w.u16(0); // normal view zoom: default
    w.u32(0);
    w.end();
}

void writeSelection(RecordWriter& w, int activeRow, int activeColumn, const CellRange& selection)
{
    w.begin(rec::Selection);
    w.u8(3); // the only pane of an unsplit window
    w.u16(std::uint16_t(activeRow));
    w.u16(std::uint16_t(activeColumn));
    w.u16(0); // the active cell is in range 0
    w.u16(1);
    w.u16(std::uint16_t(selection.firstRow));
    w.u16(std::uint16_t(selection.lastRow));
    w.u8(std::uint8_t(selection.firstColumn));
    w.u8(std::uint8_t(selection.lastColumn));
    w.end();
}

void writeMergedCells(RecordWriter& w, const CellRange* ranges, int count)
{
    w.begin(rec::MergedCells);
    w.u16(std::uint16_t(count));
    for (int i = 0; i < count; ++i) {
        w.u16(std::uint16_t(ranges[i].firstRow));
        w.u16(std::uint16_t(ranges[i].lastRow));
        w.u16(std::uint16_t(ranges[i].firstColumn));
        w.u16(std::uint16_t(ranges[i].lastColumn));
    }
    w.end();
}

} // namespace xls
