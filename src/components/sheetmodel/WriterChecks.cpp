// What every workbook writer checks of a sheet before it writes it.
#include "WriterChecks.h"

#include "SheetContent.h"

#include "QxError.h"

#include <algorithm>

namespace wb {

namespace {

bool writableSheetName(const QString& name)
{
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    return !name.isEmpty() && name.size() <= 31 && !name.startsWith(u'\'') &&
           !name.endsWith(u'\'') &&
           std::none_of(name.begin(), name.end(), [](QChar c) { return forbidden.contains(c); });
}

inline void checkCell(int row, int column)
{
    if (!fx::onSheet(row, column)) [[unlikely]]
        refuseOutsideTheSheet(row, column);
}

void checkRect(const CellRect& r)
{
    checkCell(r.top, r.left);
    checkCell(r.bottom, r.right);
}

inline void checkText(const QString& text, int row, int column)
{
    if (text.size() > MaxCellText) [[unlikely]] {
        throw qx::Error(QStringLiteral("セル %1 の文字列が %2 文字を超えているため保存できません。")
                            .arg(fx::cellName(row, column))
                            .arg(MaxCellText));
    }
}

void checkPageSetup(const PageSetup& p)
{
    if (!p.printArea.isEmpty() || !p.printTitleRows.isEmpty() || !p.printTitleColumns.isEmpty()) {
        throw qx::Error(QStringLiteral(
            "印刷範囲と印刷タイトルの設定は、このブックの保存形式では保存できません。"));
    }
    headerFooterText(p.leftHeader, p.centerHeader, p.rightHeader, QStringLiteral("ヘッダー"));
    headerFooterText(p.leftFooter, p.centerFooter, p.rightFooter, QStringLiteral("フッター"));
}

// The cells a row view shows: from its first formatted column or value to its last.
void checkRow(int row, const SheetContent::RowView& v)
{
    int formatted = int(v.formats.size());
    if (row > MaxRows || formatted > MaxColumns) [[unlikely]] {
        while (formatted > 0 && v.formats[std::size_t(formatted - 1)] == 0)
            --formatted;
        if (formatted > 0) {
            const auto first =
                std::find_if(v.formats.begin(), v.formats.end(), [](int id) { return id != 0; });
            checkCell(row, int(first - v.formats.begin()) + 1);
            checkCell(row, formatted);
        }
    }
    for (const auto& [column, value] : v.values) {
        checkCell(row, column);
        if (value.kind == CellValue::Kind::Text ||
            (value.kind == CellValue::Kind::Formula && value.result == CellValue::Kind::Text))
            checkText(value.text, row, column);
    }
}

} // namespace

void checkWritable(const SheetContent& sheet)
{
    if (!writableSheetName(sheet.name()))
        refuseSheetName(sheet.name());
    checkPageSetup(sheet.pageSetup());
    for (const auto& [column, width] : sheet.columnWidths())
        checkCell(1, column);
    for (const auto& [row, height] : sheet.rowHeights())
        checkCell(row, 1);
    for (const CellRect& r : sheet.mergedAreas())
        checkRect(r);
    const CellRef active = sheet.activeCell();
    checkCell(active.row, active.column);
    checkRect(sheet.selection());
    const int rows = sheet.rowViewCount();
    for (int row = 1; row <= rows; ++row)
        checkRow(row, sheet.rowView(row));
}

QString headerFooterText(const QString& left, const QString& centre, const QString& right,
                         const QString& what)
{
    QString text;
    if (!left.isEmpty())
        text += QStringLiteral("&L") + left;
    if (!centre.isEmpty())
        text += QStringLiteral("&C") + centre;
    if (!right.isEmpty())
        text += QStringLiteral("&R") + right;
    if (text.size() > 255) {
        throw qx::Error(
            QStringLiteral("%1の文字列が 255 文字を超えているため保存できません。").arg(what));
    }
    return text;
}

void refuseSheetName(const QString& name)
{
    throw qx::Error(
        QStringLiteral("シート名「%1」はブックに保存できません。シート名は 31 文字以内で、"
                       "記号 : \\ / ? * [ ] を含めることはできません。")
            .arg(name));
}

void refuseOutsideTheSheet(int row, int column)
{
    throw qx::Error(QStringLiteral("行 %1、列 %2 のセルはシートの範囲外のため保存できません。")
                        .arg(row)
                        .arg(column));
}

void refuseFormula(int row, int column, const QString& reason)
{
    throw qx::Error(QStringLiteral("セル %1 の数式を保存できません。%2")
                        .arg(fx::cellName(row, column), reason));
}

void refuseUnknownFormat(int formatId)
{
    throw qx::Error(QStringLiteral("セルの書式番号 %1 がシートの書式にありません。").arg(formatId));
}

} // namespace wb
