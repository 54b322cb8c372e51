#pragma once
// Where and in which direction a neutral stickman starts: at one of the two
// side edges of the arena, walking towards the other. A plain record kept
// inside the stickman factory.

#include "core/FloatRange.h"
#include "engine/runtime/Math.h"

struct PositionGenerator {
    struct PositionData {
        PositionData(const engine::Vec3& position, const engine::Vec3& direction)
            : position(position), direction(direction) {}
        engine::Vec3 position;
        engine::Vec3 direction;
    };

    // Distance of the two side edges from the centre line x = 0.
    float xPosition = 5.25f;
    // Depths (z) at which neutral stickmen start; authored.
    FloatRange zPositionRange;
    // Height of every stickman the factory creates.
    float yPosition = 0.0f;

    // One float draw r in [0, 1] picks the edge (+xPosition when r > 0.5,
    // else -xPosition), then one draw of zPositionRange the depth. The
    // direction points along x towards the other edge.
    PositionData GetPositionData() const;
};
