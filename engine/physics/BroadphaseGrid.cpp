#include "engine/physics/BroadphaseGrid.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/runtime/Headroom.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

constexpr int kCellRange = 32767;
// Cells of slack around the items when the window has to move, so that a
// crowd walking about does not move it (and re-bin the statics) every step.
constexpr int kWindowMargin = 4;

// Cell coordinate, clamped so that far-away or non-finite bounds land in the
// border cells instead of wrapping. The floor is taken by truncating and
// stepping down (exact within the range): std::floor is a library call on
// the baseline instruction set, four per item and step.
int CellCoord(float v, float inverse) {
    const float c = v * inverse;
    if (!(c > -kCellRange)) return -kCellRange;
    if (!(c < kCellRange)) return kCellRange;
    const int t = static_cast<int>(c);  // towards zero
    return static_cast<float>(t) > c ? t - 1 : t;
}

bool Collides(const LayerMask* masks, const BroadphaseGrid::Item& a,
              const BroadphaseGrid::Item& b) {
    return (masks[a.layer & 31] >> (b.layer & 31)) & 1u;
}

}  // namespace

void BroadphaseGrid::SetCellSize(float size) {
    if (!(size > 0.0f) || !std::isfinite(size)) {
        Log::Error("BroadphaseGrid: cell size must be a positive number; keeping " +
                   std::to_string(cellSize_));
        return;
    }
    cellSize_ = size;
    inverseCellSize_ = 1.0f / size;
    binnedWidth_ = -1;  // the statics' bins are in the old cells
}

void BroadphaseGrid::ChooseWindow(const std::vector<Item>& items) {
    // The cells the binned items cover.
    int minX = kCellRange, maxX = -kCellRange, minZ = kCellRange, maxZ = -kCellRange;
    bool any = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Span& s = spans_[i];
        if (s.x0 > s.x1) continue;  // large
        any = true;
        minX = std::min(minX, s.x0), maxX = std::max(maxX, s.x1);
        minZ = std::min(minZ, s.z0), maxZ = std::max(maxZ, s.z1);
    }
    if (!any) minX = maxX = minZ = maxZ = 0;
    // Keep the window while it holds everything and is not far too large.
    const bool holds = width_ > 0 && minX >= originX_ && maxX < originX_ + width_ &&
                       minZ >= originZ_ && maxZ < originZ_ + depth_;
    const long used = long(maxX - minX + 1) * long(maxZ - minZ + 1);
    const long area = long(width_) * long(depth_);
    if (holds && (used * 4 >= area || area <= 1024)) return;

    auto fit = [&](int lo, int hi, std::vector<std::int32_t>& starts, int& origin, int& side) {
        side = std::min(hi - lo + 1 + 2 * kWindowMargin, kMaxSide);
        origin = lo - kWindowMargin;
        if (hi - lo + 1 + 2 * kWindowMargin > kMaxSide) {
            // Too wide: centre the window on the middle item; the outliers
            // share the border cells.
            auto mid = starts.begin() + static_cast<std::ptrdiff_t>(starts.size() / 2);
            std::nth_element(starts.begin(), mid, starts.end());
            origin = std::clamp(*mid - kMaxSide / 2, lo, hi - kMaxSide + 1);
        }
    };
    scratch_.clear();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (spans_[i].x0 <= spans_[i].x1) scratch_.push_back(spans_[i].x0);
    fit(minX, maxX, scratch_, originX_, width_);
    scratch_.clear();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (spans_[i].x0 <= spans_[i].x1) scratch_.push_back(spans_[i].z0);
    fit(minZ, maxZ, scratch_, originZ_, depth_);
}

void BroadphaseGrid::SetEntry(Entry& e, const Aabb& bounds, std::int32_t id, const Span& span,
                              std::uint32_t layer) const {
    // Field by field: an entry put together elsewhere and copied in whole
    // is read back before its narrow fields have landed, which stalls.
    e.bounds = bounds;
    e.id = id;
    e.x0 = std::uint16_t(std::clamp(span.x0 - originX_, 0, width_ - 1));
    e.z0 = std::uint16_t(std::clamp(span.z0 - originZ_, 0, depth_ - 1));
    e.layer = std::uint8_t(layer & 31);
}

template <class Make>
void BroadphaseGrid::Bin(const std::vector<Span>& spans, Make&& entry, std::size_t slots,
                         Cells& grid) {
    // Counting sort: count the entries per slot, turn the counts into
    // starts, then place every entry (in item order within each slot).
    const std::size_t keys = std::size_t(width_) * std::size_t(depth_) * slots;
    grid.start.assign(keys + 1, 0);
    for (std::size_t k = 0; k < spans.size(); ++k) {
        const std::size_t slot = entry(k).second;
        ForEachCell(spans[k], [&](std::size_t cell) { ++grid.start[cell * slots + slot + 1]; });
    }
    for (std::size_t c = 0; c < keys; ++c) grid.start[c + 1] += grid.start[c];
    grid.entries.Resize(grid.start[keys]);
    // The starts double as cursors, each ending at the next slot's start;
    // shifted back below.
    for (std::size_t k = 0; k < spans.size(); ++k) {
        // No structured binding: clang 14 lambdas cannot capture one.
        const auto placed = entry(k);
        const std::size_t slot = placed.second;
        ForEachCell(spans[k], [&](std::size_t cell) {
            grid.entries.Set(grid.start[cell * slots + slot]++, placed.first);
        });
    }
    for (std::size_t c = keys; c > 0; --c) grid.start[c] = grid.start[c - 1];
    grid.start[0] = 0;
}

void BroadphaseGrid::BinMoving(const std::vector<Item>& items) {
    movingRuns_.clear();
    // Within a cell the movers are grouped by layer (in item order within
    // each), so that the pair walk skips whole groups the layer matrix
    // keeps apart: the layers present are numbered in order.
    std::uint32_t present = 0;
    for (const std::int32_t id : moving_) present |= 1u << (items[std::size_t(id)].layer & 31);
    std::uint8_t rank[kLayerCount] = {};
    std::uint8_t layerOfRank[kLayerCount] = {};
    std::size_t layers = 0;
    for (int l = 0; l < kLayerCount; ++l)
        if ((present >> l) & 1u)
            rank[l] = std::uint8_t(layers), layerOfRank[layers++] = std::uint8_t(l);
    // Each mover's entry is made once, then copied into each of its cells.
    movingItemEntries_.resize(moving_.size());
    for (std::size_t k = 0; k < moving_.size(); ++k) {
        const std::int32_t id = moving_[k];
        const Item& it = items[std::size_t(id)];
        SetEntry(movingItemEntries_[k], it.bounds, id, movingSpans_[k], it.layer);
    }
    auto entryOf = [&](std::size_t k) -> std::pair<const Entry&, std::size_t> {
        const Entry& e = movingItemEntries_[k];
        return {e, std::size_t(rank[e.layer])};
    };
    Cells& grid = movingCells_;
    const std::size_t cells = std::size_t(width_) * std::size_t(depth_);
    // The window cells the spans cover, counted without walking them.
    std::size_t count = 0;
    for (const Span& s : movingSpans_) {
        const Span w = InWindow(s);
        count += std::size_t(w.x1 - w.x0 + 1) * std::size_t(w.z1 - w.z0 + 1);
    }
    if (count * 8 >= cells) {
        // Dense: a counting sort over the whole window, then its occupied
        // (cell, layer) slots.
        Bin(movingSpans_, entryOf, layers, grid);
        const std::vector<std::uint32_t>& start = grid.start;
        for (std::size_t key = 0; key < cells * layers; ++key)
            if (start[key] != start[key + 1])
                movingRuns_.push_back({std::uint32_t(key / layers), layerOfRank[key % layers],
                                       start[key], start[key + 1]});
        return;
    }
    // Sparse (a few movers on a large window): sorting (cell, layer, item)
    // keys costs less than walking every cell, and gives the same order.
    cellKeys_.clear();
    for (std::size_t k = 0; k < movingSpans_.size(); ++k) {
        const std::uint64_t layer = items[std::size_t(moving_[k])].layer & 31;
        ForEachCell(movingSpans_[k], [&](std::size_t cell) {
            cellKeys_.push_back(std::uint64_t(cell) << 37 | layer << 32 | k);
        });
    }
    std::sort(cellKeys_.begin(), cellKeys_.end());
    grid.entries.Resize(cellKeys_.size());
    for (std::size_t at = 0; at < cellKeys_.size(); ++at) {
        const std::uint64_t key = cellKeys_[at];
        const auto cell = std::uint32_t(key >> 37);
        const auto layer = std::uint32_t(key >> 32 & 31);
        if (movingRuns_.empty() || movingRuns_.back().cell != cell ||
            movingRuns_.back().layer != layer)
            movingRuns_.push_back({cell, layer, std::uint32_t(at), std::uint32_t(at)});
        grid.entries.Set(at, movingItemEntries_[std::size_t(key & 0xffffffffu)]);
        ++movingRuns_.back().end;
    }
}

void BroadphaseGrid::Reserve(std::size_t items) {
    for (auto* list : {&spans_, &movingSpans_, &staticSpans_}) list->reserve(items);
    for (auto* list : {&large_, &moving_, &staticItems_}) list->reserve(items);
    movingItemEntries_.reserve(items);
    staticKeys_.reserve(items);
    // The movers' cell lists: an item no wider than a cell covers at most
    // four cells (stickmen and balls are), so this is the most a step
    // of that many movers needs; wider ones may still grow the lists.
    cellKeys_.reserve(items * 4);
    movingRuns_.reserve(items * 4);
    movingCells_.entries.Reserve(items * 4);
}

void BroadphaseGrid::KeepHeadroom() {
    // Twice the most pairs the cells have held, and room for the last
    // entry's pairs past them.
    const std::size_t want = 2 * foundPeak_ + 1024;
    if (found_.size() < want) found_.resize(std::max(want, found_.size() + found_.size() / 2));
}

void BroadphaseGrid::Entries::Resize(std::size_t n) {
    for (auto* list : {&minX, &maxX, &minY, &maxY, &minZ, &maxZ}) list->resize(n);
    for (auto* list : {&x0, &z0, &id}) list->resize(n);
}

void BroadphaseGrid::Entries::Reserve(std::size_t n) {
    for (auto* list : {&minX, &maxX, &minY, &maxY, &minZ, &maxZ}) ReserveGrowing(*list, n);
    for (auto* list : {&x0, &z0, &id}) ReserveGrowing(*list, n);
}

bool BroadphaseGrid::SortItems(const std::vector<Item>& items) {
    large_.clear();
    moving_.clear();
    movingSpans_.clear();
    staticItems_.clear();
    staticSpans_.clear();
    // Large items aside (marked by an empty span). The statics are compared
    // with the ones binned as they come.
    spans_.resize(items.size());
    bool sameStatics = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        Span s{CellCoord(it.bounds.min.x, inverseCellSize_),
               CellCoord(it.bounds.max.x, inverseCellSize_),
               CellCoord(it.bounds.min.z, inverseCellSize_),
               CellCoord(it.bounds.max.z, inverseCellSize_)};
        const long cells = long(s.x1 - s.x0 + 1) * long(s.z1 - s.z0 + 1);
        if (cells > kMaxCellsPerItem) {
            large_.push_back(static_cast<std::int32_t>(i));
            s = Span{1, 0, 1, 0};
        } else if (it.dynamic) {
            moving_.push_back(static_cast<std::int32_t>(i));
            movingSpans_.push_back(s);
        } else {
            const std::size_t k = staticItems_.size();
            const StaticKey key{it.bounds, it.layer};
            sameStatics = sameStatics && k < staticKeys_.size() &&
                          std::memcmp(&key, &staticKeys_[k], sizeof(StaticKey)) == 0;
            staticItems_.push_back(static_cast<std::int32_t>(i));
            staticSpans_.push_back(s);
        }
        spans_[i] = s;
    }
    return sameStatics && staticItems_.size() == staticKeys_.size();
}

void BroadphaseGrid::BinStatics(const std::vector<Item>& items) {
    staticKeys_.clear();
    std::uint32_t present = 0;
    for (const std::int32_t id : staticItems_) {
        const Item& it = items[std::size_t(id)];
        staticKeys_.push_back({it.bounds, it.layer});
        present |= 1u << (it.layer & 31);
    }
    // Per cell one group per layer, as for the movers: a mover skips the
    // statics its layer ignores (stickmen the ground tiles) whole.
    std::uint8_t rank[kLayerCount] = {};
    staticLayers_ = 0;
    for (int l = 0; l < kLayerCount; ++l)
        if ((present >> l) & 1u)
            rank[l] = std::uint8_t(staticLayers_),
            staticLayerOfRank_[staticLayers_++] = std::uint8_t(l);
    Bin(
        staticSpans_,
        [&](std::size_t k) {
            std::pair<Entry, std::size_t> placed{};
            SetEntry(placed.first, staticKeys_[k].bounds, std::int32_t(k), staticSpans_[k],
                     staticKeys_[k].layer);
            placed.second = rank[staticKeys_[k].layer & 31];
            return placed;
        },
        staticLayers_, staticCells_);
    // The entries' items are filled in each step; room for them now.
    staticEntryItem_.reserve(staticCells_.entries.id.capacity());
    binnedOriginX_ = originX_, binnedOriginZ_ = originZ_;
    binnedWidth_ = width_, binnedDepth_ = depth_;
    ++staticRebuilds_;
}

BroadphaseGrid::Pair* BroadphaseGrid::Room(std::size_t n, std::size_t more) {
    if (found_.size() < n + more) found_.resize(std::max(n + more, 2 * found_.size()));
    return found_.data();
}

inline std::size_t BroadphaseGrid::TestRow(const Probe& a, const Entries& row,
                                           const std::int32_t* ids, std::uint32_t begin,
                                           std::uint32_t end, std::uint32_t keepIfLower,
                                           std::uint32_t keepIfHigher, Pair* found, std::size_t n) {
    // In blocks: first every entry's test, side by side and without
    // branches, then the pairs, each written and kept by moving the end on
    // by the test's outcome (hard to guess: no branch on it either).
    constexpr std::uint32_t kBlock = 64;
    std::uint32_t keep[kBlock];
    const float aMinX = a.bounds.min.x, aMaxX = a.bounds.max.x, aMinY = a.bounds.min.y,
                aMaxY = a.bounds.max.y, aMinZ = a.bounds.min.z, aMaxZ = a.bounds.max.z;
    const std::int32_t cx = a.cx, cz = a.cz;
    const std::uint32_t cornerX = a.cornerX, cornerZ = a.cornerZ;
    for (std::uint32_t from = begin; from < end; from += kBlock) {
        const std::uint32_t m = std::min(kBlock, end - from);
        const float* minX = row.minX.data() + from;
        const float* maxX = row.maxX.data() + from;
        const float* minY = row.minY.data() + from;
        const float* maxY = row.maxY.data() + from;
        const float* minZ = row.minZ.data() + from;
        const float* maxZ = row.maxZ.data() + from;
        const std::int32_t* x0 = row.x0.data() + from;
        const std::int32_t* z0 = row.z0.data() + from;
        // A pair overlapping in several cells is reported by the one
        // holding the lower corner of the overlap, whose cell is the larger
        // of the two boxes' lower-corner cells (floor is monotonic); both
        // being at or below this cell, it is this one when either is here.
        for (std::uint32_t j = 0; j < m; ++j)
            keep[j] = std::uint32_t(aMinX <= maxX[j]) & std::uint32_t(minX[j] <= aMaxX) &
                      std::uint32_t(aMinY <= maxY[j]) & std::uint32_t(minY[j] <= aMaxY) &
                      std::uint32_t(aMinZ <= maxZ[j]) & std::uint32_t(minZ[j] <= aMaxZ) &
                      (cornerX | std::uint32_t(x0[j] == cx)) &
                      (cornerZ | std::uint32_t(z0[j] == cz));
        const std::int32_t* id = ids + from;
        for (std::uint32_t j = 0; j < m; ++j) {
            const std::int32_t other = id[j];
            const bool lower = a.id < other;
            found[n] = lower ? Pair{a.id, other} : Pair{other, a.id};
            n += keep[j] & (lower ? keepIfLower : keepIfHigher);
        }
    }
    return n;
}

std::size_t BroadphaseGrid::OneCellPairs(std::size_t first, std::size_t last,
                                         const LayerMask* masks, std::size_t n) {
    // Per mover: its own layer group (later entries only, those being in
    // item order), the cell's later groups, then the statics. The layer
    // matrix is read per group (all its entries share a layer), and for
    // each pair from the lower item's side.
    const std::size_t c = movingRuns_[first].cell;
    const std::uint32_t cellEnd = movingRuns_[last - 1].end;
    const auto cx = static_cast<std::int32_t>(c % std::size_t(width_));
    const auto cz = static_cast<std::int32_t>(c / std::size_t(width_));
    const std::size_t sl = staticLayers_;
    const std::uint32_t* sCell = staticCells_.start.data() + c * sl;  // sl + 1 starts
    const std::uint32_t sCount = sCell[sl] - sCell[0];
    const Entries& moving = movingCells_.entries;
    const Entries& statics = staticCells_.entries;
    for (std::size_t g = first; g < last; ++g) {
        const Run& group = movingRuns_[g];
        const LayerMask maskA = masks[group.layer];
        for (std::uint32_t a = group.begin; a < group.end; ++a) {
            const Probe probe{{{moving.minX[a], moving.minY[a], moving.minZ[a]},
                               {moving.maxX[a], moving.maxY[a], moving.maxZ[a]}},
                              moving.id[a],
                              cx,
                              cz,
                              std::uint32_t(moving.x0[a] == cx),
                              std::uint32_t(moving.z0[a] == cz)};
            Pair* found = Room(n, std::size_t(cellEnd - a) + sCount);
            auto row = [&](const Entries& entries, const std::int32_t* ids, std::uint32_t begin,
                           std::uint32_t end, std::uint32_t layer) {
                const std::uint32_t lower = (maskA >> layer) & 1u;
                const std::uint32_t higher = (masks[layer] >> group.layer) & 1u;
                if (lower | higher)
                    n = TestRow(probe, entries, ids, begin, end, lower, higher, found, n);
            };
            row(moving, moving.id.data(), a + 1, group.end, group.layer);
            for (std::size_t h = g + 1; h < last; ++h)
                row(moving, moving.id.data(), movingRuns_[h].begin, movingRuns_[h].end,
                    movingRuns_[h].layer);
            for (std::size_t q = 0; q < sl; ++q)
                row(statics, staticEntryItem_.data(), sCell[q], sCell[q + 1],
                    staticLayerOfRank_[q]);
        }
    }
    return n;
}

std::size_t BroadphaseGrid::CellPairs(const LayerMask* masks) {
    // The statics' entries as this step's items (the bins hold ordinals).
    const std::vector<std::int32_t>& ordinals = staticCells_.entries.id;
    staticEntryItem_.resize(ordinals.size());
    for (std::size_t e = 0; e < ordinals.size(); ++e)
        staticEntryItem_[e] = staticItems_[std::size_t(ordinals[e])];
    std::size_t n = 0;
    for (std::size_t r = 0; r < movingRuns_.size();) {
        // The layer groups [r, last) of one cell.
        std::size_t last = r + 1;
        while (last < movingRuns_.size() && movingRuns_[last].cell == movingRuns_[r].cell) ++last;
        n = OneCellPairs(r, last, masks, n);
        r = last;
    }
    return n;
}

void BroadphaseGrid::LargePairs(const std::vector<Item>& items, const LayerMask* masks,
                                std::vector<std::pair<std::int32_t, std::int32_t>>& out) const {
    // Each large item against every other item, each pair of large items once.
    for (std::size_t k = 0; k < large_.size(); ++k) {
        const std::int32_t l = large_[k];
        const Item& big = items[std::size_t(l)];
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::int32_t j = static_cast<std::int32_t>(i);
            if (j == l) continue;
            const Item& other = items[i];
            if (!big.dynamic && !other.dynamic) continue;
            if (!(l < j ? Collides(masks, big, other) : Collides(masks, other, big))) continue;
            if (!big.bounds.Overlaps(other.bounds)) continue;
            if (std::find(large_.begin(), large_.begin() + static_cast<std::ptrdiff_t>(k), j) !=
                large_.begin() + static_cast<std::ptrdiff_t>(k))
                continue;  // this pair of large items was reported already
            out.emplace_back(std::min(l, j), std::max(l, j));
        }
    }
}

void BroadphaseGrid::FindPairs(const std::vector<Item>& items, const LayerMask* masks,
                               std::vector<std::pair<std::int32_t, std::int32_t>>& out) {
    assert(items.size() < (std::size_t(1) << 31) && "BroadphaseGrid: too many items");
    out.clear();
    const bool sameStatics = SortItems(items);
    ChooseWindow(items);
    // The statics' bins again only when something about them changed.
    if (!sameStatics || originX_ != binnedOriginX_ || originZ_ != binnedOriginZ_ ||
        width_ != binnedWidth_ || depth_ != binnedDepth_)
        BinStatics(items);
    BinMoving(items);
    const std::size_t n = CellPairs(masks);
    foundPeak_ = std::max(foundPeak_, n);
    out.assign(found_.begin(), found_.begin() + std::ptrdiff_t(n));
    LargePairs(items, masks, out);
}

}  // namespace engine
