// The row index of merged areas against a plain list searched cell by cell.
#include "MergeIndex.h"
#include "Address.h"

#include <gtest/gtest.h>

#include <random>

using namespace wb;

namespace {

// The reference: widening by scanning every area until nothing grows.
CellRect widenByScan(CellRect rect, const std::vector<CellRect>& areas)
{
    for (bool grown = true; grown;) {
        grown = false;
        for (const CellRect& a : areas) {
            if (intersects(a, rect) && !holds(rect, a)) {
                rect = unite(rect, a);
                grown = true;
            }
        }
    }
    return rect;
}

} // namespace

TEST(MergeIndex, WidensThroughChainsOfAreas)
{
    MergeIndex index;
    index.add({2, 2, 3, 4});   // B2:D3
    index.add({3, 5, 6, 6});   // E3:F6
    index.add({6, 7, 6, 9});   // G6:I6
    index.add({10, 1, 12, 3}); // elsewhere
    // Each step of the widening cuts the next area.
    EXPECT_EQ(index.widen({3, 4, 3, 5}), (CellRect{2, 2, 6, 6}));
    EXPECT_EQ(index.widen({6, 6, 6, 7}), (CellRect{3, 5, 6, 9}));
    EXPECT_EQ(index.widen({2, 2, 3, 4}), (CellRect{2, 2, 3, 4}));
    EXPECT_EQ(index.widen({1, 1, 1, 1}), (CellRect{1, 1, 1, 1}));
    EXPECT_EQ(index.widen({1, 1, 20, 20}), (CellRect{1, 1, 20, 20}));
    EXPECT_EQ(index.areaAt(11, 2), (CellRect{10, 1, 12, 3}));
    EXPECT_FALSE(index.areaAt(4, 2).has_value());
}

TEST(MergeIndex, AgreesWithAScanOverRandomAreas)
{
    std::mt19937 random(12345);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    MergeIndex index;
    std::vector<std::pair<int, CellRect>> live;
    for (int step = 0; step < 3000; ++step) {
        if (!live.empty() && pick(0, 3) == 0) {
            const size_t at = static_cast<size_t>(pick(0, static_cast<int>(live.size()) - 1));
            index.remove(live[at].first);
            live.erase(live.begin() + static_cast<ptrdiff_t>(at));
        } else {
            const int top = pick(1, 60);
            const int left = pick(1, 40);
            const CellRect area{top, left, top + pick(0, 4), left + pick(0, 6)};
            if (area.rows() * area.columns() < 2)
                continue;
            bool free = true;
            for (const auto& [id, a] : live)
                free = free && !intersects(a, area);
            if (free)
                live.push_back({index.add(area), area});
        }
        ASSERT_EQ(index.size(), static_cast<int>(live.size()));
        std::vector<CellRect> areas;
        for (const auto& entry : live)
            areas.push_back(entry.second);
        const int top = pick(1, 60);
        const int left = pick(1, 40);
        const CellRect probe{top, left, top + pick(0, 8), left + pick(0, 8)};
        ASSERT_EQ(index.widen(probe), widenByScan(probe, areas))
            << rectAddress(probe).toStdString();
        std::vector<int> expected;
        for (const auto& [id, a] : live) {
            if (intersects(a, probe))
                expected.push_back(id);
        }
        std::vector<int> found = index.intersecting(probe);
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(found, expected);
        const int r = pick(1, 66);
        const int c = pick(1, 48);
        std::optional<CellRect> holder;
        for (const CellRect& a : areas) {
            if (a.contains(r, c))
                holder = a;
        }
        ASSERT_EQ(index.areaAt(r, c), holder);
    }
}
