#pragma once
// A polyline drawn as a flat strip of constant width that turns to face the
// camera. Points are in the local space of the object (moved, rotated and
// scaled with it). The colour multiplies the material's albedo; the
// property block's "_Color" overrides the material as for other renderers.

#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Math.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows (new points at the origin) or shrinks the point list. Negative
    // counts are treated as 0.
    void SetPositionCount(int count);
    // Sets point `index` (0 <= index < positionCount(); outside that is a
    // misuse check, engine/runtime/Check.h).
    void SetPosition(int index, const Vec3& localPosition);
    // Point `index`, with the same range check.
    Vec3 GetPosition(int index) const;
    // Replaces all points (positionCount becomes the list's size).
    void SetPositions(std::vector<Vec3> localPositions) { positions_ = std::move(localPositions); }
    const std::vector<Vec3>& positions() const { return positions_; }

    // Strip width in world units at the first and the last point, linear in
    // between (the multiplier scales both).
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    float widthMultiplier = 1.0f;
    void SetWidth(float width) { startWidth = endWidth = width; }
    // Colour at the first and the last point, linear in between.
    Color startColor = Colors::White;
    Color endColor = Colors::White;
    void SetColor(const Color& c) { startColor = endColor = c; }

private:
    std::vector<Vec3> positions_;
};

}  // namespace engine
