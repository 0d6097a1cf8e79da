// Memory for the bulk of a sheet (its rows of formats and values), taken from the system in
// 2 MB-aligned blocks that the kernel may back with huge pages: the largest layout then costs a
// few page faults for its cells instead of a thousand and more.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <new>
#include <utility>
#include <vector>

#include <sys/mman.h>

// The address sanitizer checks each allocation on its own only when it comes from new.
#if defined(__SANITIZE_ADDRESS__)
#define QX_SHEET_MEMORY_FROM_NEW 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QX_SHEET_MEMORY_FROM_NEW 1
#endif
#endif

namespace wb {

// One reach of address space, aligned to 2 MB at both ends and advised MADV_HUGEPAGE: only the
// pages touched cost memory, and those in huge pages where the kernel has them.
class HugePageReach {
public:
    static constexpr std::size_t HugePage = std::size_t(2) << 20;

    explicit HugePageReach(std::size_t atLeast)
        : m_size((atLeast + HugePage - 1) / HugePage * HugePage)
    {
        // Mapped with a huge page to spare, then trimmed to a 2 MB boundary at both ends.
        void* p = mmap(nullptr, m_size + HugePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        char* raw = static_cast<char*>(p);
        const std::size_t lead =
            (HugePage - reinterpret_cast<std::uintptr_t>(raw) % HugePage) % HugePage;
        if (lead)
            munmap(raw, lead);
        munmap(raw + lead + m_size, HugePage - lead);
        m_data = raw + lead;
        madvise(m_data, m_size, MADV_HUGEPAGE); // only advice: refused, pages stay small
    }
    HugePageReach(const HugePageReach&) = delete;
    HugePageReach& operator=(const HugePageReach&) = delete;
    ~HugePageReach() { munmap(m_data, m_size); }

    char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    std::size_t m_size;
    char* m_data = nullptr;
};

// Invariants:
//  1. Memory is handed out from the blocks given back of at least ReusedFrom bytes (a row vector
//     outgrown, whose pages are touched already), first fit, and otherwise from the current
//     block, upward; smaller blocks given back are kept until the resource is destroyed.
//  2. The first block is small and in ordinary pages, so a small sheet takes little memory;
//     every later block is a reach of at least 64 MB of address space (only what is touched
//     costs memory), aligned to 2 MB and advised MADV_HUGEPAGE.
// Used by one thread, as a sheet is.
class HugePageBlocks final : public std::pmr::memory_resource {
public:
    static constexpr std::size_t FirstBlock = std::size_t(256) << 10;
    static constexpr std::size_t Reach = std::size_t(64) << 20;
    static constexpr std::size_t ReusedFrom = std::size_t(4) << 10;

    HugePageBlocks() = default;
    HugePageBlocks(const HugePageBlocks&) = delete;
    HugePageBlocks& operator=(const HugePageBlocks&) = delete;
    ~HugePageBlocks() override = default;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        for (std::size_t i = 0; i < m_given.size(); ++i) {
            Given& g = m_given[i];
            const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(g.at);
            const std::size_t lead = ((start + alignment - 1) & ~(alignment - 1)) - start;
            if (lead + bytes > g.size)
                continue;
            char* const p = g.at + lead;
            g.at = p + bytes;
            g.size -= lead + bytes;
            if (g.size < 64) { // too little left to be worth a look
                g = m_given.back();
                m_given.pop_back();
            }
            return p;
        }
        // Aligned as an address: the first block is only as aligned as new gives it.
        const auto offsetOf = [&](std::size_t used) {
            const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(m_start);
            return ((start + used + alignment - 1) & ~(alignment - 1)) - start;
        };
        std::size_t at = offsetOf(m_used);
        if (!m_start || at + bytes > m_size) {
            addBlock(bytes + alignment);
            at = offsetOf(0);
        }
        m_used = at + bytes;
        return m_start + at;
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t) override
    {
        if (bytes >= ReusedFrom)
            m_given.push_back({static_cast<char*>(p), bytes});
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
    {
        return this == &other;
    }

    void addBlock(std::size_t atLeast)
    {
        if (!m_first && atLeast <= FirstBlock) {
            m_first.reset(new char[FirstBlock]); // not filled: untouched pages cost nothing
            m_start = m_first.get();
            m_size = FirstBlock;
        } else {
            // The rows that follow are contiguous and fill their huge pages.
            m_reaches.push_back(std::make_unique<HugePageReach>(std::max(Reach, atLeast)));
            m_start = m_reaches.back()->data();
            m_size = m_reaches.back()->size();
        }
        m_used = 0;
    }

    struct Given {
        char* at;
        std::size_t size;
    };
    std::vector<Given> m_given; // blocks given back, for reuse
    std::unique_ptr<char[]> m_first;
    std::vector<std::unique_ptr<HugePageReach>> m_reaches;
    char* m_start = nullptr; // the current block
    std::size_t m_size = 0;
    std::size_t m_used = 0;
};

// The memory resource of one sheet's rows: huge-page blocks, or, under the address sanitizer,
// plain new and delete, so that every row keeps its own checked allocation. What an outgrown row
// vector gives back is handed out again; smaller pieces are reused only by a new sheet: a sheet
// lives for one run.
class SheetMemory {
public:
    std::pmr::memory_resource* resource()
    {
#ifdef QX_SHEET_MEMORY_FROM_NEW
        return std::pmr::new_delete_resource();
#else
        return &m_blocks;
#endif
    }

private:
    HugePageBlocks m_blocks;
};

} // namespace wb
