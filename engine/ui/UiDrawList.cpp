/*
 * Collects triangles in draw order in one vertex list and one index list, and starts a new batch
 * where the texture changes. Shapes come in through AddPolygon or from another list through
 * Append; both keep the batches back to back in the index list, so that each can be drawn as one
 * range.
 */
#include "engine/ui/UiDrawList.h"

#include <cmath>

namespace engine {

void UiDrawList::AddPolygon(const std::shared_ptr<Texture>& texture, const UiVertex* vertices,
                            std::size_t count) {
    if (count < 3) return;
    // Untextured shapes share the white texture, so neighbouring ones fall into the same batch.
    const std::shared_ptr<Texture> tex = texture ? texture : Texture::White();
    if (batches_.empty() || batches_.back().texture != tex)
        batches_.push_back({tex, static_cast<std::uint32_t>(indices_.size()), 0});
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    // Four vertices give the triangles (0, 1, 2) and (0, 2, 3): count - 2 triangles, six indices.
    for (std::uint32_t i = 1; i + 1 < count; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + i);
        indices_.push_back(base + i + 1);
    }
    batches_.back().indexCount += static_cast<std::uint32_t>((count - 2) * 3);
}

void UiDrawList::AddQuad(const std::shared_ptr<Texture>& texture, const UiRect& r, const UiRect& uv,
                         Color color) {
    const UiVertex v[4] = {
        {r.min, uv.min, color},
        {{r.max.x, r.min.y}, {uv.max.x, uv.min.y}, color},
        {r.max, uv.max, color},
        {{r.min.x, r.max.y}, {uv.min.x, uv.max.y}, color},
    };
    AddPolygon(texture, v, 4);
}

void UiDrawList::Reserve(std::size_t vertices, std::size_t indices) {
    vertices_.reserve(vertices);
    indices_.reserve(indices);
    batches_.reserve(1);
}

void UiDrawList::Append(const UiDrawList& other) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const auto firstIndex = static_cast<std::uint32_t>(indices_.size());
    vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
    // Indices count from the start of their own list, so they are shifted past the vertices
    // already here.
    for (std::uint32_t i : other.indices_) indices_.push_back(base + i);
    for (const Batch& b : other.batches_) {
        // Joining the batches on either side of the seam saves a draw call when their textures
        // match.
        if (!batches_.empty() && batches_.back().texture == b.texture &&
            batches_.back().firstIndex + batches_.back().indexCount == firstIndex + b.firstIndex)
            batches_.back().indexCount += b.indexCount;
        else
            batches_.push_back({b.texture, firstIndex + b.firstIndex, b.indexCount});
    }
}

void UiDrawList::Clear() {
    // clear() keeps the capacity, so a list refilled to a similar size does not allocate.
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

float UiDrawList::CoveredArea() const {
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const Vec2 a = vertices_[indices_[i]].position;
        const Vec2 b = vertices_[indices_[i + 1]].position;
        const Vec2 c = vertices_[indices_[i + 2]].position;
        // Half the cross product of two edges; abs makes the winding irrelevant.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

}  // namespace engine
