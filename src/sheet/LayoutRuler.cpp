// QX_WriteNo: the label areas, byte rulers and row boxes of every page. The first line block is
// drawn cell by cell; the rest of the line, the other two line blocks and every further page are
// copies of it, pasted through the application's clipboard.
#include "LayoutGenerator.h"

#include "Worksheet.h"

using namespace geo;

namespace {

constexpr int RulerGroups = BytesPerLine / 10;
constexpr int LineBlockRows = SizeRow + 1; // the ten rows of a line block
constexpr int PageLastColumn = LastByteColumn;

// Selects the rectangle from (top, left) to (bottom, right).
void select(wb::Application& app, int top, int left, int bottom, int right)
{
    app.Range(app.Cells(top, left), app.Cells(bottom, right)).Select();
}

} // namespace

void LayoutGenerator::shrinkToFit(int top, int left, int bottom, int right)
{
    wb::Application& app = application();
    app.Range(app.Cells(top, left), app.Cells(bottom, right)).setShrinkToFit(true);
}

void LayoutGenerator::QX_WriteNo()
{
    const int T = FirstLineRow;
    const int nameTop = T + GroupBandRow;

    // The first line block: label area, row boxes and the first ruler group.
    Exl_MakeBoxC(Row(T + RulerGroupRow), Column(LabelFirstColumn), Row(T + RulerNumberRow),
                 Column(LabelLastColumn));
    Exl_MakeBoxC(Row(nameTop), Column(LabelFirstColumn), Row(T + NameLastRow),
                 Column(LabelLastColumn));
    Exl_WriteDataC(Column(LabelFirstColumn), Row(nameTop), QStringLiteral("項目"));
    Exl_MakeBoxC(Row(T + TypeRow), Column(LabelFirstColumn), Row(T + TypeRow),
                 Column(LabelLastColumn));
    Exl_WriteDataC(Column(LabelFirstColumn), Row(T + TypeRow), QStringLiteral("タイプ"));
    Exl_MakeBoxC(Row(T + SizeRow), Column(LabelFirstColumn), Row(T + SizeRow),
                 Column(LabelLastColumn));
    Exl_WriteDataC(Column(LabelFirstColumn), Row(T + SizeRow), QStringLiteral("サイズ"));
    Exl_MakeBoxC(Row(nameTop), Column(FirstByteColumn), Row(T + NameLastRow),
                 Column(LastByteColumn));
    Exl_MakeBoxC(Row(T + TypeRow), Column(FirstByteColumn), Row(T + TypeRow),
                 Column(LastByteColumn));
    Exl_MakeBoxC(Row(T + SizeRow), Column(FirstByteColumn), Row(T + SizeRow),
                 Column(LastByteColumn));
    const int groupLast = FirstByteColumn + 9;
    Exl_MakeBoxC(Row(T + RulerGroupRow), Column(FirstByteColumn), Row(T + RulerGroupRow),
                 Column(groupLast));
    Exl_MakeBoxC(Row(T + RulerNumberRow), Column(FirstByteColumn), Row(T + RulerNumberRow),
                 Column(groupLast));
    Exl_CellCenter(Row(T + RulerGroupRow), Column(FirstByteColumn), Row(T + RulerGroupRow),
                   Column(groupLast));
    // The group digits are text, the unit numbers numbers.
    Exl_WriteDataC(Column(FirstByteColumn), Row(T + RulerGroupRow), QStringLiteral("'0"));
    for (int p = 1; p <= 10; ++p)
        Exl_WriteDataC(Column(p + FirstByteColumn - 1), Row(T + RulerNumberRow),
                       static_cast<double>(p));
    // One column is narrower than "10" and, in LibreOffice, than any digit in the 8-point font.
    shrinkToFit(T + RulerNumberRow, FirstByteColumn, T + RulerNumberRow, groupLast);

    {
        // The ruler group across the line, each copy numbered with its digit.
        wb::Application& app = application();
        for (int g = 1; g < RulerGroups; ++g) {
            select(app, T, FirstByteColumn, T + RulerNumberRow, groupLast);
            app.Selection().Copy();
            const int left = 10 * g + FirstByteColumn;
            select(app, T, left, T + RulerNumberRow, left + 9);
            app.ActiveSheet().Paste();
            Exl_WriteDataC(Column(left), Row(T + RulerGroupRow),
                           QStringLiteral("'") + QString::number(g));
        }
    }
    {
        // The line block down the page, from one copy.
        wb::Application& app = application();
        select(app, T, LabelFirstColumn, T + LineBlockRows - 1, LastByteColumn);
        app.Selection().Copy();
        for (int line = 1; line < LinesPerPage; ++line) {
            const int top = lineTopRow(0, line);
            select(app, top, LabelFirstColumn, top + LineBlockRows - 1, LastByteColumn);
            app.ActiveSheet().Paste();
        }
    }
    {
        // The whole first page, header block included, once for every further page. Each further
        // page starts on a sheet of paper of its own: a manual break above its first row.
        wb::Application& app = application();
        const int pages = m_geometry.pageCount();
        select(app, 1, 1, RowsPerPage, PageLastColumn);
        app.Selection().Copy();
        for (int k = 1; k < pages; ++k) {
            select(app, RowsPerPage * k + 1, 1, RowsPerPage * k + RowsPerPage, PageLastColumn);
            app.ActiveSheet().Paste();
            app.ActiveSheet().HPageBreaks().Add(app.Cells(RowsPerPage * k + 1, 1));
        }
    }
}
