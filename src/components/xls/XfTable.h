// The workbook's FONT, FORMAT and XF tables: the sheet's cell formats turned into the file's
// fonts, number formats and cell XFs, each distinct one written once.
#pragma once

#include "NumberFormatTable.h"
#include "Records.h"

#include "Format.h"
#include "WriterChecks.h"

#include <QHash>

#include <vector>

namespace wb {
class SheetContent;
}

namespace xls {

// Invariants:
//  1. fonts()[0..3] are the standard font; the file has no font 4, so fonts()[i] for i >= 4 is
//     font i + 1 in the file.
//  2. xfs()[0..14] are the style XFs, xfs()[15] is the default cell XF (the standard font, no
//     borders, no fill, general alignment at the bottom); cell XFs follow, no two equal.
//  3. xfs().size() never exceeds MaxXfs.
class XfTable {
public:
    static constexpr int DefaultCellXf = 15;
    // Excel 97-2003 keeps about 4,000 formats; a file with more opens with formats lost.
    static constexpr int MaxXfs = 4000;

    explicit XfTable(const wb::SheetContent& sheet);

    // The cell XF of one of the sheet's format ids; throws qx::Error past MaxXfs.
    std::uint16_t xfOf(int formatId)
    {
        if (std::size_t(formatId) >= m_xfOfFormat.size())
            wb::refuseUnknownFormat(formatId);
        const int known = m_xfOfFormat[std::size_t(formatId)];
        return known >= 0 ? std::uint16_t(known) : addFormat(formatId);
    }

    const std::vector<wb::Font>& fonts() const { return m_fonts; }
    const std::vector<XfData>& xfs() const { return m_xfs; }
    // The number formats the cell XFs use, for the FORMAT records.
    const NumberFormatTable& numberFormats() const { return m_numberFormats; }

private:
    std::uint16_t addFormat(int formatId);
    std::uint16_t fontIndex(const wb::Font& font);

    const wb::SheetContent& m_sheet;
    std::vector<int> m_xfOfFormat; // by format id, -1 until first used
    std::vector<wb::Font> m_fonts;
    std::vector<XfData> m_xfs;
    NumberFormatTable m_numberFormats;
    QHash<QByteArray, std::uint16_t> m_xfIndex;
};

// The file's fields for one cell format whose font is file font `font` and whose number format is
// file format `numberFormat`.
XfData cellXf(const wb::CellFormat& format, std::uint16_t font, std::uint16_t numberFormat = 0);

} // namespace xls
