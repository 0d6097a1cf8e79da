// Memory for the bulk of a sheet (its rows of formats and values), taken from the system in
// 2 MB-aligned blocks that the kernel may back with huge pages: the largest layout then costs a
// few page faults for its cells instead of a thousand and more.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// Invariants:
//  1. Memory is handed out from the current block, upward; deallocation gives nothing back until
//     the resource is destroyed.
//  2. The first block is small and in ordinary pages, so a small sheet takes little memory;
//     every later block is a reach of at least 64 MB of address space (only what is touched
//     costs memory), aligned to 2 MB and advised MADV_HUGEPAGE.
// Used by one thread, as a sheet is.
class HugePageBlocks final : public std::pmr::memory_resource {
public:
    static constexpr std::size_t HugePage = std::size_t(2) << 20;
    static constexpr std::size_t FirstBlock = std::size_t(256) << 10;
    static constexpr std::size_t Reach = std::size_t(64) << 20;

    HugePageBlocks() = default;
    HugePageBlocks(const HugePageBlocks&) = delete;
    HugePageBlocks& operator=(const HugePageBlocks&) = delete;
    ~HugePageBlocks() override
    {
        for (const auto& [start, size] : m_blocks)
            munmap(start, size);
    }

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        std::size_t at = (m_used + alignment - 1) & ~(alignment - 1);
        if (m_blocks.empty() || at + bytes > m_blocks.back().second) {
            addBlock(bytes);
            at = 0;
        }
        m_used = at + bytes;
        return static_cast<char*>(m_blocks.back().first) + at;
    }
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
    {
        return this == &other;
    }

    void addBlock(std::size_t atLeast)
    {
        if (m_blocks.empty() && atLeast <= FirstBlock) {
            m_blocks.emplace_back(map(FirstBlock), FirstBlock);
        } else {
            // One large reach of address space, of which only what is touched costs memory; the
            // rows that follow are then contiguous and fill their huge pages.
            const std::size_t size =
                std::max(Reach, (atLeast + HugePage - 1) / HugePage * HugePage);
            // Mapped with a huge page to spare, then trimmed to a 2 MB boundary at both ends.
            char* raw = static_cast<char*>(map(size + HugePage));
            const std::size_t lead =
                (HugePage - reinterpret_cast<std::uintptr_t>(raw) % HugePage) % HugePage;
            if (lead)
                munmap(raw, lead);
            munmap(raw + lead + size, HugePage - lead);
            madvise(raw + lead, size, MADV_HUGEPAGE); // only advice: refused, pages stay small
            m_blocks.emplace_back(raw + lead, size);
        }
        m_used = 0;
    }
    static void* map(std::size_t size)
    {
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return p;
    }

    std::vector<std::pair<void*, std::size_t>> m_blocks; // start and size, the current last
    std::size_t m_used = 0;                              // bytes used of the current block
};

// The memory resource of one sheet's rows: huge-page blocks, or, under the address sanitizer,
// plain new and delete, so that every row keeps its own checked allocation. What a growing or
// cleared row gives back is reused only by a new sheet: a sheet lives for one run.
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
