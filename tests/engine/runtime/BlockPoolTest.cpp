#include "engine/runtime/BlockPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Block {
    unsigned char* p;
    std::size_t size;
    unsigned char mark;
};

bool Intact(const Block& b) {
    for (std::size_t i = 0; i < b.size; ++i)
        if (b.p[i] != b.mark) return false;
    return true;
}

// Blocks of every size class (and past the largest) hold their full size
// without overlapping: freeing some and taking new ones of other sizes must
// leave the live ones untouched.
TEST(BlockPoolTest, BlocksOfMixedSizesNeverOverlapAcrossReuse) {
    const std::size_t sizes[] = {1, 15, 16, 17, 48, 100, 512, 1000, 1024, 1025, 4000};
    std::vector<Block> live;
    unsigned char mark = 1;
    auto take = [&](std::size_t size) {
        auto* p = static_cast<unsigned char*>(engine::BlockPool::Allocate(size));
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
        std::memset(p, mark, size);
        live.push_back({p, size, mark});
        mark = static_cast<unsigned char>(mark % 250 + 1);
    };
    for (int round = 0; round < 4; ++round)
        for (std::size_t s : sizes) take(s);
    for (std::size_t i = 0; i < live.size(); i += 2)
        engine::BlockPool::Free(live[i].p, live[i].size);
    std::vector<Block> kept;
    for (std::size_t i = 1; i < live.size(); i += 2) kept.push_back(live[i]);
    live = kept;
    for (int round = 0; round < 4; ++round)
        for (auto it = std::rbegin(sizes); it != std::rend(sizes); ++it) take(*it);
    for (const Block& b : live) EXPECT_TRUE(Intact(b)) << b.size;
    for (const Block& b : live) engine::BlockPool::Free(b.p, b.size);
}

}  // namespace
