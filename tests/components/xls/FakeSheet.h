// A plain SheetContent for driving the .xls writer in tests without the engine: cells, interned
// formats, merged areas and settings are public members set by the test.
#pragma once

#include "SheetContent.h"

#include <map>
#include <utility>
#include <vector>

namespace xls::test {

inline wb::CellValue numberValue(double number)
{
    wb::CellValue v;
    v.kind = wb::CellValue::Kind::Number;
    v.number = number;
    return v;
}
inline wb::CellValue textValue(const QString& text)
{
    wb::CellValue v;
    v.kind = wb::CellValue::Kind::Text;
    v.text = text;
    return v;
}
inline wb::CellValue booleanValue(bool b)
{
    wb::CellValue v;
    v.kind = wb::CellValue::Kind::Boolean;
    v.number = b ? 1 : 0;
    return v;
}
inline wb::CellValue errorValue(wb::CellError error)
{
    wb::CellValue v;
    v.kind = wb::CellValue::Kind::Error;
    v.error = error;
    return v;
}

class FakeSheet : public wb::SheetContent {
public:
    FakeSheet() { formats.push_back(wb::CellFormat{}); }

    QString name() const override { return sheetName; }
    const wb::Font& standardFont() const override { return font; }
    double defaultColumnWidth() const override { return columnWidth; }
    double defaultRowHeight() const override { return rowHeight; }
    const std::map<int, double>& columnWidths() const override { return widths; }
    const std::map<int, double>& rowHeights() const override { return heights; }
    int formatCount() const override { return int(formats.size()); }
    const wb::CellFormat& format(int id) const override { return formats.at(std::size_t(id)); }
    void forEachCell(const CellVisitor& visit) const override
    {
        for (const auto& [at, cell] : cells)
            visit(at.first, at.second, cell.first, cell.second);
    }
    std::vector<wb::CellRect> mergedAreas() const override { return merges; }
    const wb::PageSetup& pageSetup() const override { return setup; }
    wb::CellRect selection() const override { return selected; }
    wb::CellRef activeCell() const override { return active; }

    // The id of a format, adding it when new.
    int intern(const wb::CellFormat& f)
    {
        for (std::size_t i = 0; i < formats.size(); ++i) {
            if (formats[i] == f)
                return int(i);
        }
        formats.push_back(f);
        return int(formats.size()) - 1;
    }

    void setText(int row, int column, const QString& text, int formatId = 0)
    {
        wb::CellValue v;
        v.kind = wb::CellValue::Kind::Text;
        v.text = text;
        cells[{row, column}] = {v, formatId};
    }
    void setNumber(int row, int column, double number, int formatId = 0)
    {
        wb::CellValue v;
        v.kind = wb::CellValue::Kind::Number;
        v.number = number;
        cells[{row, column}] = {v, formatId};
    }
    void setBoolean(int row, int column, bool b, int formatId = 0)
    {
        wb::CellValue v;
        v.kind = wb::CellValue::Kind::Boolean;
        v.number = b ? 1 : 0;
        cells[{row, column}] = {v, formatId};
    }
    // A formula typed in R1C1 notation ("=R[-1]C*2") with its cached result, a value of kind
    // Number, Text, Boolean or Error (numberValue() and the others below).
    void setFormula(int row, int column, const QString& formula, const wb::CellValue& result,
                    int formatId = 0)
    {
        wb::CellValue v = result;
        v.result = result.kind;
        v.kind = wb::CellValue::Kind::Formula;
        v.formula = formula;
        cells[{row, column}] = {v, formatId};
    }
    void setFormat(int row, int column, int formatId)
    {
        auto it = cells.find({row, column});
        if (it == cells.end())
            cells[{row, column}] = {wb::CellValue{}, formatId};
        else
            it->second.second = formatId;
    }

    QString sheetName = QStringLiteral("Sheet1");
    wb::Font font; // the standard font of a new workbook
    double columnWidth = 8.38;
    double rowHeight = 13.5;
    std::map<int, double> widths, heights;
    std::vector<wb::CellFormat> formats;
    std::map<std::pair<int, int>, std::pair<wb::CellValue, int>> cells;
    std::vector<wb::CellRect> merges;
    wb::PageSetup setup;
    wb::CellRect selected;
    wb::CellRef active;
};

} // namespace xls::test
