#pragma once
// Triangle meshes on the CPU, with optional named blend shapes (per-vertex
// position offsets). The render system uploads a mesh on first use. The
// procedural meshes are built once and shared; every one is centred on the
// origin with its size noted below (world units before scaling).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Math.h"

namespace engine {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct BlendShape {
    std::string name;
    std::vector<Vec3> deltas;  // one per vertex, added at weight 100
};

class Mesh {
public:
    explicit Mesh(std::string name = "Mesh") : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }

    // Adds a blend shape; `deltas` must hold one offset per vertex (a wrong
    // count is logged and the shape is not added). Returns its index or -1.
    int AddBlendShape(std::string name, std::vector<Vec3> deltas);
    int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
    // Index of the first shape with exactly this name (case-sensitive), or -1.
    int GetBlendShapeIndex(std::string_view name) const;
    // Name of a shape; empty out of range.
    const std::string& GetBlendShapeName(int index) const;
    const std::vector<BlendShape>& blendShapes() const { return blendShapes_; }

    // Unit box (1 x 1 x 1).
    static std::shared_ptr<const Mesh> Box();
    // Sphere of diameter 1.
    static std::shared_ptr<const Mesh> Sphere();
    // Capsule along Y: height 2, radius 0.5 (ends at y = -1 and 1).
    static std::shared_ptr<const Mesh> Capsule();
    // Cylinder along Y: height 2, radius 0.5.
    static std::shared_ptr<const Mesh> Cylinder();
    // Plane in XZ facing +Y, 10 x 10.
    static std::shared_ptr<const Mesh> Plane();
    // Quad in XY facing -Z (towards a camera looking down +Z), 1 x 1.
    static std::shared_ptr<const Mesh> Quad();
    // Disc in XZ facing +Y, diameter 1.
    static std::shared_ptr<const Mesh> Disc();
    // Freshly built sphere (diameter 1) and capsule (height 2, radius 0.5)
    // with a chosen tessellation: `segments` around, `rings` per half.
    static std::shared_ptr<Mesh> BuildSphere(int segments, int rings);
    static std::shared_ptr<Mesh> BuildCapsule(int segments, int rings);
    // Few-vertex shapes for figures a few pixels tall, with smooth normals
    // and no texture seam (uv all zero): a tube of radius 0.5 from y = -1
    // to 1 with `segments` sides and open ends (they only show when looking
    // along it), and an octahedron of diameter 1.
    static std::shared_ptr<Mesh> BuildOpenTube(int segments);
    static std::shared_ptr<Mesh> BuildOctahedron();
    // Irregular flat paint splat in XZ facing +Y, about 1 across; `variant`
    // picks one of several shapes (any int, wrapped).
    static std::shared_ptr<const Mesh> SplatBlob(int variant = 0);

private:
    std::string name_;
    std::vector<BlendShape> blendShapes_;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace engine
