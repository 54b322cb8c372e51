/*
 * Builds the engine's procedural meshes and manages the blend shapes of a mesh. Round solids
 * describe a profile of rings that Lathe sweeps around Y, flat shapes give an outline to FlatFan,
 * and the rest list their vertices directly. Each builder ends in Finish, which settles the
 * triangle winding from the vertex normals, so normals must be right before it runs while index
 * order need not be. The parameterless shapes and SplatBlob keep their result in a function-local
 * static and hand out the same const mesh on each call; the Build functions return a new one.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/runtime/Log.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Splits the quad along its a-c diagonal. The corners must follow the rim in order, in either
// direction, because Finish corrects the winding but not a crossed quad.
void AddQuadIndices(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Winds every triangle counter-clockwise as seen from outside (the side its
// vertex normals point to). In this left-handed frame that is the order whose
// arithmetic cross product points against the normal; the view matrix's
// z flip turns it into GL's counter-clockwise front faces.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m) {
    for (std::size_t t = 0; t + 2 < m->indices.size(); t += 3) {
        const Vertex& a = m->vertices[m->indices[t]];
        const Vertex& b = m->vertices[m->indices[t + 1]];
        const Vertex& c = m->vertices[m->indices[t + 2]];
        const Vec3 n = a.normal + b.normal + c.normal;
        // The sum of the three normals stands in for the face's outward side. For the first
        // triangle of Plane the edges are (10, 0, 0) and (10, 0, 10), their cross product is (0,
        // -100, 0) and the dot product with (0, 3, 0) is -300, so its order stays. A positive
        // result swaps two corners, which reverses the winding. Running this again on a finished
        // mesh changes nothing.
        if (glm::dot(glm::cross(b.position - a.position, c.position - a.position), n) > 0.0f)
            std::swap(m->indices[t + 1], m->indices[t + 2]);
    }
    return m;
}

// A surface of revolution around Y from a profile of (radius, y, normal
// radial part, normal y) rings, `segments` around. Rings run bottom to top.
struct Ring {
    float radius, y, nr, ny;
};

// Lays out one row of vertices per ring, then joins neighbouring rows with triangles. Each row has
// segments + 1 columns: the last repeats the first position but carries u = 1 instead of 0, so a
// texture does not run backwards across the seam. At least two rings are needed, since v divides
// by rings.size() - 1. v follows the ring number, not the height.
std::shared_ptr<Mesh> Lathe(std::string name, const std::vector<Ring>& rings, int segments) {
    auto m = std::make_shared<Mesh>(std::move(name));
    const int cols = segments + 1;
    for (std::size_t r = 0; r < rings.size(); ++r) {
        for (int s = 0; s < cols; ++s) {
            const float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * kPi;
            const float ca = std::cos(a), sa = std::sin(a);
            Vertex v;
            v.position = Vec3(rings[r].radius * ca, rings[r].y, rings[r].radius * sa);
            v.normal = glm::normalize(Vec3(rings[r].nr * ca, rings[r].ny, rings[r].nr * sa));
            v.uv = Vec2(static_cast<float>(s) / static_cast<float>(segments),
                        static_cast<float>(r) / static_cast<float>(rings.size() - 1));
            m->vertices.push_back(v);
        }
    }
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
        // Rings of zero radius collapse a quad into one triangle.
        const bool lowPole = rings[r].radius == 0.0f;
        const bool highPole = rings[r + 1].radius == 0.0f;
        for (int s = 0; s < segments; ++s) {
            // Row r starts at r * cols, so i0 and i1 are neighbours on the lower ring and j0 and
            // j1 lie directly above them. No wrap is needed at the last segment because the seam
            // column exists.
            const auto i0 = static_cast<std::uint32_t>(r * cols + s);
            const auto i1 = i0 + 1;
            const auto j0 = static_cast<std::uint32_t>((r + 1) * cols + s);
            const auto j1 = j0 + 1;
            // This triangle has its i0-i1 edge on the lower ring and the next has its j0-j1 edge
            // on the upper one. At a pole that edge has no length, so the triangle is left out. A
            // sphere of 24 segments and 8 rings per half has 16 bands, giving 768 triangles less
            // 24 at each pole, or 720.
            if (!lowPole) m->indices.insert(m->indices.end(), {i0, j0, i1});
            if (!highPole) m->indices.insert(m->indices.end(), {i1, j0, j1});
        }
    }
    return Finish(m);
}

// Returns rings + 1 profile rings in bottom-to-top order, as Lathe expects. The top half therefore
// runs from equator to pole, and the bottom half counts its angle down from pole to equator. rings
// must be at least 1 because the angle divides by it; the callers clamp it.
std::vector<Ring> Hemisphere(float radius, float centerY, int rings, bool top) {
    std::vector<Ring> out;
    for (int i = 0; i <= rings; ++i) {
        // Angle from the equator (0) to the pole (pi/2).
        const float t =
            static_cast<float>(top ? i : rings - i) / static_cast<float>(rings) * 0.5f * kPi;
        const float ny = (top ? 1.0f : -1.0f) * std::sin(t);
        const float nr = std::cos(t);
        // The pole radius is set to exactly 0 because the cosine of a float pi/2 is only close to
        // it, and Lathe finds poles by comparing with 0.0f.
        out.push_back(
            Ring{i == (top ? rings : 0) ? 0.0f : radius * nr, centerY + radius * ny, nr, ny});
    }
    return out;
}

std::shared_ptr<Mesh> FlatFan(std::string name, const std::vector<Vec2>& outline) {
    auto m = std::make_shared<Mesh>(std::move(name));
    m->vertices.push_back(Vertex{Vec3(0.0f), Vec3(0, 1, 0), Vec2(0.5f, 0.5f)});
    for (const Vec2& p : outline)
        m->vertices.push_back(
            Vertex{Vec3(p.x, 0.0f, p.y), Vec3(0, 1, 0), Vec2(p.x + 0.5f, p.y + 0.5f)});
    const auto n = static_cast<std::uint32_t>(outline.size());
    for (std::uint32_t i = 0; i < n; ++i) {
        // The modulo closes the fan: with 32 points, the last triangle uses rim vertices 32 and 1.
        m->indices.insert(m->indices.end(), {0u, 1u + i, 1u + (i + 1) % n});
    }
    return Finish(m);
}

}  // namespace

int Mesh::AddBlendShape(std::string name, std::vector<Vec3> deltas) {
    // The count is checked only here, so fill the vertices first and keep their number unchanged
    // afterwards. Duplicate names are accepted, and a lookup by name then finds the earliest.
    if (deltas.size() != vertices.size()) {
        Log::Error(fmt::format("Mesh {}: blend shape \"{}\" has {} offsets for {} vertices", name_,
                               name, deltas.size(), vertices.size()));
        return -1;
    }
    blendShapes_.push_back(BlendShape{std::move(name), std::move(deltas)});
    return static_cast<int>(blendShapes_.size()) - 1;
}

int Mesh::GetBlendShapeIndex(std::string_view name) const {
    for (std::size_t i = 0; i < blendShapes_.size(); ++i)
        if (blendShapes_[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string& Mesh::GetBlendShapeName(int index) const {
    // A static string gives the out-of-range case something that outlives the call to refer to. A
    // reference to a real name points into blendShapes_, so adding another shape can invalidate
    // it.
    static const std::string empty;
    if (index < 0 || index >= blendShapeCount()) return empty;
    return blendShapes_[static_cast<std::size_t>(index)].name;
}

std::shared_ptr<const Mesh> Mesh::Box() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>("Box");
        // Each face: outward normal and two in-plane axes.
        const std::array<std::array<Vec3, 3>, 6> faces{{
            {Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
            {Vec3(-1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0)},
            {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
            {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1)},
            {Vec3(0, 0, 1), Vec3(-1, 0, 0), Vec3(0, 1, 0)},
            {Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
        }};
        for (const auto& f : faces) {
            // Every face gets four vertices of its own, 24 in all, because corners shared between
            // faces could not hold a separate flat normal for each.
            const auto base = static_cast<std::uint32_t>(m->vertices.size());
            const Vec3 n = f[0], u = f[1], v = f[2];
            const Vec3 c = n * 0.5f;
            // The corners go around the face from its centre c. On the +X face c is (0.5, 0, 0),
            // so the first corner is (0.5, -0.5, -0.5) and the third is (0.5, 0.5, 0.5).
            m->vertices.push_back(Vertex{c - u * 0.5f - v * 0.5f, n, Vec2(0, 0)});
            m->vertices.push_back(Vertex{c + u * 0.5f - v * 0.5f, n, Vec2(1, 0)});
            m->vertices.push_back(Vertex{c + u * 0.5f + v * 0.5f, n, Vec2(1, 1)});
            m->vertices.push_back(Vertex{c - u * 0.5f + v * 0.5f, n, Vec2(0, 1)});
            AddQuadIndices(*m, base, base + 1, base + 2, base + 3);
        }
        return Finish(m);
    }();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::BuildSphere(int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(1, rings);
    std::vector<Ring> profile = Hemisphere(0.5f, 0.0f, rings, false);
    std::vector<Ring> top = Hemisphere(0.5f, 0.0f, rings, true);
    // Both halves contain the equator at the same height, so the top half's first ring is skipped
    // to avoid a band of zero height.
    profile.insert(profile.end(), top.begin() + 1, top.end());
    return Lathe("Sphere", profile, segments);
}

std::shared_ptr<Mesh> Mesh::BuildCapsule(int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(1, rings);
    std::vector<Ring> profile = Hemisphere(0.5f, -0.5f, rings, false);
    std::vector<Ring> top = Hemisphere(0.5f, 0.5f, rings, true);
    // Here both equator rings stay: they lie at y = -0.5 and y = 0.5, and the band Lathe puts
    // between them is the straight wall. With 6 rings per half there are 14 rings, and the wall
    // covers v from 6/13 to 7/13.
    profile.insert(profile.end(), top.begin(), top.end());
    return Lathe("Capsule", profile, segments);
}

std::shared_ptr<Mesh> Mesh::BuildOpenTube(int segments) {
    segments = std::max(3, segments);
    auto m = std::make_shared<Mesh>("OpenTube");
    const auto n = static_cast<std::uint32_t>(segments);
    for (int end = 0; end < 2; ++end) {
        for (int s = 0; s < segments; ++s) {
            const float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * kPi;
            const Vec3 radial(std::cos(a), 0.0f, std::sin(a));
            m->vertices.push_back(
                Vertex{radial * 0.5f + Vec3(0, end == 0 ? -1.0f : 1.0f, 0), radial, Vec2(0)});
        }
    }
    for (std::uint32_t s = 0; s < n; ++s) {
        // The bottom ring holds indices 0 to n - 1 and the top ring n to 2n - 1. Having no seam
        // column, the last side wraps to vertex 0: with 6 segments it joins 5 and 0 below to 11
        // and 6 above.
        const std::uint32_t b0 = s, b1 = (s + 1) % n;
        m->indices.insert(m->indices.end(), {b0, b0 + n, b1, b1, b0 + n, b1 + n});
    }
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::BuildOctahedron() {
    auto m = std::make_shared<Mesh>("Octahedron");
    const std::array<Vec3, 6> corners{
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
    // Faces share the six corners, and each corner's normal is its own direction from the centre,
    // which gives the smooth shading.
    for (const Vec3& c : corners) m->vertices.push_back(Vertex{c * 0.5f, c, Vec2(0)});
    m->indices = {0, 2, 4, 4, 2, 1, 1, 2, 5, 5, 2, 0, 0, 3, 4, 4, 3, 1, 1, 3, 5, 5, 3, 0};
    return Finish(m);
}

std::shared_ptr<const Mesh> Mesh::Sphere() {
    static const std::shared_ptr<const Mesh> mesh = BuildSphere(24, 8);
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Capsule() {
    static const std::shared_ptr<const Mesh> mesh = BuildCapsule(20, 6);
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Cylinder() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        auto side = Lathe("Cylinder", {Ring{0.5f, -1.0f, 1, 0}, Ring{0.5f, 1.0f, 1, 0}}, 24);
        // The caps are added to a copy of the finished wall, with rim vertices of their own so the
        // edge stays sharp. The closing Finish winds the caps and leaves the wall's triangles as
        // they are.
        auto m = std::make_shared<Mesh>(*side);
        // Caps: fans with their own flat normals.
        for (float y : {-1.0f, 1.0f}) {
            const auto centre = static_cast<std::uint32_t>(m->vertices.size());
            // y is -1 or 1, so it serves both as the cap's height and as a unit normal pointing
            // outwards.
            const Vec3 n(0, y, 0);
            m->vertices.push_back(Vertex{Vec3(0, y, 0), n, Vec2(0.5f)});
            for (int s = 0; s <= 24; ++s) {
                const float a = static_cast<float>(s) / 24.0f * 2.0f * kPi;
                m->vertices.push_back(
                    Vertex{Vec3(0.5f * std::cos(a), y, 0.5f * std::sin(a)), n,
                           Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a))});
            }
            for (std::uint32_t s = 0; s < 24; ++s) {
                // The rim has 25 vertices, the last repeating the first position, so at s = 23 the
                // index centre + 25 is still inside this cap.
                m->indices.insert(m->indices.end(), {centre, centre + 1 + s, centre + 2 + s});
            }
        }
        return Finish(m);
    }();
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Plane() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>("Plane");
        const Vec3 n(0, 1, 0);
        m->vertices = {Vertex{Vec3(-5, 0, -5), n, Vec2(0, 0)},
                       Vertex{Vec3(5, 0, -5), n, Vec2(1, 0)}, Vertex{Vec3(5, 0, 5), n, Vec2(1, 1)},
                       Vertex{Vec3(-5, 0, 5), n, Vec2(0, 1)}};
        m->indices = {0, 1, 2, 0, 2, 3};
        return Finish(m);
    }();
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Quad() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>("Quad");
        const Vec3 n(0, 0, -1);
        m->vertices = {Vertex{Vec3(-0.5f, -0.5f, 0), n, Vec2(0, 0)},
                       Vertex{Vec3(0.5f, -0.5f, 0), n, Vec2(1, 0)},
                       Vertex{Vec3(0.5f, 0.5f, 0), n, Vec2(1, 1)},
                       Vertex{Vec3(-0.5f, 0.5f, 0), n, Vec2(0, 1)}};
        m->indices = {0, 1, 2, 0, 2, 3};
        return Finish(m);
    }();
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Disc() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        std::vector<Vec2> outline;
        for (int i = 0; i < 32; ++i) {
            const float a = static_cast<float>(i) / 32.0f * 2.0f * kPi;
            outline.emplace_back(0.5f * std::cos(a), 0.5f * std::sin(a));
        }
        return FlatFan("Disc", outline);
    }();
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::SplatBlob(int variant) {
    constexpr int kVariants = 4;
    static const std::array<std::shared_ptr<const Mesh>, kVariants> meshes = [] {
        std::array<std::shared_ptr<const Mesh>, kVariants> out;
        for (int v = 0; v < kVariants; ++v) {
            std::vector<Vec2> outline;
            const int n = 48;
            for (int i = 0; i < n; ++i) {
                const float a = static_cast<float>(i) / static_cast<float>(n) * 2.0f * kPi;
                // A few lobes of different frequency and phase per variant
                // make an irregular but smooth rim.
                const float fv = static_cast<float>(v);
                // The sine terms add up to at most 0.13, keeping the radius between 0.29 and 0.55,
                // so the rim cannot reach the centre. Whole-number multiples of the angle make the
                // rim meet itself after a full turn.
                const float r = 0.42f + 0.06f * std::sin(a * 5.0f + fv * 1.7f) +
                                0.04f * std::sin(a * 3.0f + fv * 2.9f) +
                                0.03f * std::sin(a * 9.0f + fv * 0.8f);
                outline.emplace_back(r * std::cos(a), r * std::sin(a));
            }
            out[static_cast<std::size_t>(v)] = FlatFan("SplatBlob" + std::to_string(v), outline);
        }
        return out;
    }();
    // The remainder of a negative int is negative or zero in C++, hence the second step: -1 gives
    // -1, then 3, while 5 gives 1.
    const int i = ((variant % kVariants) + kVariants) % kVariants;
    return meshes[static_cast<std::size_t>(i)];
}

}  // namespace engine
