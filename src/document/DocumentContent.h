// Everything a layout document holds, as plain values: the seven header texts, the data settings'
// texts and the texts of the field grid's rows 1..FieldRows, columns 1..FieldColumns. Undo keeps
// states of the document in it, and a command that replaces the whole document (an import) hands
// its result over in it.
#pragma once

#include "LayoutDocument.h"

#include <QString>

#include <array>
#include <vector>

namespace doc {

class DocumentContent {
public:
    DocumentContent(); // an empty document: every header text and every cell empty
    // The document's content as it stands.
    static DocumentContent of(const LayoutDocument& document);

    // Positions outside the document read as empty text; writing them does nothing.
    QString header(int field) const;
    void setHeader(int field, const QString& text);
    QString dataSetting(int item) const;
    void setDataSetting(int item, const QString& text);
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);

    // Makes document hold this content: every header text, data setting and field cell, with one
    // repaint of the field grid.
    void writeTo(LayoutDocument& document) const;

    bool operator==(const DocumentContent&) const = default;

private:
    static bool inGrid(int row, int column)
    {
        return row >= 1 && row <= FieldRows && column >= 1 && column <= FieldColumns;
    }
    static size_t at(int row, int column)
    {
        return static_cast<size_t>((row - 1) * FieldColumns + (column - 1));
    }

    std::array<QString, HeaderCount> m_header;
    std::array<QString, DataSettingCount> m_dataSettings;
    std::vector<QString> m_cells; // row by row, FieldColumns cells to a row
};

} // namespace doc
