#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "engine/physics/BroadphaseGrid.h"

namespace engine {
namespace {

// The grid against the obvious all-pairs loop, on crowds with large items,
// bounds crossing cell borders and far-away outliers, for several cell sizes.
TEST(BroadphaseGrid, FindsExactlyThePairsOfTheAllPairsLoopOnceEach) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> pos(-8.0f, 8.0f), size(0.05f, 1.2f), unit(0.0f, 1.0f);
    LayerMask masks[kLayerCount];
    for (auto& m : masks) m = kAllLayers;
    masks[1] &= ~(LayerMask(1) << 1);  // one side's own pairs are not tested
    masks[1] &= ~(LayerMask(1) << 3), masks[3] &= ~(LayerMask(1) << 1);
    for (float cell : {0.5f, 1.0f, 3.0f}) {
        for (int round = 0; round < 5; ++round) {
            std::vector<BroadphaseGrid::Item> items;
            for (int i = 0; i < 600; ++i) {
                BroadphaseGrid::Item it;
                const Vec3 c(pos(rng), pos(rng) * 0.2f, pos(rng));
                const Vec3 h(size(rng), size(rng), size(rng));
                it.bounds = {c - h, c + h};
                it.layer = static_cast<std::uint8_t>(rng() % 4);
                it.dynamic = unit(rng) < 0.7f;
                items.push_back(it);
            }
            items[7].bounds = {Vec3(-20, -1, -20), Vec3(20, 0, 20)};  // ground
            items[8].bounds = {Vec3(-9, -1, 0), Vec3(9, 2, 0.3f)};    // long wall
            items[9].bounds = {Vec3(1e6f, 0, 1e6f), Vec3(1e6f + 1, 1, 1e6f + 1)};
            items[10].bounds = items[9].bounds;
            items[10].dynamic = true;

            std::set<std::pair<int, int>> expected;
            for (int i = 0; i < int(items.size()); ++i)
                for (int j = i + 1; j < int(items.size()); ++j) {
                    const auto& a = items[i];
                    const auto& b = items[j];
                    if ((a.dynamic || b.dynamic) && ((masks[a.layer] >> b.layer) & 1u) &&
                        a.bounds.Overlaps(b.bounds))
                        expected.insert({i, j});
                }
            BroadphaseGrid grid(cell);
            std::vector<std::pair<std::int32_t, std::int32_t>> found;
            grid.FindPairs(items, masks, found);
            const std::set<std::pair<int, int>> unique(found.begin(), found.end());
            EXPECT_EQ(unique.size(), found.size()) << "a pair reported twice, cell " << cell;
            EXPECT_EQ(unique, expected) << "cell " << cell;
            EXPECT_GT(expected.size(), 100u);
        }
    }
}

TEST(BroadphaseGrid, RefusesANonPositiveCellSize) {
    BroadphaseGrid grid(2.0f);
    grid.SetCellSize(0.0f);
    grid.SetCellSize(-1.0f);
    EXPECT_EQ(grid.cellSize(), 2.0f);
}

}  // namespace
}  // namespace engine
