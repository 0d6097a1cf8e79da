// Saving a sheet as an .xlsx workbook through libxlsxwriter: the sheet's cells, formats, merged
// areas, sizes and page setup handed to the library, which writes the XML parts and the zip.
#include "XlsxWriter.h"

#include "XlsxCheck.h"
#include "XlsxFile.h"
#include "XlsxFormats.h"
#include "XlsxLibrary.h"

#include "Formula.h"
#include "LocalPath.h"
#include "QxError.h"
#include "SaveFile.h"
#include "SheetContent.h"
#include "SheetMetrics.h"
#include "SystemReasons.h"
#include "WriterChecks.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <utility>

namespace xlsx {

namespace {

// What a failed libxlsxwriter call means for the user.
QString libraryReason(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return savefile::systemReason(ENOMEM);
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("ファイルを作成できません。");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral(
            "作業用の一時ファイルを使えません。一時フォルダの空き容量を確認してください。");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("書き込みに失敗しました。ディスクの空き容量を確認してください。");
    default:
        return QStringLiteral("ブックを作成できませんでした（%1）。")
            .arg(QString::fromLatin1(lxw_strerror(error)));
    }
}

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR) [[unlikely]]
        throw qx::Error(libraryReason(error));
}

// A text as the file stores it. The file writes a character that XML cannot hold as "_xHHHH_"
// (carriage returns too, which XML readers turn into line feeds), and a reader turns every such
// sequence back into its character; so an "_xHHHH_" typed into a cell has its underscore written
// as "_x005F_" and reads back as typed. Its length checkWritable has checked.
QByteArray fileText(const QString& text)
{
    auto special = [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\n') || u == u'_' || u == 0xFFFE || u == 0xFFFF;
    };
    if (std::none_of(text.begin(), text.end(), special))
        return text.toUtf8();
    auto isHex = [](QChar c) { return std::isxdigit(static_cast<unsigned char>(c.toLatin1())); };
    QString escaped;
    escaped.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!special(c)) {
            escaped += c;
        } else if (c != u'_') {
            escaped += QStringLiteral("_x%1_").arg(
                QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        } else if (i + 6 < text.size() && text[i + 1] == u'x' &&
                   std::all_of(text.begin() + i + 2, text.begin() + i + 6, isHex) &&
                   text[i + 6] == u'_') {
            escaped += QStringLiteral("_x005F_");
        } else {
            escaped += c;
        }
    }
    return escaped.toUtf8();
}

// A number as the file can hold it: no infinity, no NaN.
double fileNumber(double number, int row, int column)
{
    if (!std::isfinite(number)) [[unlikely]] {
        throw qx::Error(QStringLiteral("セル %1 の数値はブックに保存できません。")
                            .arg(fx::cellName(row, column)));
    }
    return number;
}

class SheetWriter {
public:
    SheetWriter(lxw_workbook* workbook, lxw_worksheet* worksheet, const wb::SheetContent& sheet)
        : m_worksheet(worksheet), m_sheet(sheet), m_formats(workbook, sheet)
    {
    }

    void write()
    {
        writeColumns();
        worksheet_set_default_row(m_worksheet, points(m_sheet.defaultRowHeight()), LXW_FALSE);
        writeMergedAreas();
        writeCells();
        writePrintArea();
        writePageSetup();
        writeSelection();
    }

    // The cells handed to the library, each of which the file must hold.
    qint64 cellsWritten() const { return m_cells; }

private:
    void writeColumns()
    {
        const int mdw = wb::maximumDigitWidth(m_sheet.standardFont());
        const std::map<int, double>& widths = m_sheet.columnWidths();
        auto pixelsOf = [&](int column) { // from 1; past the sheet's columns, the default
            auto it = widths.find(column);
            return wb::xlsxColumnPixels(
                it != widths.end() ? it->second : m_sheet.defaultColumnWidth(), mdw);
        };
        // Runs of equal width share one column entry. The file's grid is wider than the sheet's:
        // its further columns get the sheet's default width, so the whole grid is alike.
        const int defaultPixels = wb::xlsxColumnPixels(m_sheet.defaultColumnWidth(), mdw);
        int first = 1;
        int pixels = pixelsOf(1);
        for (int column = 2; column <= wb::MaxColumns; ++column) {
            const int next = pixelsOf(column);
            if (next != pixels) {
                setColumns(first, column - 1, pixels);
                first = column;
                pixels = next;
            }
        }
        if (pixels == defaultPixels) {
            setColumns(first, LXW_COL_MAX, pixels);
        } else {
            setColumns(first, wb::MaxColumns, pixels);
            setColumns(wb::MaxColumns + 1, LXW_COL_MAX, defaultPixels);
        }
    }

    void setColumns(int first, int last, int pixels)
    {
        lxw_row_col_options hidden = {1, 0, 0};
        check(worksheet_set_column_pixels_opt(m_worksheet, lxw_col_t(first - 1),
                                              lxw_col_t(last - 1), std::uint32_t(pixels), nullptr,
                                              pixels == 0 ? &hidden : nullptr));
    }

    void writeMergedAreas()
    {
        for (const wb::CellRect& r : m_sheet.mergedAreas()) {
            if (r.rows() == 1 && r.columns() == 1)
                continue; // a single cell merged with itself is no merged area
            // No text and no format: the library records the area and writes no cells.
            check(worksheet_merge_range(m_worksheet, lxw_row_t(r.top - 1), lxw_col_t(r.left - 1),
                                        lxw_row_t(r.bottom - 1), lxw_col_t(r.right - 1), "",
                                        nullptr));
        }
    }

    // Row heights in the .xls's steps of a twentieth of a point.
    static double points(double height) { return wb::rowHeightTwips(height) / 20.0; }

    // The library writes each row out as soon as a later one begins (its constant-memory mode):
    // rows, their heights and their cells go to it in row order, then column order.
    void writeCells()
    {
        const std::map<int, double>& heights = m_sheet.rowHeights();
        auto height = heights.begin();
        auto heightsUpTo = [&](int row) {
            for (; height != heights.end() && height->first <= row; ++height) {
                check(worksheet_set_row(m_worksheet, lxw_row_t(height->first - 1),
                                        points(height->second), nullptr));
            }
        };
        const int rows = m_sheet.rowViewCount();
        for (int row = 1; row <= rows; ++row) {
            heightsUpTo(row);
            writeRow(row, m_sheet.rowView(row));
        }
        heightsUpTo(wb::MaxRows);
    }

    // Empty formatted cells up to each value, then the value.
    void writeRow(int row, const wb::SheetContent::RowView& v)
    {
        const int formatted = int(v.formats.size());
        auto value = v.values.begin();
        int column = 1;
        for (;;) {
            const bool atValue = value != v.values.end();
            const int stop = atValue ? value->first : formatted + 1;
            if (atValue && stop < column) [[unlikely]] {
                // The library needs the cells in row order, then column order.
                throw qx::Error(
                    QStringLiteral("シートのセルが行と列の順に並んでいません（セル %1）。")
                        .arg(fx::cellName(row, stop)));
            }
            for (const int end = std::min(stop, formatted + 1); column < end; ++column) {
                const int id = v.formats[std::size_t(column - 1)];
                if (id != 0 && m_formats.showsWhenEmpty(id))
                    writeBlank(row, column, id);
            }
            if (value == v.values.end())
                return;
            column = value->first;
            writeCell(row, column, value->second,
                      column <= formatted ? v.formats[std::size_t(column - 1)] : 0);
            ++value;
            ++column;
        }
    }

    void writeBlank(int row, int column, int formatId)
    {
        const auto r = lxw_row_t(row - 1);
        const auto c = lxw_col_t(column - 1);
        put(r, c, worksheet_write_blank(m_worksheet, r, c, m_formats.format(formatId)));
    }

    void put(lxw_row_t row, lxw_col_t column, lxw_error written)
    {
        check(written);
        ++m_cells;
        m_lastRow = row; // rows come in order
        m_lastColumn = std::max(m_lastColumn, column);
    }

    // Printing stops at the used range, A1 to the last row and column with a cell: a text
    // overflowing past the last column prints no page of its own.
    void writePrintArea()
    {
        if (m_cells > 0)
            check(worksheet_print_area(m_worksheet, 0, 0, m_lastRow, m_lastColumn));
    }

    void writeCell(int row, int column, const wb::CellValue& value, int formatId)
    {
        using Kind = wb::CellValue::Kind;
        const auto r = lxw_row_t(row - 1);
        const auto c = lxw_col_t(column - 1);
        switch (value.kind) {
        case Kind::Empty:
            if (formatId != 0 && m_formats.showsWhenEmpty(formatId))
                writeBlank(row, column, formatId);
            return;
        case Kind::Text:
            // An empty text shows as an empty cell; it is kept as one, with its format.
            if (value.text.isEmpty()) {
                if (formatId != 0 && m_formats.showsWhenEmpty(formatId))
                    writeBlank(row, column, formatId);
                return;
            }
            put(r, c,
                worksheet_write_string(m_worksheet, r, c, fileText(value.text).constData(),
                                       m_formats.format(formatId)));
            return;
        case Kind::Number:
            put(r, c,
                worksheet_write_number(m_worksheet, r, c, fileNumber(value.number, row, column),
                                       m_formats.format(formatId)));
            return;
        case Kind::Boolean:
            put(r, c,
                worksheet_write_boolean(m_worksheet, r, c, value.number != 0.0 ? 1 : 0,
                                        m_formats.format(formatId)));
            return;
        case Kind::Error: {
            const QByteArray error = fx::errorText(value.error).toLatin1();
            put(r, c,
                worksheet_write_formula_str(m_worksheet, r, c, error.constData(),
                                            m_formats.format(formatId), error.constData()));
            return;
        }
        case Kind::Formula:
            writeFormula(row, column, value, formatId);
            return;
        }
    }

    void writeFormula(int row, int column, const wb::CellValue& value, int formatId)
    {
        using Kind = wb::CellValue::Kind;
        QByteArray a1;
        try {
            a1 = fx::Formula::parse(value.formula).toA1(row, column).toUtf8();
        } catch (const qx::Error& e) {
            wb::refuseFormula(row, column, e.description());
        }
        const auto r = lxw_row_t(row - 1);
        const auto c = lxw_col_t(column - 1);
        lxw_format* f = m_formats.format(formatId);
        QByteArray result;
        switch (value.result) {
        case Kind::Text:
            result = fileText(value.text);
            break;
        case Kind::Boolean:
            result = value.number != 0.0 ? "TRUE" : "FALSE";
            break;
        case Kind::Error:
            result = fx::errorText(value.error).toLatin1();
            break;
        default:
            put(r, c,
                worksheet_write_formula_num(m_worksheet, r, c, a1.constData(), f,
                                            fileNumber(value.number, row, column)));
            return;
        }
        put(r, c,
            worksheet_write_formula_str(m_worksheet, r, c, a1.constData(), f, result.constData()));
    }

    void writePageSetup()
    {
        const wb::PageSetup& p = m_sheet.pageSetup();
        if (p.paperSize < 0 || p.paperSize > 255) {
            throw qx::Error(
                QStringLiteral("用紙サイズ %1 はブックに保存できません。").arg(p.paperSize));
        }
        worksheet_set_paper(m_worksheet, std::uint8_t(p.paperSize));
        if (p.orientation == 2)
            worksheet_set_landscape(m_worksheet);
        else
            worksheet_set_portrait(m_worksheet);
        worksheet_set_margins(m_worksheet, p.leftMargin / 72.0, p.rightMargin / 72.0,
                              p.topMargin / 72.0, p.bottomMargin / 72.0);
        lxw_header_footer_options header = {p.headerMargin / 72.0, nullptr, nullptr, nullptr};
        lxw_header_footer_options footer = {p.footerMargin / 72.0, nullptr, nullptr, nullptr};
        const QByteArray headerText =
            wb::headerFooterText(p.leftHeader, p.centerHeader, p.rightHeader,
                                 QStringLiteral("ヘッダー"))
                .toUtf8();
        const QByteArray footerText =
            wb::headerFooterText(p.leftFooter, p.centerFooter, p.rightFooter,
                                 QStringLiteral("フッター"))
                .toUtf8();
        check(worksheet_set_header_opt(m_worksheet, headerText.constData(), &header));
        check(worksheet_set_footer_opt(m_worksheet, footerText.constData(), &footer));
        if (p.centerHorizontally)
            worksheet_center_horizontally(m_worksheet);
        if (p.centerVertically)
            worksheet_center_vertically(m_worksheet);
        if (p.zoom < 10 || p.zoom > 400) {
            throw qx::Error(
                QStringLiteral("印刷の倍率 %1% はブックに保存できません。").arg(p.zoom));
        }
        worksheet_set_print_scale(m_worksheet, std::uint16_t(p.zoom));
        writePageBreaks(p.horizontalPageBreaks);
        if (p.order == 2)
            worksheet_print_across(m_worksheet);
        if (p.firstPageNumber != wb::xlAutomatic) {
            if (p.firstPageNumber < 0 || p.firstPageNumber > 65535) {
                throw qx::Error(QStringLiteral("先頭ページ番号 %1 はブックに保存できません。")
                                    .arg(p.firstPageNumber));
            }
            worksheet_set_start_page(m_worksheet, std::uint16_t(p.firstPageNumber));
        }
        // Gridlines show on the screen, as in a new sheet, and print only when asked for.
        worksheet_gridlines(m_worksheet,
                            p.printGridlines ? LXW_SHOW_ALL_GRIDLINES : LXW_SHOW_SCREEN_GRIDLINES);
        if (p.printHeadings)
            worksheet_print_row_col_headers(m_worksheet);
    }

    void writePageBreaks(const std::vector<int>& breaks)
    {
        if (breaks.empty())
            return;
        if (breaks.size() > LXW_BREAKS_MAX) {
            throw qx::Error(
                QStringLiteral("改ページが %1 か所を超えるため、ブックを保存できません。")
                    .arg(LXW_BREAKS_MAX));
        }
        // The library's list ends with 0; the file numbers a break by the last row of its page.
        std::vector<lxw_row_t> rows;
        rows.reserve(breaks.size() + 1);
        for (int row : breaks) {
            if (!fx::onSheet(row, 1))
                wb::refuseOutsideTheSheet(row, 1);
            rows.push_back(lxw_row_t(row));
        }
        rows.push_back(0);
        check(worksheet_set_h_pagebreaks(m_worksheet, rows.data()));
    }

    void writeSelection()
    {
        const wb::CellRef active = m_sheet.activeCell();
        wb::CellRect sel = m_sheet.selection();
        // The library makes the first corner given the active cell; an active cell that is no
        // corner of the selection (or lies outside it) stands alone.
        const bool top = active.row == sel.top, bottom = active.row == sel.bottom;
        const bool left = active.column == sel.left, right = active.column == sel.right;
        if (!(top || bottom) || !(left || right))
            sel = {active.row, active.column, active.row, active.column};
        const int otherRow = active.row == sel.top ? sel.bottom : sel.top;
        const int otherColumn = active.column == sel.left ? sel.right : sel.left;
        worksheet_set_selection(m_worksheet, lxw_row_t(active.row - 1),
                                lxw_col_t(active.column - 1), lxw_row_t(otherRow - 1),
                                lxw_col_t(otherColumn - 1));
    }

    lxw_worksheet* m_worksheet;
    const wb::SheetContent& m_sheet;
    XlsxFormats m_formats;
    qint64 m_cells = 0;
    lxw_row_t m_lastRow = 0;
    lxw_col_t m_lastColumn = 0;
};

} // namespace

XlsxFile::XlsxFile(const QByteArray& path, const QByteArray& workFolder)
    : m_path(path), m_workFolder(workFolder)
{
    // Constant-memory mode: rows are written out as they are finished, texts inline.
    lxw_workbook_options options = {LXW_TRUE, m_workFolder.data(), LXW_FALSE};
    takeWorkFileError(); // from an earlier workbook, if any
    m_workbook = workbook_new_opt(path.constData(), &options);
    if (!m_workbook)
        throw qx::Error(libraryReason(LXW_ERROR_MEMORY_MALLOC_FAILED));
}

XlsxFile::~XlsxFile()
{
    if (m_workbook)
        lxw_workbook_free(m_workbook);
}

void XlsxFile::fill(const wb::SheetContent& sheet)
{
    wb::checkWritable(sheet);
    // The library's own rule for the name, should it refuse one that checkWritable lets pass.
    const QByteArray name = sheet.name().toUtf8();
    if (workbook_validate_sheet_name(m_workbook, name.constData()) != LXW_NO_ERROR)
        wb::refuseSheetName(sheet.name());
    lxw_worksheet* worksheet = workbook_add_worksheet(m_workbook, name.constData());
    if (!worksheet)
        throw qx::Error(libraryReason(LXW_ERROR_MEMORY_MALLOC_FAILED));
    SheetWriter writer(m_workbook, worksheet, sheet);
    writer.write();
    m_cells = writer.cellsWritten();
}

void XlsxFile::close()
{
    // workbook_close writes the file and frees the workbook, whatever it returns.
    lxw_workbook* workbook = std::exchange(m_workbook, nullptr);
    lxw_error closed;
    int error;
    {
        const LibraryMessagesHeld quiet; // the reason is ours to give
        errno = 0;
        closed = workbook_close(workbook);
        error = errno;
    }
    // A working file that could not be written is the reason, whatever the library made of it.
    if (const int lost = takeWorkFileError())
        throw qx::Error(savefile::systemReason(lost));
    if (closed != LXW_NO_ERROR)
        throw qx::Error(error != 0 ? savefile::systemReason(error) : libraryReason(closed));
    const QString missing = checkWrittenFile(m_path, m_cells);
    if (!missing.isEmpty())
        throw qx::Error(missing);
}

void writeWorkbook(const wb::SheetContent& sheet, const QString& path)
{
    // The library writes to a path: an unnamed file in the target's folder where one can be
    // made (its /proc path), which the atomic save names and renames over the target once the
    // library has written it whole.
    savefile::SaveFile target(path);
    const QByteArray temporary = savefile::encodePath(target.temporaryPath());
    try {
        XlsxFile file(temporary, savefile::encodePath(target.folder()));
        file.fill(sheet);
        file.close();
    } catch (const savefile::SaveError&) {
        throw;
    } catch (const qx::Error& e) {
        throw savefile::SaveError(path, e.description());
    }
    target.commit();
}

} // namespace xlsx
