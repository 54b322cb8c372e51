#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "engine/physics/BroadphaseGrid.h"

namespace engine {
namespace {

using Pairs = std::set<std::pair<int, int>>;

Pairs AllPairs(const std::vector<BroadphaseGrid::Item>& items, const LayerMask* masks) {
    Pairs expected;
    for (int i = 0; i < int(items.size()); ++i)
        for (int j = i + 1; j < int(items.size()); ++j) {
            const auto& a = items[i];
            const auto& b = items[j];
            if ((a.dynamic || b.dynamic) && ((masks[a.layer] >> b.layer) & 1u) &&
                a.bounds.Overlaps(b.bounds))
                expected.insert({i, j});
        }
    return expected;
}

// The grid against the obvious all-pairs loop, on crowds with large items,
// bounds crossing cell borders and far-away outliers, for several cell sizes,
// both ways of binning the movers and layer matrices symmetric or not.
TEST(BroadphaseGrid, FindsExactlyThePairsOfTheAllPairsLoopOnceEach) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> pos(-8.0f, 8.0f), size(0.05f, 1.2f), unit(0.0f, 1.0f);
    for (float cell : {0.5f, 1.0f, 3.0f}) {
        BroadphaseGrid grid(cell);  // one grid for every round, as in a world
        for (int round = 0; round < 5; ++round) {
            LayerMask masks[kLayerCount];
            for (auto& m : masks) m = kAllLayers;
            masks[1] &= ~(LayerMask(1) << 1);  // one side's own pairs are not tested
            masks[1] &= ~(LayerMask(1) << 3), masks[3] &= ~(LayerMask(1) << 1);
            // A matrix that is not symmetric: the lower item's mask decides.
            if (round >= 3) masks[2] &= ~(LayerMask(1) << 0);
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
            // With the far outliers the window is at its largest and the
            // movers are few for it (binned by sorting); without, the window
            // is tight and crowded (binned by counting).
            if (round % 2 == 0) {
                items[9].bounds = {Vec3(1e6f, 0, 1e6f), Vec3(1e6f + 1, 1, 1e6f + 1)};
                items[10].bounds = items[9].bounds;
                items[10].dynamic = true;
            }

            const Pairs expected = AllPairs(items, masks);
            std::vector<std::pair<std::int32_t, std::int32_t>> found;
            grid.FindPairs(items, masks, found);
            const std::set<std::pair<int, int>> unique(found.begin(), found.end());
            EXPECT_EQ(unique.size(), found.size()) << "a pair reported twice, cell " << cell;
            EXPECT_EQ(unique, expected) << "cell " << cell;
            EXPECT_GT(expected.size(), 100u);
        }
    }
}

// The statics' bins are kept between steps: every change to a static item
// (bounds, layer, count, order) and a window that moves must show in the
// next step's pairs, and a step that changes nothing about them re-bins none.
TEST(BroadphaseGrid, KeptStaticBinsFollowEveryChangeOfTheStatics) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-6.0f, 6.0f), size(0.1f, 0.8f);
    LayerMask masks[kLayerCount];
    for (auto& m : masks) m = kAllLayers;
    masks[2] &= ~(LayerMask(1) << 1), masks[1] &= ~(LayerMask(1) << 2);
    std::vector<BroadphaseGrid::Item> items;
    for (int i = 0; i < 400; ++i) {
        BroadphaseGrid::Item it;
        const Vec3 c(pos(rng), 0.0f, pos(rng));
        const Vec3 h(size(rng), size(rng), size(rng));
        it.bounds = {c - h, c + h};
        it.layer = static_cast<std::uint8_t>(rng() % 3);
        it.dynamic = i % 3 == 0;
        items.push_back(it);
    }
    const auto firstStatic = [&] {
        return std::find_if(items.begin(), items.end(), [](const auto& it) { return !it.dynamic; });
    };
    const struct {
        const char* change;
        bool rebins;
        std::function<void()> apply;
    } steps[] = {
        {"nothing", false, [] {}},
        {"the moving items move", false,
         [&] {
             for (auto& it : items)
                 if (it.dynamic) it.bounds.min.x += 0.3f, it.bounds.max.x += 0.3f;
         }},
        {"a static moves", true,
         [&] {
             auto it = firstStatic();
             it->bounds.min.z += 2.0f, it->bounds.max.z += 2.0f;
         }},
        {"a static changes layer", true, [&] { firstStatic()->layer = 2; }},
        {"a static grows", true, [&] { firstStatic()->bounds.max.x += 1.5f; }},
        {"a static goes", true, [&] { items.erase(firstStatic()); }},
        {"two statics swap places in the list", true,
         [&] {
             auto a = firstStatic();
             auto b = std::find_if(a + 1, items.end(), [](const auto& it) { return !it.dynamic; });
             std::iter_swap(a, b);
         }},
        {"a moving item walks far off", true,
         [&] {
             items[0].bounds = {Vec3(40, 0, 40), Vec3(41, 1, 41)};
         }},
        {"nothing again", false, [] {}},
    };
    BroadphaseGrid grid(1.0f);
    std::vector<std::pair<std::int32_t, std::int32_t>> found;
    grid.FindPairs(items, masks, found);
    for (const auto& step : steps) {
        step.apply();
        const std::uint64_t before = grid.staticRebuilds();
        grid.FindPairs(items, masks, found);
        EXPECT_EQ(Pairs(found.begin(), found.end()), AllPairs(items, masks)) << step.change;
        EXPECT_EQ(Pairs(found.begin(), found.end()).size(), found.size()) << step.change;
        EXPECT_EQ(grid.staticRebuilds() > before, step.rebins) << step.change;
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
