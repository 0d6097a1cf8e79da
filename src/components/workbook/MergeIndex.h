// The merged areas of a sheet, indexed by row so that finding the areas a rectangle meets costs
// the rectangle's rows, not the number of areas on the sheet.
#pragma once

#include "Format.h"

#include <memory_resource>
#include <optional>
#include <vector>

namespace wb {

// Invariants:
//  1. Live areas never overlap, and each holds at least two cells.
//  2. For every live area a and every row r of a, m_rows[r - 1] holds exactly one span
//     {a.left, a.right, id of a}; m_rows holds no other spans.
//  3. The spans of a row are sorted by left column; since they do not overlap, their right
//     columns are sorted too.
class MergeIndex {
public:
    // Its storage comes from memory (a sheet's, where the rows are).
    explicit MergeIndex(std::pmr::memory_resource* memory = std::pmr::get_default_resource())
        : m_rows(memory), m_areas(memory), m_alive(memory), m_free(memory)
    {
    }

    // Adds an area that overlaps no live area. Returns its id.
    int add(const CellRect& area);
    void remove(int id);
    void clear();

    const CellRect& area(int id) const { return m_areas[static_cast<size_t>(id)]; }
    int size() const { return m_live; }

    // The area that holds the cell, if any.
    std::optional<CellRect> areaAt(int row, int column) const;
    std::optional<int> idAt(int row, int column) const;

    // Ids of the live areas that share at least one cell with rect, each once.
    std::vector<int> intersecting(const CellRect& rect) const;

    // The smallest rectangle that holds rect and, whole, every area it shares a cell with:
    // grown until no area is cut by it.
    CellRect widen(CellRect rect) const;

    std::vector<CellRect> areas() const;

private:
    struct Span {
        int left;
        int right;
        int id;
    };

    // Spans of a row that share a column with [left, right], as an index range.
    std::pair<size_t, size_t> spansMeeting(int row, int left, int right) const;

    std::pmr::vector<std::pmr::vector<Span>> m_rows; // index row - 1, as far as the lowest area
    std::pmr::vector<CellRect> m_areas;              // by id; dead entries are listed in m_free
    std::pmr::vector<char> m_alive;
    std::pmr::vector<int> m_free;
    int m_live = 0;
};

} // namespace wb
