// The writer reads the engine's sheet a row at a time; the stream it writes so must be the one
// it writes from the same cells visited one by one.
#include "PrimitiveSheets.h"
#include "WorkbookStream.h"
#include "Worksheet.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The sheet as a reader that knows only forEachCell sees it.
class CellByCell : public wb::SheetContent {
public:
    explicit CellByCell(const wb::SheetContent& sheet) : m_sheet(sheet) {}
    QString name() const override { return m_sheet.name(); }
    const wb::Font& standardFont() const override { return m_sheet.standardFont(); }
    double defaultColumnWidth() const override { return m_sheet.defaultColumnWidth(); }
    double defaultRowHeight() const override { return m_sheet.defaultRowHeight(); }
    const std::map<int, double>& columnWidths() const override { return m_sheet.columnWidths(); }
    const std::map<int, double>& rowHeights() const override { return m_sheet.rowHeights(); }
    int formatCount() const override { return m_sheet.formatCount(); }
    const wb::CellFormat& format(int id) const override { return m_sheet.format(id); }
    void forEachCell(const CellVisitor& visit) const override { m_sheet.forEachCell(visit); }
    std::vector<wb::CellRect> mergedAreas() const override { return m_sheet.mergedAreas(); }
    const wb::PageSetup& pageSetup() const override { return m_sheet.pageSetup(); }
    wb::CellRect selection() const override { return m_sheet.selection(); }
    wb::CellRef activeCell() const override { return m_sheet.activeCell(); }

private:
    const wb::SheetContent& m_sheet;
};

struct Drawing {
    const char* name;
    void (*draw)(LayoutSheet&);
};

TEST(RowView, StreamEqualsTheOneWrittenCellByCell)
{
    const Drawing drawings[] = {
        {"small layout", [](LayoutSheet& l) { xls::test::drawSmallLayout(l); }},
        {"three pages", [](LayoutSheet& l) { xls::test::drawLargestLayout(l, 3, 40); }},
        {"cells past formats, empty texts, a row height apart",
         [](LayoutSheet& l) {
             xls::test::drawSmallLayout(l);
             wb::Application& app = l.Exl_Book->Application();
             app.Cells(2, 250).setFormulaR1C1(QStringLiteral("右端"));
             app.Cells(2, 251).setFormulaR1C1(1.5);
             app.Cells(2, 252).setFormulaR1C1(QStringLiteral("'"));
             app.Cells(300, 1).setRowHeight(30.0);
             app.Cells(70, 3).setFormulaR1C1(1e300);
         }},
    };
    for (const Drawing& d : drawings) {
        SCOPED_TRACE(d.name);
        LayoutSheet layout;
        layout.Exl_Book = std::make_unique<wb::Workbook>();
        xls::test::prepareLayoutSheet(layout);
        d.draw(layout);
        const wb::Worksheet& sheet = layout.Exl_Book->sheet();
        ASSERT_GE(sheet.rowViewCount(), 0);
        EXPECT_EQ(xls::workbookStream(sheet), xls::workbookStream(CellByCell(sheet)));
    }
}

} // namespace
