// The workbook of a run and its plugged-in writer.
#include "Workbook.h"

#include "EngineErrors.h"

namespace wb {

Workbook::Workbook(WorkbookWriter writer) : m_writer(std::move(writer)), m_application(*this) {}

void Workbook::SaveAs(const QString& path)
{
    if (m_application.hasQuit())
        throw errors::applicationClosed();
    if (!m_writer)
        throw errors::noWriter();
    m_sheet.recalculate();
    m_writer(m_sheet, path);
}

} // namespace wb
