// A workbook with one sheet, made for one generation run, and its application. Saving goes
// through a writer plugged in from outside, so the engine knows no file format.
#pragma once

#include "Application.h"
#include "Worksheet.h"

#include <QString>

#include <functional>

namespace wb {

// Writes a sheet to a file at path; throws qx::Error when it cannot.
using WorkbookWriter = std::function<void(const SheetContent& sheet, const QString& path)>;

class Workbook {
public:
    explicit Workbook(WorkbookWriter writer = {});
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    wb::Application& Application() { return m_application; }
    Worksheet& sheet() { return m_sheet; }
    const Worksheet& sheet() const { return m_sheet; }

    void setWriter(WorkbookWriter writer) { m_writer = std::move(writer); }
    bool hasWriter() const { return static_cast<bool>(m_writer); }

    // Writes the workbook to path through the writer, without a question. Throws qx::Error
    // when no writer is set, when the application has quit, and whatever the writer throws.
    void SaveAs(const QString& path);

private:
    WorkbookWriter m_writer;
    Worksheet m_sheet;
    wb::Application m_application;
};

} // namespace wb
