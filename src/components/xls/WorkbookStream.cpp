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
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace xls {

namespace {

// The used range of the cells, from 0: rows firstRow to rowEnd - 1, columns firstColumn to
// columnEnd - 1.
struct UsedRange {
    int firstRow = wb::MaxRows, rowEnd = 0;
    int firstColumn = wb::MaxColumns, columnEnd = 0;
};

// The tables the globals hold, filled by one pass over the cells before anything is written
// (gatherTables), in the order the worksheet's cell records use them; and what that pass found
// for the cell records: each text cell's string and each formula cell's tokens, in cell order.
struct Tables {
    explicit Tables(const wb::SheetContent& s) : formats(s) {}
    XfTable formats;
    SharedStrings strings;
    // None on an empty sheet. The print area reaches from A1 to its last row and column.
    std::optional<UsedRange> used;
    std::vector<std::uint32_t> textStrings; // SST indexes
    std::vector<QByteArray> formulaTokens;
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

// ---- The cells' tables ----

// The formula of the cell at row, column (from 1) as tokens; refused when it cannot be written.
QByteArray formulaTokensOf(const wb::CellValue& value, int row, int column)
{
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
    return tokens;
}

// The columns of a row both passes over the cells walk: the last with a format other than 0
// (`formatted`), and the first and the last that hold a value or such a format (0 when none does).
struct RowCells {
    int formatted = 0, first = 0, last = 0;
};

RowCells rowCells(const wb::SheetContent::RowView& v)
{
    const std::span<const int> formats = v.formats;
    RowCells c;
    c.formatted = int(formats.size());
    while (c.formatted > 0 && formats[std::size_t(c.formatted - 1)] == 0)
        --c.formatted;
    c.first = c.formatted > 0 ? 1 : 0;
    while (c.first > 0 && formats[std::size_t(c.first - 1)] == 0)
        ++c.first;
    c.last = c.formatted;
    if (!v.values.empty()) {
        c.first = c.first == 0 ? v.values.front().first : std::min(c.first, v.values.front().first);
        c.last = std::max(c.last, v.values.back().first);
    }
    return c;
}

// The first index from `from` on, before n, whose id is not `id`; n when there is none. Both
// passes over the cells walk a row's formats a run of equal ids at a time (most of a row's
// cells), four ids at a compare where the processor has one for it.
inline int endOfRun(const int* ids, int from, int n, int id)
{
    int i = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(id);
    for (; n - i >= 4; i += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ids + i));
        const int equal = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, wanted)));
        if (equal != 0xF)
            return i + __builtin_ctz(unsigned(~equal));
    }
#endif
    while (i < n && ids[i] == id)
        ++i;
    return i;
}

// Meets the cells as CellTable::addRow does, in the same order: the XFs and strings are taken
// in the order the cell records use them, and every cell the format cannot hold is refused
// before the first byte of the file is written.
class TableGathering {
public:
    explicit TableGathering(Tables& t) : m_t(t) {}

    void addRow(int row, const wb::SheetContent::RowView& v)
    {
        const RowCells cells = rowCells(v);
        if (cells.last == 0)
            return;
        const std::span<const int> formats = v.formats;
        const auto values = v.values;
        const int formatted = cells.formatted, first = cells.first, last = cells.last;
        const bool formatsMet = metBefore(formats);

        auto value = values.begin();
        const auto valuesEnd = values.end();
        int column = first;
        for (;;) {
            const int stop = value != valuesEnd ? value->first : last + 1;
            if (stop < column) [[unlikely]]
                unorderedValues(row);
            const int end = std::min(stop, formatted + 1);
            if (column < end && !formatsMet)
                blanks(formats.data() + (column - 1), end - column);
            column = std::max(column, stop);
            if (value == valuesEnd)
                break;
            xfOf(column <= int(formats.size()) ? formats[std::size_t(column - 1)] : 0);
            const wb::CellValue& cell = value->second;
            if (cell.kind == wb::CellValue::Kind::Text && !cell.text.isEmpty())
                m_t.textStrings.push_back(m_t.strings.add(cell.text));
            else if (cell.kind == wb::CellValue::Kind::Formula)
                m_t.formulaTokens.push_back(formulaTokensOf(cell, row, column));
            ++value;
            ++column;
        }

        UsedRange& used = m_t.used ? *m_t.used : m_t.used.emplace();
        used.firstRow = std::min(used.firstRow, row - 1);
        used.rowEnd = row;
        used.firstColumn = std::min(used.firstColumn, first - 1);
        used.columnEnd = std::max(used.columnEnd, last);
    }

private:
    void xfOf(int formatId)
    {
        if (formatId != m_lastFormat) {
            m_t.formats.xfOf(formatId);
            m_lastFormat = formatId;
        }
    }

    // The formats of n empty cells from ids on, 0 for a cell without one: the XF of each run
    // of one format.
    void blanks(const int* ids, int n)
    {
        for (int i = 0; i < n;) {
            const int id = ids[i];
            if (id != 0)
                xfOf(id);
            i = endOfRun(ids, i + 1, n, id);
        }
    }

    // Whether a row with cells had these formats before: its empty cells then bring no format
    // the table does not hold already. A long layout repeats the rows of its page, so most rows
    // are met before; they are found by a sum of their formats, each mixed with its column,
    // four columns at a time, and then compared whole.
    bool metBefore(std::span<const int> formats)
    {
        constexpr std::uint32_t step = 0x9E3779B9u;
        const int* ids = formats.data();
        const std::size_t n = formats.size();
        std::size_t i = 0;
        std::uint32_t sum = std::uint32_t(n);
#if defined(__SSE2__)
        __m128i sums = _mm_setzero_si128();
        __m128i weights = _mm_setr_epi32(int(step), int(2 * step), int(3 * step), int(4 * step));
        const __m128i fourSteps = _mm_set1_epi32(int(4 * step));
        for (; n - i >= 4; i += 4) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ids + i));
            sums = _mm_add_epi32(sums, _mm_xor_si128(four, weights));
            weights = _mm_add_epi32(weights, fourSteps);
        }
        alignas(16) std::array<std::uint32_t, 4> lanes{};
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes.data()), sums);
        sum += lanes[0] + lanes[1] + lanes[2] + lanes[3];
#endif
        for (std::uint32_t weight = std::uint32_t(i + 1) * step; i < n; ++i, weight += step)
            sum += std::uint32_t(ids[i]) ^ weight;
        if (const auto it = m_rowsMet.find(sum); it != m_rowsMet.end())
            return std::equal(formats.begin(), formats.end(), it->second.begin(), it->second.end());
        if (m_rowsMet.size() < MaxRowsMet)
            m_rowsMet.emplace(sum, formats);
        return false;
    }

    static constexpr std::size_t MaxRowsMet = 4096;
    Tables& m_t;
    int m_lastFormat = -1;
    std::unordered_map<std::uint32_t, std::span<const int>> m_rowsMet; // by their sums
};

void gatherTables(Tables& t, const wb::SheetContent& sheet)
{
    TableGathering gathering(t);
    const int rows = sheet.rowViewCount();
    for (int row = 1; row <= rows; ++row)
        gathering.addRow(row, sheet.rowView(row));
}

// ---- Worksheet: the cell table ----

// The two buffers the worksheet is written through, kept on the thread from one save to the
// next: given back after each save, their pages would be taken from the system and touched
// afresh every time.
struct WorksheetBuffers {
    QByteArray stream, cellRecords;
};
WorksheetBuffers& keptBuffers()
{
    thread_local WorksheetBuffers buffers;
    return buffers;
}

// Writes the cells a row at a time: ROW records in blocks of 32 rows, each block followed by the
// cells of its rows, runs of formatted empty cells as MULBLANK. The cell records of a block are
// written to a buffer of their own as the rows come and put after the block's ROW records when
// the block is done. Rows without cells but with a height of their own get their ROW record in
// their block. With a sink, the stream written so far goes to it whenever a block is done and
// SinkChunk bytes are waiting, so the worksheet is never in memory whole.
class CellTable {
public:
    static constexpr qsizetype SinkChunk = 64 << 10;

    CellTable(RecordWriter& w, Tables& t, const wb::SheetContent& sheet, const StreamSink* sink)
        : m_w(w), m_t(t), m_sink(sink), m_heights(sheet.rowHeights()),
          m_nextHeight(m_heights.begin()),
          m_defaultTwips(wb::rowHeightTwips(sheet.defaultRowHeight())),
          m_cellRecords(std::move(keptBuffers().cellRecords), 1 << 16)
    {
        m_spans.fill({0, 0});
    }
    CellTable(const CellTable&) = delete;
    CellTable& operator=(const CellTable&) = delete;
    ~CellTable() { keptBuffers().cellRecords = m_cellRecords.releaseBuffer(); }

    // The cells of one row (from 1), rows coming in increasing order.
    void addRow(int row, const wb::SheetContent::RowView& v)
    {
        const RowCells cells = rowCells(v);
        if (cells.last == 0)
            return;
        const std::span<const int> formats = v.formats;
        const auto values = v.values;
        const int formatted = cells.formatted, first = cells.first, last = cells.last;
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
            // Runs of cells of one format (most of a row's cells) at a time.
            for (const int end = std::min(stop, formatted + 1); column < end;) {
                const int id = formats[std::size_t(column - 1)];
                // Columns from 1, ids from index 0: the run's end is one column past its index.
                const int runEnd = endOfRun(formats.data(), column, end - 1, id) + 1;
                if (id != 0)
                    blanks(column - 1, runEnd - column, xfOf(id));
                else
                    endRun(r);
                column = runEnd;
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
    }

    // Writes what is left.
    void finish()
    {
        flushBlock();
        m_blockIndex = wb::MaxRows; // past every block: rows with heights only
        flushBlock();
        drain(0); // the records after the cells then find the buffer empty
    }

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
    void blank(int c, std::uint16_t xf) { blanks(c, 1, xf); }
    // n of them, from column c on.
    void blanks(int c, int n, std::uint16_t xf)
    {
        if (m_runLength == 0) {
            m_runColumn = c;
            m_pieces[0] = {xf, n};
            m_pieceCount = 1;
        } else if (m_pieces[std::size_t(m_pieceCount - 1)].xf == xf) {
            m_pieces[std::size_t(m_pieceCount - 1)].length += n;
        } else {
            m_pieces[std::size_t(m_pieceCount++)] = {xf, n};
        }
        m_runLength += n;
    }

    void endRun(int r)
    {
        if (m_runLength >= 2)
            writeMulBlank(m_cellRecords, r, m_runColumn, m_pieces.data(), m_pieceCount,
                          m_runLength);
        else if (m_runLength == 1)
            writeBlank(m_cellRecords, r, m_runColumn, m_pieces[0].xf);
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
            writeLabelSst(m_cellRecords, r, c, xf, m_t.textStrings[m_nextText++]);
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
        const QByteArray& tokens = m_t.formulaTokens[m_nextFormula++];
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
        drain(SinkChunk);
    }

    // Hands what the stream holds to the sink, if it holds at least `least` bytes.
    void drain(qsizetype least)
    {
        if (m_sink && m_w.position() >= std::max<qsizetype>(least, 1)) {
            (*m_sink)(m_w.view());
            m_w.clear();
        }
    }

    struct Span {
        int first, end; // columns from 0, end past the last; 0, 0 for a row without cells
    };

    RecordWriter& m_w;
    Tables& m_t;
    const StreamSink* m_sink;
    const std::map<int, double>& m_heights;
    std::map<int, double>::const_iterator m_nextHeight;
    const int m_defaultTwips;
    RecordWriter m_cellRecords;   // the cell records of block m_blockIndex so far
    std::array<Span, 32> m_spans; // the cells of the block's rows
    // The run of empty cells: its cells, from column m_runColumn, by runs of one XF.
    std::array<BlankRun, wb::MaxColumns> m_pieces{};
    int m_pieceCount = 0;
    int m_runLength = 0;
    int m_runColumn = 0;
    int m_lastFormat = -1;
    std::uint16_t m_lastXf = 0;
    int m_blockIndex = -1;
    int m_writtenBlock = -1;
    std::size_t m_nextText = 0; // into m_t.textStrings
    std::size_t m_nextFormula = 0;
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

// The merged areas go out by their top-left cells, row by row. Each area is packed into one
// number with its top-left cell in bits 32 to 55 (row, then column) and its bottom-right cell
// below; no two areas share a top-left cell, and a sort of a byte at a time over those three
// bytes orders them without a comparison (the thousands of areas of a long layout cost a
// comparison sort much of the writer's time).
void writeMergedAreas(RecordWriter& w, const wb::SheetContent& sheet)
{
    const std::vector<wb::CellRect> areas = sheet.mergedAreas();
    std::vector<std::uint64_t> packed;
    packed.reserve(areas.size());
    for (const wb::CellRect& r : areas) {
        if (r.rows() == 1 && r.columns() == 1)
            continue; // a single cell merged with itself is no merged area
        packed.push_back(std::uint64_t(r.top - 1) << 40 | std::uint64_t(r.left - 1) << 32 |
                         std::uint64_t(r.bottom - 1) << 8 | std::uint64_t(r.right - 1));
    }
    std::vector<std::uint64_t> sorted(packed.size());
    for (int shift = 32; shift < 56; shift += 8) {
        std::array<std::size_t, 257> start{};
        for (const std::uint64_t p : packed)
            ++start[((p >> shift) & 0xFF) + 1];
        for (std::size_t b = 0; b < 256; ++b)
            start[b + 1] += start[b];
        for (const std::uint64_t p : packed)
            sorted[start[(p >> shift) & 0xFF]++] = p;
        packed.swap(sorted);
    }
    std::array<CellRange, MaxMergedPerRecord> record;
    for (std::size_t i = 0; i < packed.size(); i += MaxMergedPerRecord) {
        const int n = int(std::min<std::size_t>(MaxMergedPerRecord, packed.size() - i));
        for (int k = 0; k < n; ++k) {
            const std::uint64_t p = packed[i + std::size_t(k)];
            record[std::size_t(k)] = {int(p >> 40 & 0xFFFF), int(p >> 8 & 0xFFFF),
                                      int(p >> 32 & 0xFF), int(p & 0xFF)};
        }
        writeMergedCells(w, record.data(), n);
    }
}

// The worksheet substream, into w; with a sink, handed to it in parts as it is written (what w
// holds at the end is the rest).
void writeWorksheet(RecordWriter& w, Tables& t, const wb::SheetContent& sheet,
                    const StreamSink* sink)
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

    if (t.used)
        writeDimensions(w, t.used->firstRow, t.used->rowEnd, t.used->firstColumn,
                        t.used->columnEnd);
    else
        writeDimensions(w, 0, 0, 0, 0);
    CellTable table(w, t, sheet, sink);
    const int rows = sheet.rowViewCount();
    for (int row = 1; row <= rows; ++row)
        table.addRow(row, sheet.rowView(row));
    table.finish();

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
    if (t.used) {
        writeOwnSheetLinks(w);
        writePrintArea(w, t.used->rowEnd - 1, t.used->columnEnd - 1);
    }
    writeRecalcId(w);
    const int perBucket = stringsPerBucket(t.strings.uniqueCount());
    const std::vector<SstBucket> buckets = writeSst(w, t.strings, perBucket);
    writeExtSst(w, perBucket, buckets);
    writeEof(w);
    w.patchU32(sheetOffset, std::uint32_t(w.position()));
}

} // namespace

// The globals and the tables behind them, and the sheet they are of.
struct WorkbookStreamWriter::Prepared {
    explicit Prepared(const wb::SheetContent& s) : sheet(s), tables(s) {}
    const wb::SheetContent& sheet;
    Tables tables;
};

WorkbookStreamWriter::WorkbookStreamWriter(const wb::SheetContent& sheet)
    : m_prepared(std::make_unique<Prepared>(sheet))
{
    wb::checkWritable(sheet);
    checkPageBreaks(sheet.pageSetup().horizontalPageBreaks);
    gatherTables(m_prepared->tables, sheet);
    RecordWriter w;
    writeGlobals(w, m_prepared->tables, sheet.name());
    m_globals = w.take();
}

WorkbookStreamWriter::~WorkbookStreamWriter() = default;

qint64 WorkbookStreamWriter::writeWorksheet(const StreamSink& sink)
{
    RecordWriter w(std::move(keptBuffers().stream),
                   CellTable::SinkChunk + (CellTable::SinkChunk >> 1));
    qint64 size = 0;
    const StreamSink counted = [&](QByteArrayView part) {
        size += part.size();
        sink(part);
    };
    xls::writeWorksheet(w, m_prepared->tables, m_prepared->sheet, &counted);
    counted(w.view());
    keptBuffers().stream = w.releaseBuffer();
    return size;
}

QByteArray workbookStream(const wb::SheetContent& sheet)
{
    WorkbookStreamWriter writer(sheet);
    QByteArray stream = writer.globals();
    // Room for a large sheet at once: capacity not written to costs nothing, and appending the
    // parts then never moves what is there (the largest layout's worksheet is 1.7 MB).
    stream.reserve(stream.size() + (qsizetype(4) << 20));
    writer.writeWorksheet([&stream](QByteArrayView part) { stream.append(part); });
    return stream;
}

} // namespace xls
