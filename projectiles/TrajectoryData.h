#pragma once
// The computed arc of one shot, copied into every ball that flies it.

#include "engine/runtime/Math.h"

struct TrajectoryData {
    TrajectoryData() = default;
    TrajectoryData(const engine::Vec3& initialVelocity, float timeToTarget, float speed)
        : initialVelocity(initialVelocity), timeToTarget(timeToTarget), speed(speed) {}

    // Launch velocity, world units per unit of arc time.
    engine::Vec3 initialVelocity{0.0f};
    // Arc time from the start point to the aim point.
    float timeToTarget = 0.0f;
    // Playback rate: a ball covers speed x timeToTarget of arc time per
    // second, so it reaches the aim point 1 / speed seconds after launch.
    float speed = 0.0f;
};
