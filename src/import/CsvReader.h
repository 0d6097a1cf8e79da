// CSV records read one at a time from a decoded text, as RFC 4180 writes them. Internal to the
// CSV import.
#pragma once

#include <QString>

#include <vector>

namespace importer {

struct CsvCell {
    QString text;
    int line = 0; // where the cell begins
};

struct CsvRecord {
    int line = 0;
    std::vector<CsvCell> cells;
    bool blank() const;
};

// Cells separated by commas, records by line ends (CR LF, LF, or CR); a cell in double quotes
// may hold commas, line breaks, doubled quotes and control characters. Records are read one at
// a time, so what a caller does not keep takes no memory.
class CsvReader {
public:
    explicit CsvReader(const QString& text) : m_text(text) {}

    // The next record; false at the end of the text. Throws qx::Error naming the line and
    // column of an unclosed quote or of text after a closing one, and the line of a control
    // character outside quotes (a binary file is no text).
    bool next(CsvRecord& record);

private:
    void readQuoted(CsvCell& cell, int column);
    void readPlain(CsvCell& cell);
    bool lineEnd(qsizetype at) const;

    const QString& m_text;
    qsizetype m_at = 0;
    int m_line = 1;
};

// "N 行目 M 列目"
QString cellPlace(int line, int column);

} // namespace importer
