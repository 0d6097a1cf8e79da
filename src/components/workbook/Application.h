// The spreadsheet application of a workbook: its visibility, its active sheet with selection
// and active cell, cell and range lookup, the inch-to-point conversion, and Quit.
#pragma once

#include "Range.h"

#include <QString>

namespace wb {

class Workbook;
class Worksheet;

class Application {
public:
    explicit Application(Workbook& book) : m_book(&book) {}
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Headless always; the flag is kept for the caller to read back.
    bool visible() const { return m_visible; }
    void setVisible(bool visible);

    // Closes the application without a question; every later call raises an error.
    void Quit();
    bool hasQuit() const { return m_quit; }

    Worksheet& ActiveSheet();
    wb::Range Cells(); // the whole active sheet
    wb::Range Cells(int row, int column);
    wb::Range Range(const QString& a1);
    wb::Range Range(const QString& cell1, const QString& cell2);
    wb::Range Range(const wb::Range& cell1, const wb::Range& cell2);
    wb::Range Selection();
    wb::Range ActiveCell();

    // 72 points to the inch.
    double InchesToPoints(double inches) const;

private:
    void checkRunning() const;

    Workbook* m_book;
    bool m_visible = false; // an application started for automation is not shown
    bool m_quit = false;
};

} // namespace wb
