// The one sheet of a workbook: cells with values and interned formats, merged areas, column
// widths and row heights, the selection, the clipboard and the page setup.
#pragma once

#include "FormatTable.h"
#include "MergeIndex.h"
#include "Range.h"
#include "SheetContent.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace wb {

class Application;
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
    void forEachCell(const CellVisitor& visit) const override;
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
    // A plain-text picture of a rectangle: values, merged areas, fills and lines.
    QString dump(const CellRect& rect) const;
    QString dump(const QString& a1) const;

    // After the application quits every member that changes or reads through the object
    // model raises an error.
    bool isClosed() const { return m_closed; }
    void close() { m_closed = true; }

private:
    friend class wb::Range;
    friend class RangeBorder;
    friend class RangeFont;
    friend class RangeInterior;
    friend class SheetPageSetup;

    enum class Side { Left, Top, Bottom, Right };

    struct RowData {
        std::vector<int> formats;        // by column - 1; columns past the end have format 0
        std::map<int, CellValue> values; // by column
    };

    struct Clip {
        int rows = 0;
        int columns = 0;
        std::vector<std::vector<int>> formats;             // by row offset; may end early
        std::vector<std::pair<CellRef, CellValue>> values; // offsets from the top-left, from 0
        std::vector<CellRect> merges;                      // offsets from the top-left, from 0
    };

    using FormatEditFn = std::function<void(CellFormat&)>;
    using BorderEditFn = std::function<void(Border&)>;

    void checkOpen() const;
    const RowData* rowData(int row) const;
    RowData& touchRow(int row);

    // Applies edit to the format of every cell of rect. Cells with nothing stored are touched
    // only when edit changes the default format; that is refused for the whole sheet.
    void editFormats(const CellRect& rect, const FormatEditFn& edit);
    void editSide(const CellRect& rect, Side side, const BorderEditFn& edit);
    void editBorders(const CellRect& rect, int index, const BorderEditFn& edit);
    void setCellEdge(int row, int column, Side side, const Border& border);

    void writeValue(const CellRect& rect, const CellValue& value);
    void eraseValues(const CellRect& rect, bool keepTopLeft);
    void merge(const CellRect& rect);
    void unmerge(const CellRect& rect);
    void clear(const CellRect& rect);
    void select(const CellRect& rect);
    void copy(const CellRect& rect);
    void setColumnWidth(const CellRect& rect, double width);
    void setRowHeight(const CellRect& rect, double height);

    QString m_name;
    std::vector<RowData> m_rows; // by row - 1; rows past the end hold nothing
    FormatTable m_formats;
    MergeIndex m_merges;
    double m_defaultColumnWidth = 8.38;
    double m_defaultRowHeight = 13.5;
    std::map<int, double> m_columnWidths;
    std::map<int, double> m_rowHeights;
    wb::PageSetup m_pageSetup;
    CellRect m_selection;
    CellRef m_active;
    std::optional<Clip> m_clip;
    bool m_closed = false;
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

} // namespace wb
