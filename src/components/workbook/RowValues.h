// The values of one row of a sheet, by column, with the rows pasted whole from the clipboard
// sharing one copy of their values until one of them changes.
#pragma once

#include "Format.h"

#include <algorithm>
#include <memory>
#include <memory_resource>
#include <span>
#include <utility>
#include <vector>

namespace wb {

// Invariants:
//  1. The items are sorted by column, each column at most once; a row holds few values and is
//     mostly filled in column order, so a sorted vector serves.
//  2. The items are either the row's own (m_items) or, after share(), a vector it shares with
//     the clipboard and every other row pasted from the same copy (m_shared, m_items then
//     empty). Reading never copies; every member that may change the items makes them the
//     row's own first (own()), so a change never shows in another row. The ruler's pages, one
//     page pasted a hundred times, then hold their values once.
class RowValues {
public:
    using Item = std::pair<int, CellValue>;
    using Items = std::pmr::vector<Item>;
    using iterator = Items::iterator;
    using const_iterator = Items::const_iterator;
    using allocator_type = std::pmr::polymorphic_allocator<>;

private:
    static iterator lowerBound(Items& items, int column)
    {
        return std::lower_bound(items.begin(), items.end(), column,
                                [](const Item& item, int c) { return item.first < c; });
    }
    static const_iterator lowerBound(const Items& items, int column)
    {
        return std::lower_bound(items.begin(), items.end(), column,
                                [](const Item& item, int c) { return item.first < c; });
    }

public:
    explicit RowValues(const allocator_type& a = {}) : m_items(a) {}
    RowValues(const RowValues& other, const allocator_type& a)
        : m_items(other.m_items, a), m_shared(other.m_shared)
    {
    }
    RowValues(RowValues&& other, const allocator_type& a)
        : m_items(std::move(other.m_items), a), m_shared(std::move(other.m_shared))
    {
    }
    RowValues(const RowValues&) = default;
    RowValues(RowValues&&) = default;
    RowValues& operator=(const RowValues&) = default;
    RowValues& operator=(RowValues&&) = default;

    // Reading.
    const_iterator begin() const { return current().begin(); }
    const_iterator end() const { return current().end(); }
    bool empty() const { return current().empty(); }
    std::span<const Item> items() const { return current(); }
    const Item& front() const { return current().front(); }
    const Item& back() const { return current().back(); }
    const_iterator lower_bound(int column) const { return lowerBound(current(), column); }
    const_iterator find(int column) const
    {
        const auto at = lower_bound(column);
        return at != end() && at->first == column ? at : end();
    }
    // Whether a value lies in the columns from left to right.
    bool holdsAny(int left, int right) const
    {
        const auto at = lower_bound(left);
        return at != end() && at->first <= right;
    }

    // Changing: iterators are those of the row's own items.
    iterator begin() { return own().begin(); }
    iterator end() { return own().end(); }
    iterator lower_bound(int column) { return lowerBound(own(), column); }
    iterator erase(iterator at) { return own().erase(at); }
    CellValue& operator[](int column)
    {
        Items& items = own();
        if (items.empty() || items.back().first < column)
            return items.emplace_back(column, CellValue{}).second;
        const auto at = lowerBound(items, column);
        if (at != items.end() && at->first == column)
            return at->second;
        return items.insert(at, Item{column, CellValue{}})->second;
    }
    // Puts in values, each shift columns to the right of its own, into columns that hold none.
    void insertShifted(const Items& values, int shift)
    {
        Items& items = own();
        const auto at = lowerBound(items, values.front().first + shift);
        const auto first = items.insert(at, values.begin(), values.end());
        for (auto it = first; it != first + static_cast<ptrdiff_t>(values.size()); ++it)
            it->first += shift;
    }
    // Takes values as they are, shared; the row holds no values before.
    void share(std::shared_ptr<const Items> values)
    {
        m_items.clear();
        m_shared = std::move(values);
    }

private:
    const Items& current() const { return m_shared ? *m_shared : m_items; }
    Items& own()
    {
        if (m_shared) {
            m_items.assign(m_shared->begin(), m_shared->end());
            m_shared.reset();
        }
        return m_items;
    }
    Items m_items;
    std::shared_ptr<const Items> m_shared;
};

} // namespace wb
