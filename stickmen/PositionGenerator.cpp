/*
 * Draws a starting edge, depth and inward direction; r = 0.8 gives x = 5.25 by default and
 * direction (-1, 0, 0).
 */
#include "stickmen/PositionGenerator.h"

#include "engine/runtime/Random.h"

PositionGenerator::PositionData PositionGenerator::GetPositionData() const {
    float r = engine::Random::Range(0.0f, 1.0f);
    float side = r > 0.5f ? 1.0f : -1.0f;
    engine::Vec3 position(side * xPosition, yPosition, zPositionRange.Get());
    return PositionData(position, engine::Vec3(-side, 0.0f, 0.0f));
}
