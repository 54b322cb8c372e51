#pragma once
// Annotation: the authored number is kept between ClampLimits.x (minimum)
// and ClampLimits.y (maximum).

#include "engine/runtime/Math.h"
#include "engine/ui/FieldAnnotation.h"

class ClampAttribute : public engine::FieldAnnotation {
public:
    ClampAttribute(float min, float max) : ClampLimits(min, max) {}

    engine::Vec2 ClampLimits;
};
