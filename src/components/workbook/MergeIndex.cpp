// Row-indexed merged areas.
#include "MergeIndex.h"

#include <algorithm>

namespace wb {

int MergeIndex::add(const CellRect& area)
{
    int id;
    if (!m_free.empty()) {
        id = m_free.back();
        m_free.pop_back();
        m_areas[static_cast<size_t>(id)] = area;
        m_alive[static_cast<size_t>(id)] = 1;
    } else {
        id = static_cast<int>(m_areas.size());
        m_areas.push_back(area);
        m_alive.push_back(1);
    }
    if (m_rows.size() < static_cast<size_t>(area.bottom))
        m_rows.resize(static_cast<size_t>(area.bottom));
    for (int r = area.top; r <= area.bottom; ++r) {
        auto& spans = m_rows[static_cast<size_t>(r - 1)];
        const auto at = std::lower_bound(spans.begin(), spans.end(), area.left,
                                         [](const Span& s, int left) { return s.left < left; });
        spans.insert(at, Span{area.left, area.right, id});
    }
    ++m_live;
    return id;
}

void MergeIndex::remove(int id)
{
    const CellRect area = m_areas[static_cast<size_t>(id)];
    for (int r = area.top; r <= area.bottom; ++r) {
        auto& spans = m_rows[static_cast<size_t>(r - 1)];
        const auto at = std::lower_bound(spans.begin(), spans.end(), area.left,
                                         [](const Span& s, int left) { return s.left < left; });
        spans.erase(at);
    }
    m_alive[static_cast<size_t>(id)] = 0;
    m_free.push_back(id);
    --m_live;
}

void MergeIndex::clear()
{
    m_rows.clear();
    m_areas.clear();
    m_alive.clear();
    m_free.clear();
    m_live = 0;
}

std::pair<size_t, size_t> MergeIndex::spansMeeting(int row, int left, int right) const
{
    if (row < 1 || static_cast<size_t>(row) > m_rows.size())
        return {0, 0};
    const auto& spans = m_rows[static_cast<size_t>(row - 1)];
    const auto first = std::partition_point(spans.begin(), spans.end(),
                                            [left](const Span& s) { return s.right < left; });
    auto last = first;
    while (last != spans.end() && last->left <= right)
        ++last;
    return {static_cast<size_t>(first - spans.begin()), static_cast<size_t>(last - spans.begin())};
}

std::optional<int> MergeIndex::idAt(int row, int column) const
{
    const auto [first, last] = spansMeeting(row, column, column);
    if (first == last)
        return std::nullopt;
    return m_rows[static_cast<size_t>(row - 1)][first].id;
}

std::optional<CellRect> MergeIndex::areaAt(int row, int column) const
{
    const auto id = idAt(row, column);
    if (!id)
        return std::nullopt;
    return area(*id);
}

std::vector<int> MergeIndex::intersecting(const CellRect& rect) const
{
    std::vector<int> ids;
    const int lastRow = std::min(rect.bottom, static_cast<int>(m_rows.size()));
    for (int r = rect.top; r <= lastRow; ++r) {
        const auto [first, last] = spansMeeting(r, rect.left, rect.right);
        const auto& spans = m_rows[static_cast<size_t>(r - 1)];
        for (size_t i = first; i < last; ++i) {
            // Report an area at the first row where it meets rect only.
            const CellRect& a = m_areas[static_cast<size_t>(spans[i].id)];
            if (r == std::max(a.top, rect.top))
                ids.push_back(spans[i].id);
        }
    }
    return ids;
}

CellRect MergeIndex::widen(CellRect rect) const
{
    bool grown = true;
    while (grown) {
        grown = false;
        for (int r = rect.top; r <= std::min(rect.bottom, static_cast<int>(m_rows.size())); ++r) {
            const auto [first, last] = spansMeeting(r, rect.left, rect.right);
            const auto& spans = m_rows[static_cast<size_t>(r - 1)];
            for (size_t i = first; i < last; ++i) {
                const CellRect& a = m_areas[static_cast<size_t>(spans[i].id)];
                if (a.top < rect.top || a.bottom > rect.bottom || a.left < rect.left ||
                    a.right > rect.right) {
                    rect = {std::min(rect.top, a.top), std::min(rect.left, a.left),
                            std::max(rect.bottom, a.bottom), std::max(rect.right, a.right)};
                    grown = true;
                }
            }
            // A wider rect may meet spans of this row it did not meet before, and a taller one
            // rows above: the outer loop scans again until nothing grows.
        }
    }
    return rect;
}

std::vector<CellRect> MergeIndex::areas() const
{
    std::vector<CellRect> live;
    live.reserve(static_cast<size_t>(m_live));
    for (size_t id = 0; id < m_areas.size(); ++id) {
        if (m_alive[id])
            live.push_back(m_areas[id]);
    }
    return live;
}

} // namespace wb
