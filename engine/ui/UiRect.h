#pragma once
// An axis-aligned rectangle in screen pixels (origin bottom-left) or canvas
// units, as min and max corners.

#include "engine/runtime/Math.h"

namespace engine {

struct UiRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    static UiRect FromPositionSize(Vec2 position, Vec2 size) { return {position, position + size}; }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    // Inclusive of the min edges, exclusive of the max edges, so two
    // rectangles that share an edge never both contain a point on it.
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y;
    }
};

}  // namespace engine
