// The interned cell formats of a sheet: equal formats share one id, id 0 is the default format.
#pragma once

#include "Format.h"

#include <unordered_map>
#include <vector>

namespace wb {

struct CellFormatHash {
    size_t operator()(const CellFormat& format) const noexcept;
};

// Invariants:
//  1. at(0) is CellFormat{} and ids are dense from 0 to count() - 1.
//  2. No two ids hold equal formats.
//  3. An id, once given, keeps its format for the life of the table.
class FormatTable {
public:
    FormatTable();

    int intern(const CellFormat& format);
    const CellFormat& at(int id) const { return m_formats[static_cast<size_t>(id)]; }
    int count() const { return static_cast<int>(m_formats.size()); }

private:
    std::vector<CellFormat> m_formats;
    std::unordered_map<CellFormat, int, CellFormatHash> m_ids;
};

} // namespace wb
