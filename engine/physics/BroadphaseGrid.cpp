#include "engine/physics/BroadphaseGrid.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/runtime/Log.h"

namespace engine {
namespace {

constexpr int kIndexBits = 26;
constexpr std::uint64_t kIndexMask = (std::uint64_t(1) << kIndexBits) - 1;
constexpr int kCellRange = 32767;

}  // namespace

void BroadphaseGrid::SetCellSize(float size) {
    if (!(size > 0.0f) || !std::isfinite(size)) {
        Log::Error("BroadphaseGrid: cell size must be a positive number; keeping " +
                   std::to_string(cellSize_));
        return;
    }
    cellSize_ = size;
    inverseCellSize_ = 1.0f / size;
}

namespace {
// Cell coordinate, clamped so that far-away or non-finite bounds land in the
// border cells instead of wrapping.
int CellCoord(float v, float inverse) {
    const float c = std::floor(v * inverse);
    if (!(c > -kCellRange)) return -kCellRange;
    if (c > kCellRange) return kCellRange;
    return static_cast<int>(c);
}
std::uint32_t Pack(int ix, int iz) {
    return (std::uint32_t(ix + 32768) << 16) | std::uint32_t(iz + 32768);
}
}  // namespace

std::uint32_t BroadphaseGrid::CellKey(float x, float z) const {
    return Pack(CellCoord(x, inverseCellSize_), CellCoord(z, inverseCellSize_));
}

void BroadphaseGrid::FindPairs(const std::vector<Item>& items, const LayerMask* masks,
                               std::vector<std::pair<std::int32_t, std::int32_t>>& out) {
    out.clear();
    entries_.clear();
    large_.clear();
    assert(items.size() <= kIndexMask && "BroadphaseGrid: too many items");

    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        const int x0 = CellCoord(it.bounds.min.x, inverseCellSize_),
                  x1 = CellCoord(it.bounds.max.x, inverseCellSize_);
        const int z0 = CellCoord(it.bounds.min.z, inverseCellSize_),
                  z1 = CellCoord(it.bounds.max.z, inverseCellSize_);
        const long cells = long(x1 - x0 + 1) * long(z1 - z0 + 1);
        if (cells > kMaxCellsPerItem) {
            large_.push_back(static_cast<std::int32_t>(i));
            continue;
        }
        const std::uint64_t group = (std::uint64_t(it.layer & 31) << 1) | (it.dynamic ? 0u : 1u);
        const std::uint64_t low = (group << kIndexBits) | i;
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                entries_.push_back((std::uint64_t(Pack(x, z)) << 32) | low);
    }
    std::sort(entries_.begin(), entries_.end());

    auto groupOf = [](std::uint64_t e) { return static_cast<int>((e >> kIndexBits) & 63); };
    auto indexOf = [](std::uint64_t e) { return static_cast<std::int32_t>(e & kIndexMask); };

    std::size_t begin = 0;
    const std::size_t n = entries_.size();
    std::size_t groupStart[65];
    while (begin < n) {
        const std::uint32_t cell = static_cast<std::uint32_t>(entries_[begin] >> 32);
        std::size_t end = begin;
        int groups = 0;
        int lastGroup = -1;
        while (end < n && static_cast<std::uint32_t>(entries_[end] >> 32) == cell) {
            const int g = groupOf(entries_[end]);
            if (g != lastGroup) groupStart[groups++] = end, lastGroup = g;
            ++end;
        }
        groupStart[groups] = end;
        if (end - begin > 1) {
            for (int gi = 0; gi < groups; ++gi) {
                const int ga = groupOf(entries_[groupStart[gi]]);
                for (int gj = gi; gj < groups; ++gj) {
                    const int gb = groupOf(entries_[groupStart[gj]]);
                    if ((ga & 1) && (gb & 1)) continue;  // static against static
                    if (!((masks[ga >> 1] >> (gb >> 1)) & 1u)) continue;
                    for (std::size_t a = groupStart[gi]; a < groupStart[gi + 1]; ++a) {
                        const std::int32_t ia = indexOf(entries_[a]);
                        const Aabb& ba = items[ia].bounds;
                        for (std::size_t b = gi == gj ? a + 1 : groupStart[gj];
                             b < groupStart[gj + 1]; ++b) {
                            const std::int32_t ib = indexOf(entries_[b]);
                            const Aabb& bb = items[ib].bounds;
                            if (!ba.Overlaps(bb)) continue;
                            // Report from one cell only: the one holding the
                            // lower corner of the overlap.
                            if (CellKey(std::max(ba.min.x, bb.min.x),
                                        std::max(ba.min.z, bb.min.z)) != cell)
                                continue;
                            out.emplace_back(std::min(ia, ib), std::max(ia, ib));
                        }
                    }
                }
            }
        }
        begin = end;
    }

    // Large items against everything (each large pair once).
    for (std::size_t k = 0; k < large_.size(); ++k) {
        const std::int32_t l = large_[k];
        const Item& big = items[l];
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::int32_t j = static_cast<std::int32_t>(i);
            if (j == l) continue;
            const Item& other = items[i];
            if (!big.dynamic && !other.dynamic) continue;
            if (!((masks[big.layer & 31] >> (other.layer & 31)) & 1u)) continue;
            if (!big.bounds.Overlaps(other.bounds)) continue;
            if (std::find(large_.begin(), large_.begin() + static_cast<std::ptrdiff_t>(k), j) !=
                large_.begin() + static_cast<std::ptrdiff_t>(k))
                continue;  // this pair of large items was reported already
            out.emplace_back(std::min(l, j), std::max(l, j));
        }
    }
}

}  // namespace engine
