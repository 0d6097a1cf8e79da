// Sheets drawn through the engine and the eight sheet-drawing primitives.
#include "PrimitiveSheets.h"

#include "Application.h"
#include "LayoutGenerator.h"
#include "Worksheet.h"

namespace xls::test {

void prepareLayoutSheet(LayoutSheet& layout)
{
    wb::Application& app = layout.Exl_Book->Application();
    app.Cells().Select();
    app.Selection().setColumnWidth(0.8);
    app.Selection().setRowHeight(13.5);
    app.Selection().Clear();

    LayoutGenerator::setLayoutPageSetup(app);
}

namespace {

using Row = LayoutSheet::Row;
using Column = LayoutSheet::Column;

// The label area and the boxes of one line block from top row t, with `groups` ruler groups.
void drawLineBlock(LayoutSheet& layout, int t, int lastColumn, int groups)
{
    layout.Exl_MakeBoxC(Row(t), Column(2), Row(t + 1), Column(6));
    layout.Exl_MakeBoxC(Row(t + 2), Column(2), Row(t + 7), Column(6));
    layout.Exl_WriteDataC(Column(2), Row(t + 2), QStringLiteral("項目"));
    layout.Exl_MakeBoxC(Row(t + 8), Column(2), Row(t + 8), Column(6));
    layout.Exl_WriteDataC(Column(2), Row(t + 8), QStringLiteral("タイプ"));
    layout.Exl_MakeBoxC(Row(t + 9), Column(2), Row(t + 9), Column(6));
    layout.Exl_WriteDataC(Column(2), Row(t + 9), QStringLiteral("サイズ"));
    layout.Exl_MakeBoxC(Row(t + 2), Column(7), Row(t + 7), Column(lastColumn));
    layout.Exl_MakeBoxC(Row(t + 8), Column(7), Row(t + 8), Column(lastColumn));
    layout.Exl_MakeBoxC(Row(t + 9), Column(7), Row(t + 9), Column(lastColumn));
    for (int g = 0; g < groups; ++g) {
        const int left = 10 * g + 7;
        layout.Exl_MakeBoxC(Row(t), Column(left), Row(t), Column(left + 9));
        layout.Exl_MakeBoxC(Row(t + 1), Column(left), Row(t + 1), Column(left + 9));
        layout.Exl_CellCenter(Row(t), Column(left), Row(t), Column(left + 9));
        layout.Exl_WriteDataC(Column(left), Row(t), QStringLiteral("'") + QString::number(g));
        for (int p = 1; p <= 10; ++p)
            layout.Exl_WriteDataC(Column(left + p - 1), Row(t + 1), p);
    }
}

// A field on one line from column cb to ce of the line block at top row t.
void drawField(LayoutSheet& layout, int t, int cb, int ce, const QString& name, const QString& type,
               const QString& size, bool key)
{
    layout.Exl_MakeLineC(Column(ce), Row(t + 2), Column(ce), Row(t + 9));
    layout.Exl_MakeRect(Column(cb), Row(t + 3), Column(ce), Row(t + 7));
    layout.Exl_WriteDataC(Column(ce), Row(t + 7), name);
    if (key)
        layout.Exl_PaintColor(Row(t + 7), Column(ce), Row(t + 9), Column(ce));
    layout.Exl_CellCenter(Row(t + 8), Column(cb), Row(t + 8), Column(ce));
    layout.Exl_WriteDataC(Column(ce), Row(t + 8), type);
    layout.Exl_CellCenter(Row(t + 9), Column(cb), Row(t + 9), Column(ce));
    layout.Exl_WriteDataC(Column(ce), Row(t + 9), size);
}

} // namespace

void drawSmallLayout(LayoutSheet& layout)
{
    prepareLayoutSheet(layout);

    layout.Exl_Makebox(QStringLiteral("B2:Q2"));
    layout.Exl_WriteData(QStringLiteral("B2"), QString(), QStringLiteral("ファイル名"));
    layout.Exl_Makebox(QStringLiteral("B3:Q3"));
    layout.Exl_WriteData(QStringLiteral("B3"), QStringLiteral("B3:Q3"),
                         QStringLiteral("受注レコード"));
    layout.Exl_Makebox(QStringLiteral("R2:AF2"));
    layout.Exl_WriteData(QStringLiteral("R2"), QString(), QStringLiteral("ファイルID"));
    layout.Exl_Makebox(QStringLiteral("R3:AF3"));
    layout.Exl_WriteData(QStringLiteral("R3"), QStringLiteral("R3:AF3"), QStringLiteral("JUCHU"));

    drawLineBlock(layout, 5, 36, 3);
    drawField(layout, 5, 7, 16, QStringLiteral("受注番号"), QStringLiteral("X"),
              QStringLiteral("10"), true);
    drawField(layout, 5, 17, 21, QStringLiteral("数量"), QStringLiteral("9"), QStringLiteral("5"),
              false);
    // the group band over both fields (bytes 1 to 15)
    layout.Exl_MakeLineC(Column(7), Row(7), Column(21), Row(7));
    layout.Exl_CellCenter(Row(7), Column(7), Row(7), Column(21));
    layout.Exl_WriteDataC(Column(7), Row(7), QStringLiteral("明細"));
}

void drawFirstPage(LayoutSheet& layout)
{
    wb::Application& app = layout.Exl_Book->Application();
    static const char* const header[7][2] = {{"B2:Q2", "B3:Q3"},     {"R2:AF2", "R3:AF3"},
                                             {"AG2:AP2", "AG3:AP3"}, {"AQ2:BF2", "AQ3:BF3"},
                                             {"BG2:BT2", "BG3:BT3"}, {"BU2:CH2", "BU3:CH3"},
                                             {"CI2:CR2", "CI3:CR3"}};
    for (const auto& pair : header) {
        const QString caption = QString::fromLatin1(pair[0]);
        const QString value = QString::fromLatin1(pair[1]);
        layout.Exl_Makebox(caption);
        layout.Exl_WriteData(caption.section(u':', 0, 0), QString(), QStringLiteral("見出し"));
        layout.Exl_Makebox(value);
        layout.Exl_WriteData(value.section(u':', 0, 0), value, QStringLiteral("値"));
    }
    drawLineBlock(layout, 5, 106, 1);
    for (int g = 1; g <= 9; ++g) {
        app.Range(app.Cells(5, 7), app.Cells(6, 16)).Select();
        app.Selection().Copy();
        app.Range(app.Cells(5, 10 * g + 7), app.Cells(6, 10 * g + 16)).Select();
        app.ActiveSheet().Paste();
        layout.Exl_WriteDataC(Column(10 * g + 7), Row(5), QStringLiteral("'") + QString::number(g));
    }
    app.Range(app.Cells(5, 2), app.Cells(14, 106)).Select();
    app.Selection().Copy();
    for (int top : {17, 29}) {
        app.Range(app.Cells(top, 2), app.Cells(top + 9, 106)).Select();
        app.ActiveSheet().Paste();
    }
}

void pastePages(LayoutSheet& layout, int pastes)
{
    wb::Application& app = layout.Exl_Book->Application();
    app.Range(app.Cells(1, 1), app.Cells(40, 106)).Select();
    app.Selection().Copy();
    for (int k = 1; k <= pastes; ++k) {
        app.Range(app.Cells(40 * k + 1, 1), app.Cells(40 * k + 40, 106)).Select();
        app.ActiveSheet().Paste();
    }
}

void drawFields(LayoutSheet& layout, int fields)
{
    for (int i = 0; i < fields; ++i) {
        const int b = 10 * i + 1;
        const int t = 40 * ((b - 1) / 300) + 12 * (((b - 1) % 300) / 100) + 5;
        const int cb = (b - 1) % 100 + 7;
        drawField(layout, t, cb, cb + 9, QStringLiteral("項目名"), QStringLiteral("X"),
                  QStringLiteral("10"), i % 4 == 0);
    }
}

void drawLargestLayout(LayoutSheet& layout, int pages, int fields)
{
    prepareLayoutSheet(layout);
    drawFirstPage(layout);
    pastePages(layout, pages - 1);
    drawFields(layout, fields);
}

void drawTypedInput(LayoutSheet& layout)
{
    wb::Application& app = layout.Exl_Book->Application();
    const char* const typed[][2] = {
        {"2025/1/1", "=R1C1+1"},
        {"2025年1月1日", "=SUM(R4C1:R5C1)"},
        {"12:30", "=TODAY()"},
        {"25%", "=LEN(\"受注\")"},
        {"1,234", "=IF(R4C1>0.5,\"big\",\"small\")"},
        {"1.5E+3", "=FOO()"},
        {"2025/1/1 18:00", "=R[-1]C"},
        {"'=1+2", "=1/0"},
        {"#N/A", "=R4C1<1"},
        {"TRUE", "=\"\""},
        {"", "=ROUND(R3C1*24,1)"},
        {"", "=R1C1&\"日\""},
    };
    int row = 1;
    for (const auto& t : typed) {
        if (*t[0])
            app.Cells(row, 1).setFormulaR1C1(QString::fromUtf8(t[0]));
        app.Cells(row, 2).setFormulaR1C1(QString::fromUtf8(t[1]));
        ++row;
    }
}

void drawOrientations(LayoutSheet& layout)
{
    wb::Application& app = layout.Exl_Book->Application();
    const wb::Orientation orientations[] = {
        wb::Orientation::Horizontal, wb::Orientation::Upward, wb::Orientation::Downward,
        wb::Orientation::Vertical,   wb::Orientation{45},     wb::Orientation{-45},
    };
    int column = 2;
    for (const wb::Orientation o : orientations) {
        const wb::Range cell = app.Cells(2, column++);
        cell.setFormulaR1C1(QStringLiteral("縦書き"));
        cell.setOrientation(o);
    }
}

} // namespace xls::test
