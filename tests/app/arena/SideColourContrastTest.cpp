// Every pair of things a player must tell apart stays apart for every eye:
// the shipped colours, as drawn (each with its own glow added), compared in
// CIELAB with normal vision and under simulated protanopia, deuteranopia and
// tritanopia (ColorContrast). The table of pairs and their four distances is
// printed with the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/arena/ArenaConfig.h"
#include "utility/ColorContrast.h"

namespace {

constexpr ColorVision kVisions[] = {ColorVision::Normal, ColorVision::Protanopia,
                                    ColorVision::Deuteranopia, ColorVision::Tritanopia};

// What the screen shows of a flat colour with its emission: the lit colour
// plus colour times emission, near the colour itself times (1 + emission)
// under the arena's near-white light, clipped.
engine::Color Drawn(const engine::Color& c, float emission) {
    auto ch = [&](float v) { return std::clamp(v * (1.0f + emission), 0.0f, 1.0f); };
    return {ch(c.r), ch(c.g), ch(c.b), 1.0f};
}

// A thing on screen in each of the looks it takes (a side's stickmen and
// its paint on the floor).
struct Thing {
    std::string name;
    std::vector<engine::Color> looks;
};

// The least distance between any look of `a` and any of `b` under `v`.
float Apart(const Thing& a, const Thing& b, ColorVision v) {
    float least = 1e9f;
    for (const engine::Color& x : a.looks)
        for (const engine::Color& y : b.looks)
            least = std::min(least, ColorContrast::DeltaE(x, y, v));
    return least;
}

TEST(SideColourContrastTest, EveryPairStaysApartForEveryEye) {
    ArenaConfig c;
    std::string error;
    ASSERT_TRUE(LoadArenaConfig(std::string(PAINTDUEL_SOURCE_DIR) + "/assets/arena.json", c, error))
        << error;
    auto side = [&](const char* name, const engine::Color& color) {
        return Thing{name,
                     {Drawn(color, c.base.stickmanEmission), Drawn(color, c.paint.splatEmission)}};
    };
    const Thing player = side("player", c.player.color);
    const Thing ai = side("computer", c.ai.color);
    const Thing lava{"lava", {Drawn(c.hazardLook.lavaColor, c.hazardLook.lavaEmission)}};
    const Thing water{"water", {Drawn(c.hazardLook.waterColor, c.hazardLook.waterEmission)}};
    const Thing floor{"floor", {c.arena.groundColor}};
    const Thing neutral{"neutral stickmen", {Drawn(c.arena.neutralColor, c.arena.neutralEmission)}};

    std::vector<std::pair<const Thing*, const Thing*>> pairs{{&player, &ai}};
    for (const Thing* s : {&player, &ai})
        for (const Thing* other : {&lava, &water, &floor, &neutral}) pairs.emplace_back(s, other);
    std::vector<Thing> gates;
    for (const GateKind& k : c.gates.kinds)
        gates.push_back(
            {"gate x" + std::to_string(k.amount), {Drawn(k.color, c.gates.layout.emission)}});
    for (const Thing& g : gates) pairs.emplace_back(&g, &floor);

    // CIELAB distance that reads as another colour at a glance on a small
    // figure.
    constexpr float kApart = 30.0f;
    std::printf("%-28s %9s %9s %9s %9s\n", "pair", "normal", "protan", "deutan", "tritan");
    for (const auto& [a, b] : pairs) {
        const std::string name = a->name + " / " + b->name;
        std::printf("%-28s", name.c_str());
        for (ColorVision v : kVisions) {
            const float d = Apart(*a, *b, v);
            std::printf(" %9.1f", d);
            EXPECT_GE(d, kApart) << name << ", " << ColorContrast::Name(v);
        }
        std::printf("\n");
    }
    EXPECT_EQ(pairs.size(), 9u + gates.size());
}

// The simulation itself: grey is seen as grey by everyone, and the
// confusion pair of each deficiency (pure red against pure green for the
// red-green ones) comes out far closer than with normal vision.
TEST(SideColourContrastTest, SimulationKeepsGreyAndMergesTheConfusionColours) {
    const engine::Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    const engine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    const engine::Color green{0.0f, 0.6f, 0.0f, 1.0f};
    const float normal = ColorContrast::DeltaE(red, green, ColorVision::Normal);
    for (ColorVision v : kVisions) {
        SCOPED_TRACE(ColorContrast::Name(v));
        const engine::Vec3 g = ColorContrast::Lab(grey, v);
        EXPECT_NEAR(g.y, 0.0f, 1.5f);
        EXPECT_NEAR(g.z, 0.0f, 1.5f);
    }
    EXPECT_LT(ColorContrast::DeltaE(red, green, ColorVision::Protanopia), normal * 0.5f);
    EXPECT_LT(ColorContrast::DeltaE(red, green, ColorVision::Deuteranopia), normal * 0.5f);
    // Tritanopia confuses blue with green, not red with green.
    const engine::Color blue{0.2f, 0.4f, 0.9f, 1.0f};
    const engine::Color teal{0.1f, 0.55f, 0.5f, 1.0f};
    EXPECT_LT(ColorContrast::DeltaE(blue, teal, ColorVision::Tritanopia),
              ColorContrast::DeltaE(blue, teal, ColorVision::Normal) * 0.5f);
}

}  // namespace
