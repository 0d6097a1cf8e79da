// The sheet's bulk memory: blocks handed out never overlap a block still held, keep their
// alignment, and a large block given back (an outgrown row vector) is handed out again.
#include "BulkMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

namespace wb {
namespace {

// The 8192-byte block is the only memory given back at first, so the addresses of later blocks
// show whether it is used again: two smaller requests must both lie inside it.
TEST(HugePageBlocks, ALargeBlockGivenBackIsHandedOutAgainAndASmallOneIsNot)
{
    HugePageBlocks memory;
    char* const large = static_cast<char*>(memory.allocate(8192, 8));
    memory.deallocate(large, 8192, 8);
    char* const small = static_cast<char*>(memory.allocate(100, 4));
    // Both requests fit whatever the padding: 100 bytes, at most 63 to reach a multiple of 64,
    // then 4000 make 4163 of the 8192.
    char* const next = static_cast<char*>(memory.allocate(4000, 64));
    EXPECT_GE(small, large);
    EXPECT_LE(small + 100, large + 8192);
    EXPECT_GE(next, small + 100);
    EXPECT_LE(next + 4000, large + 8192);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(next) % 64, 0u);

    char* const piece = static_cast<char*>(memory.allocate(1024, 8));
    memory.deallocate(piece, 1024, 8);
    char* const after = static_cast<char*>(memory.allocate(512, 8));
    // A returned block of 1024 bytes is not taken up again, so the 512-byte request must start
    // outside it although it would fit.
    EXPECT_TRUE(after < piece || after >= piece + 1024);
}

TEST(HugePageBlocks, BlocksHeldNeverOverlap)
{
    HugePageBlocks memory;
    // The fixed seed repeats the same run with the same standard library, so the step number in a
    // failure message can be reached again.
    std::mt19937 random(7);
    auto pick = [&](std::size_t lo, std::size_t hi) {
        return std::uniform_int_distribution<std::size_t>(lo, hi)(random);
    };
    struct Held {
        std::size_t size, alignment;
    };
    // Address order means a new block has to be compared only with its two neighbours, since the
    // blocks already held do not overlap one another.
    std::map<char*, Held> held; // by address
    for (int step = 0; step < 20000; ++step) {
        // About one step in three gives a block back and the others take one, so the number held
        // keeps growing while gaps open at random places.
        if (!held.empty() && pick(0, 2) == 0) {
            auto it = held.begin();
            std::advance(it, static_cast<long>(pick(0, held.size() - 1)));
            memory.deallocate(it->first, it->second.size, it->second.alignment);
            held.erase(it);
            continue;
        }
        const std::size_t size = pick(0, 3) == 0 ? pick(4096, 40000) : pick(1, 600);
        const std::size_t alignment = std::size_t(1) << pick(0, 6);
        char* const p = static_cast<char*>(memory.allocate(size, alignment));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignment, 0u);
        // The first held block at or above p. One at p itself fails the check too, as size is at
        // least 1.
        const auto after = held.lower_bound(p);
        if (after != held.end()) {
            ASSERT_LE(p + size, after->first) << "step " << step;
        }
        if (after != held.begin()) {
            const auto before = std::prev(after);
            ASSERT_LE(before->first + before->second.size, p) << "step " << step;
        }
        held[p] = {size, alignment};
    }
}

} // namespace
} // namespace wb
