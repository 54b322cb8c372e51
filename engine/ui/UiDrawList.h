#pragma once
// Geometry of one UI frame, built on the CPU by the graphics (headless too)
// and drawn by the UiRenderer: triangles in screen pixels with texture
// coordinates and a colour, in draw order, split into batches that share a
// texture.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {

struct UiVertex {
    Vec2 position;  // pixels, bottom-left origin
    Vec2 uv;        // 0..1, v = 0 at the bottom row of the texture
    Color color;
};

class UiDrawList {
public:
    struct Batch {
        std::shared_ptr<Texture> texture;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };

    // A triangle fan around vertices[0] (convex polygons only); nothing is
    // added for fewer than 3 vertices.
    void AddPolygon(const std::shared_ptr<Texture>& texture, const UiVertex* vertices,
                    std::size_t count);
    // An axis-aligned quad with texture coordinates uv.
    void AddQuad(const std::shared_ptr<Texture>& texture, const UiRect& rect, const UiRect& uv,
                 Color color);
    // Room for this many vertices and indices in one batch, so that filling
    // the list up to them allocates nothing.
    void Reserve(std::size_t vertices, std::size_t indices);
    // Appends all of `other`'s triangles after this list's, in order.
    void Append(const UiDrawList& other);
    void Clear();

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<Batch>& batches() const { return batches_; }
    // Area in square pixels covered by all triangles (overlaps counted twice).
    float CoveredArea() const;

private:
    std::vector<UiVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Batch> batches_;
};

}  // namespace engine
