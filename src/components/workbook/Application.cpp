// The application of a workbook: everything goes to the workbook's only sheet.
#include "Application.h"

#include "EngineErrors.h"
#include "Workbook.h"

namespace wb {

void Application::checkRunning() const
{
    if (m_quit)
        throw errors::applicationClosed();
}

void Application::setVisible(bool visible)
{
    checkRunning();
    m_visible = visible;
}

void Application::Quit()
{
    checkRunning();
    m_quit = true;
    m_book->sheet().close();
}

Worksheet& Application::ActiveSheet()
{
    checkRunning();
    return m_book->sheet();
}

wb::Range Application::Cells()
{
    return ActiveSheet().Cells();
}

wb::Range Application::Cells(int row, int column)
{
    return ActiveSheet().Cells(row, column);
}

wb::Range Application::Range(const QString& a1)
{
    return ActiveSheet().Range(a1);
}

wb::Range Application::Range(const QString& cell1, const QString& cell2)
{
    return ActiveSheet().Range(cell1, cell2);
}

wb::Range Application::Range(const wb::Range& cell1, const wb::Range& cell2)
{
    return ActiveSheet().Range(cell1, cell2);
}

wb::Range Application::Selection()
{
    Worksheet& sheet = ActiveSheet();
    return wb::Range(sheet, sheet.selection());
}

wb::Range Application::ActiveCell()
{
    Worksheet& sheet = ActiveSheet();
    const CellRef cell = sheet.activeCell();
    return wb::Range(sheet, {cell.row, cell.column, cell.row, cell.column});
}

double Application::InchesToPoints(double inches) const
{
    checkRunning();
    return inches * 72.0;
}

} // namespace wb
