// The one sheet of a workbook: cells with values and interned formats, merged areas, column
// widths and row heights, the selection, the clipboard and the page setup.
#pragma once

#include "BulkMemory.h"
#include "FormatTable.h"
#include "MergeIndex.h"
#include "Range.h"
#include "RowValues.h"
#include "SheetContent.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace fx {
class Formula;
}

namespace wb {

class Application;
class FormatEditBatch;
class SheetPageBreaks;
class SheetPageSetup;

// Invariants:
//  1. A cell holds a format id (0 when nothing is stored for it) and at most one value; an
//     empty value is never stored.
//  2. The right edge of (r, c) equals the left edge of (r, c + 1), and the bottom edge of
//     (r, c) the top edge of (r + 1, c): an edge is one line shown by both cells.
//  3. Merged areas do not overlap (MergeIndex), and only the top-left cell of a merged area
//     holds a value.
//  4. Column widths and row heights equal to the sheet defaults are not stored apart.
//  5. A selection, when made, is widened to hold every merged area it meets whole; the active
//     cell is its top-left cell.
class Worksheet final : public SheetContent {
public:
    explicit Worksheet(QString name = QStringLiteral("Sheet1"));
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    // SheetContent
    QString name() const override { return m_name; }
    const wb::Font& standardFont() const override;
    double defaultColumnWidth() const override { return m_defaultColumnWidth; }
    double defaultRowHeight() const override { return m_defaultRowHeight; }
    const std::map<int, double>& columnWidths() const override { return m_columnWidths; }
    const std::map<int, double>& rowHeights() const override { return m_rowHeights; }
    int formatCount() const override { return m_formats.count(); }
    const CellFormat& format(int id) const override { return m_formats.at(id); }
    int rowViewCount() const override { return static_cast<int>(m_rows.size()); }
    RowView rowView(int row) const override;
    std::vector<CellRect> mergedAreas() const override { return m_merges.areas(); }
    const wb::PageSetup& pageSetup() const override { return m_pageSetup; }
    CellRect selection() const override { return m_selection; }
    CellRef activeCell() const override { return m_active; }

    // Object-model members of the sheet.
    wb::Range Cells(); // the whole sheet
    wb::Range Cells(int row, int column);
    wb::Range Range(const QString& a1);
    wb::Range Range(const QString& cell1, const QString& cell2);
    wb::Range Range(const wb::Range& cell1, const wb::Range& cell2); // the rectangle holding both
    // Pastes the clipboard onto the selection, which must have the copied size or be a single
    // cell (the top-left corner of the paste). Afterwards the pasted rectangle is selected.
    void Paste();
    SheetPageSetup PageSetup();
    SheetPageBreaks HPageBreaks(); // the manual horizontal page breaks

    // Reading the model, for tests, diagnosis and the drawing code.
    const CellValue& cellValue(int row, int column) const;
    int formatId(int row, int column) const;
    const CellFormat& cellFormat(int row, int column) const
    {
        return format(formatId(row, column));
    }
    std::optional<CellRect> mergeAreaAt(int row, int column) const;
    double columnWidth(int column) const;
    double rowHeight(int row) const;
    // The smallest rectangle holding every stored value, format and merged area (A1 when the
    // sheet is empty).
    CellRect usedRect() const;

    // Brings the cached values of the formula cells up to date, if a cell changed since the
    // last time. Reading a value through a range and saving the workbook do it themselves.
    void recalculate();

    // After the application quits every member that changes or reads through the object
    // model raises an error.
    bool isClosed() const { return m_closed; }
    void close() { m_closed = true; }

private:
    friend class wb::Range;
    friend class FormatEditBatch;
    friend class RangeBorder;
    friend class RangeFont;
    friend class RangeInterior;
    friend class SheetPageBreaks;
    friend class SheetPageSetup;

    enum class Side { Left, Top, Bottom, Right };

    using RowValues = wb::RowValues;

    // A row's storage comes from the sheet's memory (m_memory), as the row vector's allocator
    // passes it on.
    struct RowData {
        using allocator_type = std::pmr::polymorphic_allocator<>;
        explicit RowData(const allocator_type& a = {}) : formats(a), values(a) {}
        RowData(const RowData& other, const allocator_type& a)
            : formats(other.formats, a), values(other.values, a)
        {
        }
        RowData(RowData&& other, const allocator_type& a)
            : formats(std::move(other.formats), a), values(std::move(other.values), a)
        {
        }
        RowData(const RowData&) = default;
        RowData(RowData&&) = default;
        RowData& operator=(const RowData&) = default;
        RowData& operator=(RowData&&) = default;

        std::pmr::vector<int> formats; // by column - 1; columns past the end have format 0
        RowValues values;
    };

    struct Clip {
        int rows = 0;
        int columns = 0;
        int left = 1;                          // the column the copy began at
        std::vector<std::vector<int>> formats; // by row offset; may end early
        // By row offset: the values of the copied columns, at their own columns (none: null).
        std::vector<std::shared_ptr<const RowValues::Items>> values;
        std::vector<CellRect> merges; // offsets from the top-left, from 0
    };

    using FormatEditFn = std::function<void(CellFormat&)>;
    using BorderEditFn = std::function<void(Border&)>;

    // What an edit does, as a key: the same edit of the same format always gives the same
    // format, so its result id is remembered for the life of the sheet and a repeated edit
    // costs a lookup, not a copy, a hash and a comparison of the format.
    enum EditOp : int {
        OpHorizontal = 1,
        OpVertical,
        OpWrap,
        OpOrientation,
        OpIndent,
        OpShrink,
        OpFontName,
        OpFontSize,
        OpBold,
        OpItalic,
        OpStrikethrough,
        OpSuperscript,
        OpSubscript,
        OpOutline,
        OpShadow,
        OpUnderline,
        OpFontColor,
        OpFillColor,
        OpFillPattern,
        OpLineStyle, // border edits: the op is combined with the line edited
        OpLineWeight,
        OpLineColor,
        OpLineClear,
        OpLineSet,
        OpInputFormat,
    };
    struct EditKey {
        int op;
        qint64 value;
    };
    struct MemoKey {
        int op;
        qint64 value;
        bool operator==(const MemoKey&) const = default;
    };
    struct MemoHash {
        size_t operator()(const MemoKey& k) const noexcept
        {
            return std::hash<qint64>{}(k.value) * 31u ^ static_cast<size_t>(k.op);
        }
    };
    friend class FormatEditRun;

    void checkOpen() const;
    const RowData* rowData(int row) const;
    RowData& touchRow(int row);

    // Applies edit to the format of every cell of rect. Cells with nothing stored are touched
    // only when edit changes the default format; that is refused for the whole sheet.
    void editFormats(const CellRect& rect, EditKey key, const FormatEditFn& edit);
    // The same for a setting of a range (Range, RangeFont, RangeInterior): while a
    // FormatEditBatch is open on rect, the edit is kept, to be made with the others of the batch.
    void editRangeFormats(const CellRect& rect, EditKey key, FormatEditFn edit);
    // Makes the kept edits of the open batch, if any.
    void makePendingEdits()
    {
        if (!m_pending.empty())
            makeEditsInTurn();
    }
    void makeEditsInTurn();
    void editFormatsNow(const CellRect& rect, EditKey key, const FormatEditFn& edit);
    void editSide(const CellRect& rect, Side side, EditKey key, const BorderEditFn& edit);
    void editBorders(const CellRect& rect, int index, EditKey key, const BorderEditFn& edit);
    void setCellEdge(int row, int column, Side side, const Border& border);
    // A key value standing for a font name.
    qint64 fontNameKey(const QString& name);

    // Writes a value into every cell of rect (the top-left cell of a merged area it meets). A
    // formula value is read here unless the caller passes it read already.
    void writeValue(const CellRect& rect, const CellValue& value,
                    std::shared_ptr<const fx::Formula> formula = nullptr);
    // After typed input into rect: the cells that took the value (the top-left cells of merged
    // areas) take on the input's number format where their own is General, or, for a date or
    // time, where their own shows no date or time.
    void applyInputFormat(const CellRect& rect, const QString& numberFormat, bool isDateTime);
    void eraseValues(const CellRect& rect, bool keepTopLeft);

    // The formula cells: each cell that holds a formula, with the formula read, so that a
    // recalculation reads no text. Every change of a value marks the cached results stale.
    static std::shared_ptr<const fx::Formula> parseFormula(const QString& text);
    static double now(); // date serial and time of day, by the typed-input clock's date
    void forgetFormulas(const CellRect& rect, bool keepTopLeft);
    void noteFormula(const CellRef& at, std::shared_ptr<const fx::Formula> formula);
    void notePastedFormulas(const CellRect& dest);
    void merge(const CellRect& rect);
    void unmerge(const CellRect& rect);
    void clear(const CellRect& rect);
    void select(const CellRect& rect);
    void copy(const CellRect& rect);
    void setColumnWidth(const CellRect& rect, double width);
    void setRowHeight(const CellRect& rect, double height);

    QString m_name;
    SheetMemory m_memory; // before the rows, which live in it
    std::pmr::vector<RowData> m_rows{
        m_memory.resource()}; // by row - 1; rows past the end hold nothing
    FormatTable m_formats;
    std::unordered_map<MemoKey, std::vector<int>, MemoHash> m_editMemo; // edited ids by id
    struct MemoSlot {
        MemoKey key{0, 0};
        std::vector<int>* results = nullptr;
    };
    std::array<MemoSlot, 256> m_memoCache{}; // recent entries of m_editMemo
    std::vector<int>& editResults(EditKey key);
    struct PendingEdit {
        EditKey key;
        FormatEditFn edit;
    };
    std::vector<PendingEdit> m_pending; // kept by the open FormatEditBatch, in order
    CellRect m_batchRect;
    bool m_batchOpen = false;
    std::vector<int> m_batchIds; // makeEditsInTurn's: distinct ids and what they become
    std::vector<QString> m_fontNames;
    std::vector<QString> m_inputFormats; // number format codes of typed input, by edit key
    MergeIndex m_merges{m_memory.resource()};
    double m_defaultColumnWidth = 8.38;
    double m_defaultRowHeight = 13.5;
    std::map<int, double> m_columnWidths;
    std::map<int, double> m_rowHeights;
    wb::PageSetup m_pageSetup;
    CellRect m_selection;
    CellRef m_active;
    std::optional<Clip> m_clip;
    std::map<CellRef, std::shared_ptr<const fx::Formula>> m_formulas;
    bool m_formulasDirty = false;
    bool m_closed = false;
};

// While it lives, the format settings made on one range through Range, RangeFont and
// RangeInterior are kept and made together when it ends, in one pass over the range's cells
// instead of one pass each: the drawing code makes a dozen settings on each box it draws. The
// result is that of making them one by one, to the formats and the order in which they are
// given their ids. Any other edit of the sheet while it lives makes the kept settings first.
class FormatEditBatch {
public:
    explicit FormatEditBatch(const wb::Range& range);
    FormatEditBatch(const FormatEditBatch&) = delete;
    FormatEditBatch& operator=(const FormatEditBatch&) = delete;
    ~FormatEditBatch();
    // Makes the kept settings now, where a failure can be thrown.
    void finish();

private:
    Worksheet* m_sheet;
};

// Worksheet::PageSetup(): the print settings of the sheet, each stored with its value.
// Margins are in points; print titles and the print area are empty or A1 references.
class SheetPageSetup {
public:
    explicit SheetPageSetup(Worksheet& sheet) : m_sheet(&sheet) {}

    const wb::PageSetup& settings() const { return m_sheet->m_pageSetup; }

    void setPrintTitleRows(const QString& rows);       // "" or "$1:$4"
    void setPrintTitleColumns(const QString& columns); // "" or "$A:$B"
    void setPrintArea(const QString& area);            // "" or "$A$1:$DB$40"
    void setLeftHeader(const QString& text);
    void setCenterHeader(const QString& text);
    void setRightHeader(const QString& text);
    void setLeftFooter(const QString& text);
    void setCenterFooter(const QString& text);
    void setRightFooter(const QString& text);
    void setLeftMargin(double points);
    void setRightMargin(double points);
    void setTopMargin(double points);
    void setBottomMargin(double points);
    void setHeaderMargin(double points);
    void setFooterMargin(double points);
    void setPrintHeadings(bool on);
    void setPrintGridlines(bool on);
    void setPrintComments(int mode); // xlNone, 1 at the end of the sheet, 16 in place
    void setPrintQuality(int dotsPerInch);
    void setCenterHorizontally(bool on);
    void setCenterVertically(bool on);
    void setOrientation(int orientation); // 1 portrait, 2 landscape
    void setDraft(bool on);
    void setPaperSize(int paperSize);    // 9 is A4
    void setFirstPageNumber(int number); // xlAutomatic or a page number
    void setOrder(int order);            // 1 down, then over; 2 over, then down
    void setBlackAndWhite(bool on);
    void setZoom(int percent); // 10 to 400

private:
    wb::PageSetup& edit();
    Worksheet* m_sheet;
};

// Worksheet::HPageBreaks(): the manual horizontal page breaks, kept in the page setup as the rows
// after which a new page starts.
class SheetPageBreaks {
public:
    explicit SheetPageBreaks(Worksheet& sheet) : m_sheet(&sheet) {}

    // A break above the top row of before: that row starts a new page. A break already there is
    // kept once. Refused above row 1 and beyond MaxPageBreaks breaks.
    void Add(const wb::Range& before);
    int Count() const;

private:
    Worksheet* m_sheet;
};

} // namespace wb
