/*
 * Maps a shot's distance to a ball speed.
 */
#include "flow/SharedVariables.h"

#include <algorithm>

float SharedVariables::GetSpeed(float magnitude) const {
    const float span = magnitudes.max - magnitudes.min;
    float t = 0.0f;
    // Equal bounds would divide by zero; t stays 0.
    if (span != 0.0f) t = std::clamp((magnitude - magnitudes.min) / span, 0.0f, 1.0f);
    // The shortest shots fly fastest.
    return speedLimits.Get(1.0f - t);
}
