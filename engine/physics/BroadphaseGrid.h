#pragma once
// Broadphase for crowds on a bounded arena: a uniform grid of square columns
// over the ground plane (x, z), rebuilt every step from the colliders' bounds.
// Within a cell the entries are sorted by (layer, static), so the layer
// matrix and the static-against-static rule discard whole groups before any
// pair is looked at; a pair spanning several cells is reported only by the
// cell holding the lower corner of the two boxes' overlap. Items spanning
// more than kMaxCellsPerItem cells (the ground, long walls) are kept aside and
// checked against every item directly. All buffers keep their capacity, so a
// steady scene allocates nothing per step.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/Aabb.h"
#include "engine/runtime/Layers.h"

namespace engine {

class BroadphaseGrid {
public:
    struct Item {
        Aabb bounds;
        std::uint8_t layer = 0;  // 0..31
        bool dynamic = false;    // has a rigid body
    };

    static constexpr int kMaxCellsPerItem = 64;

    explicit BroadphaseGrid(float cellSize = 1.0f) { SetCellSize(cellSize); }
    // Edge of a grid cell in world units; non-positive values are refused.
    void SetCellSize(float size);
    float cellSize() const { return cellSize_; }

    // Every pair (i, j), i < j, of items whose bounds overlap, whose layers
    // collide according to `collisionMasks` (bit b of entry a) and of which at
    // least one is dynamic. Each pair once; the order depends only on the
    // items. `out` is cleared first.
    void FindPairs(const std::vector<Item>& items, const LayerMask* collisionMasks,
                   std::vector<std::pair<std::int32_t, std::int32_t>>& out);

private:
    std::uint32_t CellKey(float x, float z) const;

    float cellSize_ = 1.0f;
    float inverseCellSize_ = 1.0f;
    std::vector<std::uint64_t> entries_;
    std::vector<std::int32_t> large_;
};

}  // namespace engine
