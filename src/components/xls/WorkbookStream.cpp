// The workbook stream: the sheet's content gathered into the file's tables, then the records of
// the globals and of the worksheet, each substream listed in file order in one function.
#include "WorkbookStream.h"

#include "FormulaCompiler.h"
#include "Records.h"
#include "SharedStrings.h"
#include "SheetMetrics.h"
#include "XfTable.h"

#include "QxError.h"
#include "SheetContent.h"

#include <algorithm>
#include <cmath>

namespace xls {

namespace {

enum class CellKind : std::uint8_t { Blank, Label, Rk, Number, Boolean, Formula };

// One cell as the file will hold it; rows and columns from 0.
struct Cell {
    std::uint16_t row;
    std::uint16_t column;
    std::uint16_t xf;
    CellKind kind;
    std::uint32_t value; // SST index, RK value, boolean, or index into Content::formulas
    double number;
};

struct FormulaCell {
    QByteArray tokens;
    FormulaResult result;
    QString text;
};

// Everything the records need, gathered in one pass over the sheet.
struct Content {
    explicit Content(const wb::SheetContent& s) : sheet(s), formats(s) {}

    const wb::SheetContent& sheet;
    XfTable formats;
    SharedStrings strings;
    std::vector<Cell> cells; // row order, then column order
    std::vector<FormulaCell> formulas;
    std::vector<CellRange> merged;
};

QString cellName(int row, int column)
{
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

void checkSheetName(const QString& name)
{
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    bool bad = name.isEmpty() || name.size() > 31 || name.startsWith(u'\'') || name.endsWith(u'\'');
    for (QChar c : name)
        bad = bad || forbidden.contains(c);
    if (bad) {
        throw qx::Error(
            QStringLiteral("シート名「%1」はブックに保存できません。シート名は 31 文字以内で、"
                           "記号 : \\ / ? * [ ] を含めることはできません。")
                .arg(name));
    }
}

void checkCell(int row, int column)
{
    if (row < 1 || row > wb::MaxRows || column < 1 || column > wb::MaxColumns) {
        throw qx::Error(QStringLiteral("行 %1、列 %2 のセルはシートの範囲外のため保存できません。")
                            .arg(row)
                            .arg(column));
    }
}

void checkText(const QString& text, int row, int column)
{
    if (text.size() > wb::MaxCellText) {
        throw qx::Error(QStringLiteral("セル %1 の文字列が %2 文字を超えているため保存できません。")
                            .arg(cellName(row, column))
                            .arg(wb::MaxCellText));
    }
}

void gatherCells(Content& c)
{
    c.sheet.forEachCell([&c](int row, int column, const wb::CellValue& value, int formatId) {
        checkCell(row, column);
        Cell cell{std::uint16_t(row - 1),
                  std::uint16_t(column - 1),
                  c.formats.xfOf(formatId),
                  CellKind::Blank,
                  0,
                  0.0};
        switch (value.kind) {
        case wb::CellValue::Kind::Empty:
            break;
        case wb::CellValue::Kind::Text:
            checkText(value.text, row, column);
            // An empty text shows as an empty cell; it is kept as one, with its format.
            if (!value.text.isEmpty()) {
                cell.kind = CellKind::Label;
                cell.value = c.strings.add(value.text);
            }
            break;
        case wb::CellValue::Kind::Number:
            if (toRk(value.number, cell.value)) {
                cell.kind = CellKind::Rk;
            } else {
                cell.kind = CellKind::Number;
                cell.number = value.number;
            }
            break;
        case wb::CellValue::Kind::Boolean:
            cell.kind = CellKind::Boolean;
            cell.value = value.number != 0.0 ? 1 : 0;
            break;
        case wb::CellValue::Kind::Formula: {
            checkText(value.text, row, column);
            FormulaCell f;
            f.tokens = compileFormula(value.formula, cellName(row, column));
            if (!value.text.isEmpty()) {
                f.result.kind = FormulaResult::Kind::Text;
                f.text = value.text;
            } else {
                f.result.kind = FormulaResult::Kind::Number;
                f.result.number = value.number;
            }
            cell.kind = CellKind::Formula;
            cell.value = std::uint32_t(c.formulas.size());
            c.formulas.push_back(std::move(f));
            break;
        }
        }
        c.cells.push_back(cell);
    });
    // The records need row order, then column order; a sheet that visits otherwise is sorted.
    auto before = [](const Cell& a, const Cell& b) {
        return std::tie(a.row, a.column) < std::tie(b.row, b.column);
    };
    if (!std::is_sorted(c.cells.begin(), c.cells.end(), before))
        std::stable_sort(c.cells.begin(), c.cells.end(), before);
}

void gatherMergedAreas(Content& c)
{
    for (const wb::CellRect& r : c.sheet.mergedAreas()) {
        checkCell(r.top, r.left);
        checkCell(r.bottom, r.right);
        if (r.rows() == 1 && r.columns() == 1)
            continue; // a single cell merged with itself is no merged area
        c.merged.push_back({r.top - 1, r.bottom - 1, r.left - 1, r.right - 1});
    }
    std::sort(c.merged.begin(), c.merged.end(), [](const CellRange& a, const CellRange& b) {
        return std::tie(a.firstRow, a.firstColumn) < std::tie(b.firstRow, b.firstColumn);
    });
}

// The three header (or footer) parts in the file's code form.
QString headerFooterText(const QString& left, const QString& centre, const QString& right,
                         const char* what)
{
    QString text;
    if (!left.isEmpty())
        text += QStringLiteral("&L") + left;
    if (!centre.isEmpty())
        text += QStringLiteral("&C") + centre;
    if (!right.isEmpty())
        text += QStringLiteral("&R") + right;
    if (text.size() > 255) {
        throw qx::Error(QStringLiteral("%1の文字列が 255 文字を超えているため保存できません。")
                            .arg(QString::fromUtf8(what)));
    }
    return text;
}

void checkPageSetup(const wb::PageSetup& p)
{
    if (!p.printArea.isEmpty() || !p.printTitleRows.isEmpty() || !p.printTitleColumns.isEmpty()) {
        throw qx::Error(QStringLiteral(
            "印刷範囲と印刷タイトルの設定は、このブックの保存形式では保存できません。"));
    }
}

// ---- Globals ----

// Returns the position of BOUNDSHEET's offset field.
qsizetype writeGlobals(RecordWriter& w, const Content& c)
{
    writeBof(w, SubstreamType::Globals);
    writeCodepage(w);
    writeWindow1(w);
    writeDateMode(w);
    for (const wb::Font& font : c.formats.fonts())
        writeFont(w, font);
    for (const XfData& xf : c.formats.xfs())
        writeXf(w, xf);
    writeStyleNormal(w);
    const qsizetype sheetOffset = writeBoundSheet(w, c.sheet.name());
    const int perBucket = stringsPerBucket(c.strings.uniqueCount());
    const std::vector<SstBucket> buckets = writeSst(w, c.strings, perBucket);
    writeExtSst(w, perBucket, buckets);
    writeEof(w);
    return sheetOffset;
}

// ---- Worksheet ----

void writeColumns(RecordWriter& w, const Content& c)
{
    const int mdw = maximumDigitWidth(c.sheet.standardFont());
    const std::map<int, double>& widths = c.sheet.columnWidths();
    auto widthOf = [&](int column) { // from 1
        auto it = widths.find(column);
        return columnWidthUnits(it != widths.end() ? it->second : c.sheet.defaultColumnWidth(),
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

void writeDimensionsOf(RecordWriter& w, const Content& c)
{
    if (c.cells.empty()) {
        writeDimensions(w, 0, 0, 0, 0);
        return;
    }
    int firstColumn = wb::MaxColumns, lastColumn = 0;
    for (const Cell& cell : c.cells) {
        firstColumn = std::min<int>(firstColumn, cell.column);
        lastColumn = std::max<int>(lastColumn, cell.column);
    }
    writeDimensions(w, c.cells.front().row, c.cells.back().row + 1, firstColumn, lastColumn + 1);
}

void writeCell(RecordWriter& w, const Content& c, const Cell& cell)
{
    switch (cell.kind) {
    case CellKind::Blank:
        writeBlank(w, cell.row, cell.column, cell.xf);
        break;
    case CellKind::Label:
        writeLabelSst(w, cell.row, cell.column, cell.xf, cell.value);
        break;
    case CellKind::Rk:
        writeRk(w, cell.row, cell.column, cell.xf, cell.value);
        break;
    case CellKind::Number:
        writeNumber(w, cell.row, cell.column, cell.xf, cell.number);
        break;
    case CellKind::Boolean:
        writeBoolErr(w, cell.row, cell.column, cell.xf, cell.value != 0);
        break;
    case CellKind::Formula: {
        const FormulaCell& f = c.formulas[cell.value];
        writeFormula(w, cell.row, cell.column, cell.xf, f.result, f.tokens);
        if (f.result.kind == FormulaResult::Kind::Text)
            writeString(w, f.text);
        break;
    }
    }
}

// The cells of one row, [begin, end) in c.cells; runs of formatted empty cells as MULBLANK.
void writeRowCells(RecordWriter& w, const Content& c, std::size_t begin, std::size_t end)
{
    std::vector<std::uint16_t> run;
    for (std::size_t i = begin; i < end;) {
        const Cell& cell = c.cells[i];
        std::size_t j = i + 1;
        if (cell.kind == CellKind::Blank) {
            while (j < end && c.cells[j].kind == CellKind::Blank &&
                   c.cells[j].column == c.cells[j - 1].column + 1)
                ++j;
        }
        if (j - i >= 2) {
            run.clear();
            for (std::size_t k = i; k < j; ++k)
                run.push_back(c.cells[k].xf);
            writeMulBlank(w, cell.row, cell.column, run.data(), int(run.size()));
        } else {
            writeCell(w, c, cell);
        }
        i = j;
    }
}

// ROW records in blocks of 32 rows, each block followed by the cells of its rows.
void writeRowsAndCells(RecordWriter& w, const Content& c)
{
    const int defaultTwips = rowHeightTwips(c.sheet.defaultRowHeight());
    const std::map<int, double>& heights = c.sheet.rowHeights();

    // Rows that need a ROW record: those with cells and those with their own height.
    struct RowSpan {
        int row;                // from 0
        std::size_t begin, end; // its cells in c.cells
    };
    std::vector<RowSpan> rows;
    auto heightIt = heights.begin();
    std::size_t i = 0;
    while (i < c.cells.size() || heightIt != heights.end()) {
        const int cellRow = i < c.cells.size() ? c.cells[i].row : wb::MaxRows;
        const int heightRow = heightIt != heights.end() ? heightIt->first - 1 : wb::MaxRows;
        if (heightIt != heights.end())
            checkCell(heightIt->first, 1);
        const int row = std::min(cellRow, heightRow);
        RowSpan span{row, i, i};
        while (span.end < c.cells.size() && c.cells[span.end].row == row)
            ++span.end;
        i = span.end;
        if (heightRow == row)
            ++heightIt;
        rows.push_back(span);
    }

    for (std::size_t b = 0; b < rows.size();) {
        std::size_t e = b;
        while (e < rows.size() && rows[e].row / 32 == rows[b].row / 32)
            ++e;
        for (std::size_t r = b; r < e; ++r) {
            const RowSpan& span = rows[r];
            auto h = heights.find(span.row + 1);
            const int twips = h != heights.end() ? rowHeightTwips(h->second) : defaultTwips;
            const int firstColumn = span.begin < span.end ? c.cells[span.begin].column : 0;
            const int columnEnd = span.begin < span.end ? c.cells[span.end - 1].column + 1 : 0;
            writeRow(w, span.row, firstColumn, columnEnd, twips, true);
        }
        for (std::size_t r = b; r < e; ++r)
            writeRowCells(w, c, rows[r].begin, rows[r].end);
        b = e;
    }
}

void writeSelectionOf(RecordWriter& w, const wb::SheetContent& sheet)
{
    const wb::CellRef active = sheet.activeCell();
    wb::CellRect sel = sheet.selection();
    checkCell(active.row, active.column);
    checkCell(sel.top, sel.left);
    checkCell(sel.bottom, sel.right);
    // The active cell lies in the selection; a selection that misses it would not open cleanly.
    if (!sel.contains(active.row, active.column))
        sel = {active.row, active.column, active.row, active.column};
    writeSelection(w, active.row - 1, active.column - 1,
                   {sel.top - 1, sel.bottom - 1, sel.left - 1, sel.right - 1});
}

void writeMergedAreas(RecordWriter& w, const Content& c)
{
    for (std::size_t i = 0; i < c.merged.size(); i += MaxMergedPerRecord) {
        const int n = int(std::min<std::size_t>(MaxMergedPerRecord, c.merged.size() - i));
        writeMergedCells(w, c.merged.data() + i, n);
    }
}

void writeWorksheet(RecordWriter& w, const Content& c)
{
    const wb::PageSetup& p = c.sheet.pageSetup();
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
    writeDefaultRowHeight(w, rowHeightTwips(c.sheet.defaultRowHeight()));
    writeWsBool(w);
    writeHeader(w, headerFooterText(p.leftHeader, p.centerHeader, p.rightHeader, "ヘッダー"));
    writeFooter(w, headerFooterText(p.leftFooter, p.centerFooter, p.rightFooter, "フッター"));
    writeHCenter(w, p.centerHorizontally);
    writeVCenter(w, p.centerVertically);
    writeLeftMargin(w, p.leftMargin / 72.0);
    writeRightMargin(w, p.rightMargin / 72.0);
    writeTopMargin(w, p.topMargin / 72.0);
    writeBottomMargin(w, p.bottomMargin / 72.0);
    writeSetup(w, p);
    writeColumns(w, c);
    writeDimensionsOf(w, c);
    writeRowsAndCells(w, c);
    writeWindow2(w);
    writeSelectionOf(w, c.sheet);
    writeMergedAreas(w, c);
    writeEof(w);
}

} // namespace

QByteArray workbookStream(const wb::SheetContent& sheet)
{
    checkSheetName(sheet.name());
    checkPageSetup(sheet.pageSetup());
    Content content(sheet);
    gatherCells(content);
    gatherMergedAreas(content);

    RecordWriter w;
    const qsizetype sheetOffset = writeGlobals(w, content);
    w.patchU32(sheetOffset, std::uint32_t(w.position()));
    writeWorksheet(w, content);
    return w.take();
}

} // namespace xls
