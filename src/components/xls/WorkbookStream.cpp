// The workbook stream. The worksheet substream is written first, in one pass over the sheet's
// cells, while the font, XF and string tables fill; the globals, which hold those tables, are
// written after it and put in front. Each substream's records are listed in file order in one
// function: writeGlobals and writeWorksheet.
#include "WorkbookStream.h"

#include "FormulaCompiler.h"
#include "Records.h"
#include "SharedStrings.h"
#include "XfTable.h"

#include "Formula.h"
#include "QxError.h"
#include "SheetContent.h"
#include "SheetMetrics.h"
#include "WriterChecks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <span>

namespace xls {

namespace {

// The tables the globals hold, filled while the worksheet is written.
struct Tables {
    explicit Tables(const wb::SheetContent& s) : formats(s) {}
    XfTable formats;
    SharedStrings strings;
    // The last row and column of the used range (from 0), once the cells are written; the
    // print area reaches from A1 to there. None on an empty sheet.
    std::optional<std::pair<int, int>> lastCell;
};

// A row view whose values do not follow one another by column breaks the promise of
// SheetContent::RowView; the cells could not be written where they belong.
[[noreturn]] void unorderedValues(int row)
{
    throw qx::Error(
        QStringLiteral("行 %1 のセルの値が列の順に並んでいないため保存できません。").arg(row));
}

// The file holds at most MaxPageBreaks breaks, in increasing order, each after a row before the
// last.
void checkPageBreaks(const std::vector<int>& breaks)
{
    bool sound = breaks.size() <= std::size_t(wb::MaxPageBreaks);
    for (std::size_t i = 0; sound && i < breaks.size(); ++i)
        sound = breaks[i] >= 1 && breaks[i] < wb::MaxRows && (i == 0 || breaks[i - 1] < breaks[i]);
    if (!sound) {
        throw qx::Error(QStringLiteral("改ページの位置はこのブックの保存形式では保存できません"
                                       "（%1 か所まで、行 1～%2 の後）。")
                            .arg(wb::MaxPageBreaks)
                            .arg(wb::MaxRows - 1));
    }
}

// ---- Worksheet: the cell table ----

// Writes the cells a row at a time: ROW records in blocks of 32 rows, each block followed by the
// cells of its rows, runs of formatted empty cells as MULBLANK. The cell records of a block are
// written to a buffer of their own as the rows come and put after the block's ROW records when
// the block is done. Rows without cells but with a height of their own get their ROW record in
// their block.
class CellTable {
public:
    CellTable(RecordWriter& w, Tables& t, const wb::SheetContent& sheet)
        : m_w(w), m_t(t), m_heights(sheet.rowHeights()), m_nextHeight(m_heights.begin()),
          m_defaultTwips(wb::rowHeightTwips(sheet.defaultRowHeight())), m_cellRecords(1 << 16)
    {
        m_spans.fill({0, 0});
    }

    // The cells of one row (from 1), rows coming in increasing order.
    void addRow(int row, const wb::SheetContent::RowView& v)
    {
        const std::span<const int> formats = v.formats;
        const auto values = v.values;
        int formatted = int(formats.size());
        while (formatted > 0 && formats[std::size_t(formatted - 1)] == 0)
            --formatted;
        int first = formatted > 0 ? 1 : 0;
        while (first > 0 && formats[std::size_t(first - 1)] == 0)
            ++first;
        int last = formatted;
        if (!values.empty()) {
            first = first == 0 ? values.front().first : std::min(first, values.front().first);
            last = std::max(last, values.back().first);
        }
        if (last == 0)
            return;
        const int r = row - 1;
        if (r / 32 != m_blockIndex) {
            flushBlock();
            m_blockIndex = r / 32;
        }

        // The columns up to each value hold formatted empty cells or nothing; past `formatted`
        // they hold nothing.
        auto value = values.begin();
        const auto valuesEnd = values.end();
        int column = first;
        for (;;) {
            const int stop = value != valuesEnd ? value->first : last + 1;
            if (stop < column) [[unlikely]]
                unorderedValues(row);
            for (const int end = std::min(stop, formatted + 1); column < end; ++column) {
                const int id = formats[std::size_t(column - 1)];
                if (id != 0)
                    blank(column - 1, xfOf(id));
                else
                    endRun(r);
            }
            if (column < stop) {
                endRun(r);
                column = stop;
            }
            if (value == valuesEnd)
                break;
            const int id = column <= int(formats.size()) ? formats[std::size_t(column - 1)] : 0;
            writeValue(r, column - 1, value->second, xfOf(id));
            ++value;
            ++column;
        }
        endRun(r);
        m_spans[std::size_t(r % 32)] = {first - 1, last};

        m_hasCells = true;
        m_lastRow = r;
        m_firstRow = std::min(m_firstRow, r);
        m_firstColumn = std::min(m_firstColumn, first - 1);
        m_lastUsedColumn = std::max(m_lastUsedColumn, last - 1);
    }

    // Writes what is left; afterwards the used range is known.
    void finish()
    {
        flushBlock();
        m_blockIndex = wb::MaxRows; // past every block: rows with heights only
        flushBlock();
    }

    bool empty() const { return !m_hasCells; }
    int firstRow() const { return m_firstRow; }
    int rowEnd() const { return m_lastRow + 1; }
    int firstColumn() const { return m_firstColumn; }
    int columnEnd() const { return m_lastUsedColumn + 1; }

private:
    // The XF of a format id, through a copy of the last one asked for: runs of cells share it.
    std::uint16_t xfOf(int formatId)
    {
        if (formatId != m_lastFormat) {
            m_lastXf = m_t.formats.xfOf(formatId);
            m_lastFormat = formatId;
        }
        return m_lastXf;
    }

    // An empty cell with its format, joining the run of empty cells just before it.
    void blank(int c, std::uint16_t xf)
    {
        if (m_runLength == 0)
            m_runColumn = c;
        m_run[std::size_t(m_runLength++)] = xf;
    }

    void endRun(int r)
    {
        if (m_runLength >= 2)
            writeMulBlank(m_cellRecords, r, m_runColumn, m_run.data(), m_runLength);
        else if (m_runLength == 1)
            writeBlank(m_cellRecords, r, m_runColumn, m_run[0]);
        m_runLength = 0;
    }

    void writeValue(int r, int c, const wb::CellValue& value, std::uint16_t xf)
    {
        switch (value.kind) {
        case wb::CellValue::Kind::Empty:
            blank(c, xf);
            return;
        case wb::CellValue::Kind::Text:
            // An empty text shows as an empty cell; it is kept as one, with its format.
            if (value.text.isEmpty()) {
                blank(c, xf);
                return;
            }
            endRun(r);
            writeLabelSst(m_cellRecords, r, c, xf, m_t.strings.add(value.text));
            return;
        case wb::CellValue::Kind::Number: {
            endRun(r);
            std::uint32_t rk = 0;
            if (toRk(value.number, rk))
                writeRk(m_cellRecords, r, c, xf, rk);
            else
                writeNumber(m_cellRecords, r, c, xf, value.number);
            return;
        }
        case wb::CellValue::Kind::Boolean:
            endRun(r);
            writeBoolErr(m_cellRecords, r, c, xf, value.number != 0.0);
            return;
        case wb::CellValue::Kind::Error:
            endRun(r);
            writeError(m_cellRecords, r, c, xf, std::uint8_t(value.error));
            return;
        case wb::CellValue::Kind::Formula:
            endRun(r);
            writeFormulaCell(r, c, value, xf);
            return;
        }
    }

    void writeFormulaCell(int r, int c, const wb::CellValue& value, std::uint16_t xf)
    {
        const int row = r + 1, column = c + 1;
        QByteArray tokens;
        try {
            tokens = compileFormula(fx::Formula::parse(value.formula), row, column);
        } catch (const qx::Error& e) {
            wb::refuseFormula(row, column, e.description());
        }
        if (tokens.size() > MaxFormulaTokens) {
            throw qx::Error(QStringLiteral("セル %1 の数式は長すぎるため保存できません。")
                                .arg(fx::cellName(row, column)));
        }
        FormulaResult result;
        switch (value.result) {
        case wb::CellValue::Kind::Text:
            result.kind =
                value.text.isEmpty() ? FormulaResult::Kind::EmptyText : FormulaResult::Kind::Text;
            break;
        case wb::CellValue::Kind::Boolean:
            result.kind = FormulaResult::Kind::Boolean;
            result.boolean = value.number != 0.0;
            break;
        case wb::CellValue::Kind::Error:
            result.kind = FormulaResult::Kind::Error;
            result.error = std::uint8_t(value.error);
            break;
        default:
            result.kind = FormulaResult::Kind::Number;
            result.number = value.number;
            break;
        }
        writeFormula(m_cellRecords, r, c, xf, result, tokens);
        if (result.kind == FormulaResult::Kind::Text)
            writeString(m_cellRecords, value.text);
    }

    int twipsOf(int row) const // from 0
    {
        auto h = m_heights.find(row + 1);
        return h != m_heights.end() ? wb::rowHeightTwips(h->second) : m_defaultTwips;
    }

    // The blocks before m_blockIndex that hold rows with heights only, then the ROW records and
    // the cells of the current block.
    void flushBlock()
    {
        while (m_nextHeight != m_heights.end() && (m_nextHeight->first - 1) / 32 < m_blockIndex) {
            const int block = (m_nextHeight->first - 1) / 32;
            if (block == m_writtenBlock) { // rows of the block just written
                ++m_nextHeight;
                continue;
            }
            for (; m_nextHeight != m_heights.end() && (m_nextHeight->first - 1) / 32 == block;
                 ++m_nextHeight) {
                writeRow(m_w, m_nextHeight->first - 1, 0, 0, twipsOf(m_nextHeight->first - 1),
                         true);
            }
        }
        if (m_cellRecords.position() == 0)
            return;

        // ROW records of the block: rows with cells merged with rows with heights.
        const int blockFirst = m_blockIndex * 32;
        for (int row = blockFirst; row < blockFirst + 32; ++row) {
            const Span& span = m_spans[std::size_t(row - blockFirst)];
            const bool hasCells = span.end > 0;
            if (hasCells || m_heights.count(row + 1))
                writeRow(m_w, row, span.first, span.end, twipsOf(row), true);
        }
        m_w.append(m_cellRecords);
        m_cellRecords.clear();
        m_spans.fill({0, 0});
        m_writtenBlock = m_blockIndex;
    }

    struct Span {
        int first, end; // columns from 0, end past the last; 0, 0 for a row without cells
    };

    RecordWriter& m_w;
    Tables& m_t;
    const std::map<int, double>& m_heights;
    std::map<int, double>::const_iterator m_nextHeight;
    const int m_defaultTwips;
    RecordWriter m_cellRecords;   // the cell records of block m_blockIndex so far
    std::array<Span, 32> m_spans; // the cells of the block's rows
    std::array<std::uint16_t, wb::MaxColumns> m_run{}; // XFs of the run of empty cells
    int m_runLength = 0;
    int m_runColumn = 0;
    int m_lastFormat = -1;
    std::uint16_t m_lastXf = 0;
    int m_blockIndex = -1;
    int m_writtenBlock = -1;
    bool m_hasCells = false;
    int m_lastRow = -1;
    int m_firstRow = wb::MaxRows, m_firstColumn = wb::MaxColumns, m_lastUsedColumn = -1;
};

// ---- Worksheet ----

void writeColumns(RecordWriter& w, const wb::SheetContent& sheet)
{
    const int mdw = maximumDigitWidth(sheet.standardFont());
    const std::map<int, double>& widths = sheet.columnWidths();
    auto widthOf = [&](int column) { // from 1
        auto it = widths.find(column);
        return wb::columnWidthUnits(it != widths.end() ? it->second : sheet.defaultColumnWidth(),
                                    mdw);
    };
    // Every column gets its width: the sheet's default width need not be a whole number of
    // characters, which is all DEFCOLWIDTH can hold. Runs of equal width share one COLINFO.
    writeDefColWidth(w, 8);
    int first = 1;
    std::uint16_t width = widthOf(1);
    for (int column = 2; column <= wb::MaxColumns + 1; ++column) {
        const std::uint16_t next = column <= wb::MaxColumns ? widthOf(column) : 0;
        if (column > wb::MaxColumns || next != width) {
            writeColInfo(w, first - 1, column - 2, width, XfTable::DefaultCellXf);
            first = column;
            width = next;
        }
    }
}

void writeSelectionOf(RecordWriter& w, const wb::SheetContent& sheet)
{
    const wb::CellRef active = sheet.activeCell();
    wb::CellRect sel = sheet.selection();
    // The active cell lies in the selection; a selection that misses it would not open cleanly.
    if (!sel.contains(active.row, active.column))
        sel = {active.row, active.column, active.row, active.column};
    writeSelection(w, active.row - 1, active.column - 1,
                   {sel.top - 1, sel.bottom - 1, sel.left - 1, sel.right - 1});
}

void writeMergedAreas(RecordWriter& w, const wb::SheetContent& sheet)
{
    std::vector<CellRange> merged;
    for (const wb::CellRect& r : sheet.mergedAreas()) {
        if (r.rows() == 1 && r.columns() == 1)
            continue; // a single cell merged with itself is no merged area
        merged.push_back({r.top - 1, r.bottom - 1, r.left - 1, r.right - 1});
    }
    auto key = [](const CellRange& r) { return r.firstRow * 256 + r.firstColumn; };
    std::sort(merged.begin(), merged.end(),
              [&key](const CellRange& a, const CellRange& b) { return key(a) < key(b); });
    for (std::size_t i = 0; i < merged.size(); i += MaxMergedPerRecord) {
        const int n = int(std::min<std::size_t>(MaxMergedPerRecord, merged.size() - i));
        writeMergedCells(w, merged.data() + i, n);
    }
}

void writeWorksheet(RecordWriter& w, Tables& t, const wb::SheetContent& sheet)
{
    const wb::PageSetup& p = sheet.pageSetup();
    writeBof(w, SubstreamType::Worksheet);
    writeCalcMode(w);
    writeCalcCount(w);
    writeRefMode(w);
    writeIteration(w);
    writeDelta(w);
    writeSaveRecalc(w);
    writePrintHeaders(w, p.printHeadings);
    writePrintGridlines(w, p.printGridlines);
    writeGridSet(w);
    writeGuts(w);
    writeDefaultRowHeight(w, wb::rowHeightTwips(sheet.defaultRowHeight()));
    writeWsBool(w);
    // A break after row r (from 1) is given by the row that starts the next page, r + 1, which
    // is r when counted from 0.
    if (!p.horizontalPageBreaks.empty())
        writeHorizontalPageBreaks(w, p.horizontalPageBreaks);
    writeHeader(w, wb::headerFooterText(p.leftHeader, p.centerHeader, p.rightHeader,
                                        QStringLiteral("ヘッダー")));
    writeFooter(w, wb::headerFooterText(p.leftFooter, p.centerFooter, p.rightFooter,
                                        QStringLiteral("フッター")));
    writeHCenter(w, p.centerHorizontally);
    writeVCenter(w, p.centerVertically);
    writeLeftMargin(w, p.leftMargin / 72.0);
    writeRightMargin(w, p.rightMargin / 72.0);
    writeTopMargin(w, p.topMargin / 72.0);
    writeBottomMargin(w, p.bottomMargin / 72.0);
    writeSetup(w, p);
    writeColumns(w, sheet);

    const qsizetype dimensions = w.position(); // written again once the cells are known
    writeDimensions(w, 0, 0, 0, 0);
    CellTable table(w, t, sheet);
    const int rows = sheet.rowViewCount();
    for (int row = 1; row <= rows; ++row)
        table.addRow(row, sheet.rowView(row));
    table.finish();
    if (!table.empty()) {
        RecordWriter d(64);
        writeDimensions(d, table.firstRow(), table.rowEnd(), table.firstColumn(),
                        table.columnEnd());
        const QByteArray bytes = d.take();
        w.patch(dimensions, bytes.constData(), bytes.size());
        t.lastCell = {table.rowEnd() - 1, table.columnEnd() - 1};
    }

    writeWindow2(w);
    writeSelectionOf(w, sheet);
    writeMergedAreas(w, sheet);
    writeEof(w);
}

// ---- Globals ----

// The sheet's substream follows the globals directly; BOUNDSHEET gives its offset.
void writeGlobals(RecordWriter& w, const Tables& t, const QString& sheetName)
{
    writeBof(w, SubstreamType::Globals);
    writeCodepage(w);
    writeWindow1(w);
    writeDateMode(w);
    for (const wb::Font& font : t.formats.fonts())
        writeFont(w, font);
    for (const NumberFormatTable::Custom& f : t.formats.numberFormats().custom())
        writeFormat(w, f.index, f.code);
    for (const XfData& xf : t.formats.xfs())
        writeXf(w, xf);
    writeStyleNormal(w);
    const qsizetype sheetOffset = writeBoundSheet(w, sheetName);
    // Printing stops at the used range: a text overflowing past its last column prints no page
    // of its own.
    if (t.lastCell) {
        writeOwnSheetLinks(w);
        writePrintArea(w, t.lastCell->first, t.lastCell->second);
    }
    writeRecalcId(w);
    const int perBucket = stringsPerBucket(t.strings.uniqueCount());
    const std::vector<SstBucket> buckets = writeSst(w, t.strings, perBucket);
    writeExtSst(w, perBucket, buckets);
    writeEof(w);
    w.patchU32(sheetOffset, std::uint32_t(w.position()));
}

} // namespace

QByteArray workbookStream(const wb::SheetContent& sheet)
{
    WorkbookStreamParts parts = workbookStreamParts(sheet);
    return parts.globals.append(parts.worksheet);
}

WorkbookStreamParts workbookStreamParts(const wb::SheetContent& sheet)
{
    wb::checkWritable(sheet);
    checkPageBreaks(sheet.pageSetup().horizontalPageBreaks);
    Tables tables(sheet);
    RecordWriter worksheet(4 << 20); // untouched capacity costs nothing until written
    writeWorksheet(worksheet, tables, sheet);
    RecordWriter w;
    writeGlobals(w, tables, sheet.name());
    RecordWriter::Taken sheetBytes = worksheet.takeShared();
    return {w.take(), std::move(sheetBytes.storage), std::move(sheetBytes.bytes)};
}

} // namespace xls
