#include "core/GameLayers.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/runtime/Layers.h"

namespace {

int LayerOf(const char* name) {
    const int layer = engine::Layers::NameToLayer(name);
    EXPECT_GE(layer, 0) << "no layer named " << name;
    return layer;
}

bool Collide(const char* a, const char* b) {
    return !engine::Physics::GetIgnoreLayerCollision(LayerOf(a), LayerOf(b));
}

// The fights rely on the stickman layers named like the two sides' tags
// meeting each other, the paint and the hazards; pairs nobody reacts to
// are not tested at all.
TEST(GameLayersTest, LayerMatrixKeepsThePairsTheGameReactsTo) {
    ConfigureGameLayers();
    const char* const collide[][2] = {
        {"Player", "AI"},   {"Player", "Hazard"}, {"AI", "Hazard"},   {"Player", "Paint"},
        {"AI", "Paint"},    {"Neutral", "Paint"}, {"Player", "Base"}, {"AI", "Base"},
        {"Ball", "Ground"}, {"Ball", "Hazard"},
    };
    for (const auto& p : collide) EXPECT_TRUE(Collide(p[0], p[1])) << p[0] << " - " << p[1];

    const char* const ignored[][2] = {
        {"Player", "Player"},     {"AI", "AI"},           {"Neutral", "Neutral"},
        {"Neutral", "Hazard"},    {"Neutral", "Base"},    {"Player", "Ground"},
        {"AI", "Ground"},         {"Neutral", "Ground"},  {"Paint", "Paint"},
        {"Paint", "Ground"},      {"Paint", "Hazard"},    {"Ball", "Player"},
        {"Ball", "AI"},           {"Ball", "Neutral"},    {"Ball", "Paint"},
        {"Multiplier", "Player"}, {"Multiplier", "Ball"}, {"Effect", "Player"},
        {"Effect", "Ground"},     {"Hazard", "Ground"},   {"Player", "Neutral"},
        {"AI", "Neutral"},
    };
    for (const auto& p : ignored) EXPECT_FALSE(Collide(p[0], p[1])) << p[0] << " - " << p[1];
    // The default layer takes part in nothing.
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(0, layer)) << layer;

    engine::Layers::Reset();
    engine::Physics::ResetLayerMatrix();
}

}  // namespace
