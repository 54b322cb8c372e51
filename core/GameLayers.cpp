#include "core/GameLayers.h"

#include "engine/physics/Physics.h"

void ConfigureGameLayers() {
    using namespace GameLayer;
    engine::Layers::Reset();
    engine::Layers::SetName(Ground, "Ground");
    engine::Layers::SetName(Player, "Player");
    engine::Layers::SetName(AI, "AI");
    engine::Layers::SetName(Neutral, "Neutral");
    engine::Layers::SetName(Gate, "Multiplier");
    engine::Layers::SetName(Paint, "Paint");
    engine::Layers::SetName(Hazard, "Hazard");
    engine::Layers::SetName(Ball, "Ball");
    engine::Layers::SetName(Base, "Base");
    engine::Layers::SetName(Effect, "Effect");
    // Only the pairs somebody reacts to are tested at all.
    for (int a = 0; a < engine::kLayerCount; ++a)
        for (int b = 0; b < engine::kLayerCount; ++b)
            engine::Physics::IgnoreLayerCollision(a, b, true);
    // Runners react to each other by tag, never to neutral walkers, so the
    // runner-neutral pairs are left out too.
    const int pairs[][2] = {{Ball, Ground}, {Ball, Hazard},   {Player, AI},     {Player, Paint},
                            {AI, Paint},    {Neutral, Paint}, {Player, Hazard}, {AI, Hazard},
                            {Player, Base}, {AI, Base}};
    for (const auto& p : pairs) engine::Physics::IgnoreLayerCollision(p[0], p[1], false);
}
