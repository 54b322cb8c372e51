#pragma once
// Broadphase for crowds on a bounded arena: a uniform grid of square columns
// over the ground plane (x, z). The grid is a plain cell array over the
// window the items occupy (at most kMaxSide cells a side; anything beyond
// lands in the border cells, which costs time, never pairs), filled by a
// counting sort, so binning is linear in the entries; a few movers on a large
// window are sorted by cell instead, which does not walk every cell.
//
// Items without a body (static ones: ground tiles, obstacles, splats) sit in
// a grid of their own, binned again only when one of them changed (bounds,
// layer, count or order) or the window moved; a crowd walking over a still
// scene re-bins only the moving items. Static pairs are never looked at.
// Within a cell the movers and the statics are grouped by layer, so that
// groups the layer matrix keeps apart are skipped whole (stickmen never look
// at the ground tiles under them), and the matrix is checked before the
// bounds; a pair spanning several cells is reported only by the cell holding
// the lower corner of the two boxes' overlap. Items spanning more than
// kMaxCellsPerItem cells (the ground, long walls) are kept aside and checked
// against every item directly. All buffers keep their capacity, so a steady
// scene allocates nothing per step.

#include <algorithm>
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
    static constexpr int kMaxSide = 512;

    explicit BroadphaseGrid(float cellSize = 1.0f) { SetCellSize(cellSize); }
    // Edge of a grid cell in world units; non-positive values are refused.
    void SetCellSize(float size);
    float cellSize() const { return cellSize_; }

    // Every pair (i, j), i < j, of items whose bounds overlap, whose layers
    // collide according to `collisionMasks` (bit b of entry a, a being the
    // layer of item i) and of which at least one is dynamic. Each pair once;
    // the order depends only on the items. `out` is cleared first.
    void FindPairs(const std::vector<Item>& items, const LayerMask* collisionMasks,
                   std::vector<std::pair<std::int32_t, std::int32_t>>& out);

    // Room in the lists kept per item for `items` items, so that a step
    // with no more items than that allocates nothing for them (movers no
    // wider than a cell included).
    void Reserve(std::size_t items);
    // Room for twice the most cell pairs any search has found; called where
    // allocating is allowed (after a template copy).
    void KeepHeadroom();

    // Times the static grid was binned (for tests and benchmarks).
    std::uint64_t staticRebuilds() const { return staticRebuilds_; }

private:
    using Pair = std::pair<std::int32_t, std::int32_t>;
    // Cells an item covers, in grid coordinates (before the window).
    struct Span {
        std::int32_t x0, x1, z0, z1;
    };
    // An item's grid entry: its bounds, id and lower-corner cell.
    struct Entry {
        Aabb bounds;
        std::int32_t id;         // item index (dynamic) or static ordinal
        std::uint16_t x0, z0;    // window cell of the bounds' lower corner
        std::uint8_t layer = 0;  // 0..31
    };
    // A grid's entries field by field, one array each, so that the pair
    // test reads every field of a row of entries in order and the compiler
    // tests several entries at once.
    struct Entries {
        std::vector<float> minX, maxX, minY, maxY, minZ, maxZ;
        std::vector<std::int32_t> x0, z0, id;
        std::size_t size() const { return id.size(); }
        void Resize(std::size_t n);
        void Reserve(std::size_t n);
        void Set(std::size_t at, const Entry& e) {
            minX[at] = e.bounds.min.x, maxX[at] = e.bounds.max.x;
            minY[at] = e.bounds.min.y, maxY[at] = e.bounds.max.y;
            minZ[at] = e.bounds.min.z, maxZ[at] = e.bounds.max.z;
            x0[at] = e.x0, z0[at] = e.z0, id[at] = e.id;
        }
    };
    // A grid of entries: per cell c and group g (of `groups` a cell) the
    // entries [start[c * groups + g], start[c * groups + g + 1]).
    struct Cells {
        std::vector<std::uint32_t> start;
        Entries entries;
    };
    // One entry about to be tested against a row of others, in the cell
    // (cx, cz): whether the entry's own lower corner lies in the cell, on
    // each axis, settles half of the test of which cell reports the pair.
    struct Probe {
        Aabb bounds;
        std::int32_t id;
        std::int32_t cx, cz;
        std::uint32_t cornerX, cornerZ;  // 1 when the entry's lower corner is in this column
    };
    // The moving items' grid: only the occupied cells, in cell order, each
    // as one group per layer (in layer order) with its entries [begin, end)
    // in item order.
    struct Run {
        std::uint32_t cell, layer, begin, end;
    };
    // A static item as it was binned: what must match to reuse the bins.
    struct StaticKey {
        Aabb bounds;
        std::uint32_t layer;
    };

    // Calls visit(cell) for every window cell of the span, row by row.
    template <class Visit>
    void ForEachCell(const Span& s, Visit&& visit) const {
        const Span w = InWindow(s);
        for (int z = w.z0; z <= w.z1; ++z)
            for (int x = w.x0; x <= w.x1; ++x) visit(std::size_t(z * width_ + x));
    }
    // The span in window cells, clamped to the window.
    Span InWindow(const Span& s) const {
        return {
            std::clamp(s.x0 - originX_, 0, width_ - 1), std::clamp(s.x1 - originX_, 0, width_ - 1),
            std::clamp(s.z0 - originZ_, 0, depth_ - 1), std::clamp(s.z1 - originZ_, 0, depth_ - 1)};
    }
    void SetEntry(Entry& e, const Aabb& bounds, std::int32_t id, const Span& span,
                  std::uint32_t layer) const;
    // Counting sort of the spans' cells, each cell split into `slots`;
    // `entry(k)` gives span k's entry and slot.
    template <class Make>
    void Bin(const std::vector<Span>& spans, Make&& entry, std::size_t slots, Cells& grid);
    // The steps of FindPairs, in order.
    // Spans of every item, which lists each is on; true when the statics
    // are the ones binned (same bounds and layers in the same order).
    bool SortItems(const std::vector<Item>& items);
    void ChooseWindow(const std::vector<Item>& items);
    void BinStatics(const std::vector<Item>& items);
    void BinMoving(const std::vector<Item>& items);
    // The pairs of every occupied cell into found_; returns their count.
    std::size_t CellPairs(const LayerMask* masks);
    // The pairs of the cell of runs [first, last) at found_[n...].
    std::size_t OneCellPairs(std::size_t first, std::size_t last, const LayerMask* masks,
                             std::size_t n);
    void LargePairs(const std::vector<Item>& items, const LayerMask* masks,
                    std::vector<std::pair<std::int32_t, std::int32_t>>& out) const;
    // Room in found_ for `more` pairs after the first n.
    Pair* Room(std::size_t n, std::size_t more);
    // Probe `a` against the entries [begin, end) of `row` (whose items are
    // `ids`), keeping each pair whose boxes overlap and which this cell
    // reports, when the layer matrix lets it: `keepIfLower` where a's item
    // is the lower of the two, `keepIfHigher` otherwise (0 or 1). Writes
    // them from found[n] on; returns the new count.
    [[gnu::always_inline]] static std::size_t TestRow(const Probe& a, const Entries& row,
                                                      const std::int32_t* ids, std::uint32_t begin,
                                                      std::uint32_t end, std::uint32_t keepIfLower,
                                                      std::uint32_t keepIfHigher, Pair* found,
                                                      std::size_t n);

    float cellSize_ = 1.0f;
    float inverseCellSize_ = 1.0f;
    // The window: cell (x, z) of the plane is cell
    // (clamp(x - originX_), clamp(z - originZ_)) of the arrays.
    int originX_ = 0, originZ_ = 0, width_ = 0, depth_ = 0;

    std::vector<Span> spans_;           // per item
    std::vector<std::int32_t> large_;   // items checked against everything
    std::vector<std::int32_t> moving_;  // dynamic items in the grids
    std::vector<Span> movingSpans_;
    std::vector<Entry> movingItemEntries_;  // per entry of moving_
    // The movers' entries by cell: a counting sort in dense scenes, sorted
    // (cell, layer, item) keys in sparse ones (then `start` is not used).
    Cells movingCells_;
    std::vector<std::uint64_t> cellKeys_;
    std::vector<Run> movingRuns_;

    std::vector<std::int32_t> staticItems_;      // static ordinal -> item index, this step
    std::vector<StaticKey> staticKeys_;          // as binned
    std::vector<std::int32_t> staticEntryItem_;  // per static entry, its item this step
    std::vector<Span> staticSpans_;
    // The statics' grid, one group per layer present in each cell (layers
    // in order), each group in static order.
    Cells staticCells_;
    std::size_t staticLayers_ = 0;
    std::uint8_t staticLayerOfRank_[kLayerCount] = {};
    int binnedOriginX_ = 0, binnedOriginZ_ = 0, binnedWidth_ = -1, binnedDepth_ = -1;
    std::uint64_t staticRebuilds_ = 0;

    std::vector<std::int32_t> scratch_;
    std::vector<Pair> found_;    // the cells' pairs, and room after them
    std::size_t foundPeak_ = 0;  // the most cell pairs of any search
};

}  // namespace engine
