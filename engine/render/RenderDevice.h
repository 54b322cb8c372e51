#pragma once
// The GL side of rendering: shader, mesh and texture uploads, and the draw
// calls. Used by RenderSystem and by benchmarks that draw raw batches. Every
// method needs the GL context current. One shader serves everything: lit
// (one directional light, ambient, emission) or unlit (sprites, lines,
// particles), with per-instance model matrix, colour, emission and texture
// tiling/offset, and an optional per-vertex colour. Meshes with one normal
// per triangle (planes, quads, discs, boxes) are drawn by variants of it
// that give each triangle its light once per vertex (and, untextured, its
// whole colour, without a texture fetch): the same pixels, to float
// rounding, for a fraction of a software rasteriser's time per pixel.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/Math.h"

namespace engine {

class Texture;

struct InstanceData {
    Mat4 model{1.0f};
    Vec4 color{1.0f};
    Vec4 emission{0.0f};
    Vec4 st{1.0f, 1.0f, 0.0f, 0.0f};  // tiling (xy) and offset (zw)
};

// One part of a stick figure for DrawRigs, packed for crowds: the affine
// model matrix as its top three rows, colour and emission as 8-bit RGBA
// (channels clamped to 0..1).
struct RigInstance {
    Vec4 rows[3]{Vec4(1, 0, 0, 0), Vec4(0, 1, 0, 0), Vec4(0, 0, 1, 0)};
    std::uint32_t color = 0xffffffffu;
    std::uint32_t emission = 0xff000000u;

    void SetModel(const Mat4& model) {
        for (int r = 0; r < 3; ++r)
            rows[r] = Vec4(model[0][r], model[1][r], model[2][r], model[3][r]);
    }
    // Bytes r, g, b, a in memory order.
    static std::uint32_t Pack(const Vec4& c);
};

// The nine limbs (torso, arms, legs) of one stick figure for
// DrawRigFigures: each limb's affine model matrix as three rows, then the
// figure's colour and emission. Laid out as an std140 array of vec4.
struct RigFigure {
    static constexpr int kParts = 9;
    Vec4 rows[kParts * 3];
    Vec4 color{1.0f};
    Vec4 emission{0.0f};

    void SetPart(int part, const Mat4& model) {
        for (int r = 0; r < 3; ++r)
            rows[part * 3 + r] = Vec4(model[0][r], model[1][r], model[2][r], model[3][r]);
    }
};

struct ColorVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

struct FrameParams {
    glm::ivec2 size{1, 1};
    Color clearColor{0, 0, 0, 1};
    Mat4 viewProjection{1.0f};
    Vec3 lightDirection{0.0f, -1.0f, 0.0f};  // travel direction, unit
    Color lightColor{1.0f};
    Color ambient{0.4f, 0.4f, 0.4f, 1.0f};
};

class RenderDevice {
public:
    // Compiles the shader; check ok() afterwards (failures are logged).
    RenderDevice();
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;
    bool ok() const { return program_ != 0; }

    // Sets the viewport, clears colour and depth, binds the shader and the
    // frame's camera and light; resets the counters.
    void BeginFrame(const FrameParams& params);
    // One instanced call of `mesh` for `count` instances. `blended` draws
    // with alpha blending and no depth writes; `lit` false ignores the light.
    void DrawInstanced(const MeshPtr& mesh, const std::shared_ptr<Texture>& texture,
                       const InstanceData* instances, int count, bool lit, bool blended);
    // One instanced call of a rig part mesh (positions and normals used)
    // for `count` parts: opaque, lit per vertex with the frame's light.
    void DrawRigs(const MeshPtr& mesh, const RigInstance* instances, int count);
    // Instanced calls of a figure mesh whose vertices carry their limb
    // (0..8) in uv.x, one instance per figure: opaque, lit like DrawRigs.
    // Large counts go out in chunks of figuresPerCall().
    void DrawRigFigures(const MeshPtr& mesh, const RigFigure* figures, int count);
    int figuresPerCall() const { return figuresPerCall_; }
    // The same stick figures and heads as DrawRigFigures and DrawRigs, but
    // one figure at a time: figure i's limbs, then head i, two calls each.
    // Both lists are uploaded once; each call reads its own figure's place
    // in the uploaded data. Drawing per object, to compare with instancing.
    void DrawRigFiguresOneByOne(const MeshPtr& figureMesh, const RigFigure* figures,
                                const MeshPtr& headMesh, const RigInstance* heads, int count);
    // Triangles with their own colours (lines), unlit and blended.
    void DrawTriangles(const std::vector<ColorVertex>& vertices,
                       const std::shared_ptr<Texture>& texture);
    // A mesh whose vertices change every frame (blend shapes), one instance.
    void DrawDynamic(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices,
                     const InstanceData& instance, const std::shared_ptr<Texture>& texture,
                     bool lit, bool blended);
    // Leaves the GL state described in RenderSystem.h; frees uploads of
    // meshes and textures nobody else holds any more.
    void EndFrame();

    int drawCalls() const { return drawCalls_; }
    int instances() const { return instances_; }
    long long triangles() const { return triangles_; }

private:
    struct GpuMesh {
        MeshPtr mesh;  // kept so the key's address is not reused
        unsigned vao = 0, vbo = 0, ebo = 0;
        unsigned rigVao = 0;     // made on the first DrawRigs of the mesh
        unsigned figureVao = 0;  // and on the first DrawRigFigures
        int indexCount = 0;
        bool faceted = false;  // one normal per triangle
    };
    struct GpuTexture {
        std::shared_ptr<Texture> texture;
        unsigned id = 0;
        std::size_t bytes = 0;  // of the uploaded image
        std::uint64_t version = 0;
    };
    GpuMesh& Upload(const MeshPtr& mesh);
    // The mesh with its vertex array for DrawRigs / for DrawRigFigures.
    GpuMesh& UploadRigMesh(const MeshPtr& mesh);
    GpuMesh& UploadFigureMesh(const MeshPtr& mesh);
    // Writes `count` figures to the figure buffer (grown when needed);
    // returns the number of chunks of figuresPerCall() they fill.
    int UploadFigures(const RigFigure* figures, int count);
    void BindFigureChunk(int chunk);
    // Points the bound vertex array's per-instance rig attributes at
    // `offsetBytes` into the rig instance buffer (bound as the array buffer).
    static void PointRigInstances(std::size_t offsetBytes);
    // The first figure of the bound chunk that instance 0 of a figure call reads.
    void SetFirstFigure(int first);
    unsigned Bind(const std::shared_ptr<Texture>& texture);
    void SetupVertexArray(unsigned vbo, bool colorVertices);
    static void MeshVertexAttributes(unsigned vbo, bool uv);
    static void StreamArray(unsigned buffer, std::size_t bytes, const void* data);
    void CountDraw(long long trianglesPerInstance, int instanceCount);
    void SetBlend(bool blended);
    void SetLit(bool lit);
    // The shaders for meshes with one normal per triangle (see the .cpp):
    // [0] untextured, [1] textured.
    struct Faceted {
        unsigned program = 0;
        int viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1, lit = -1;
        int litState = -1;
    };
    void SetFacetedLit(Faceted& f, bool lit);
    void Use(unsigned program);

    unsigned program_ = 0;
    unsigned rigProgram_ = 0;
    Faceted faceted_[2];
    unsigned currentProgram_ = 0;
    unsigned instanceVbo_ = 0;
    unsigned rigInstanceVbo_ = 0;
    unsigned figureProgram_ = 0;
    unsigned figureUbo_ = 0;
    std::size_t figureUboBytes_ = 0;
    int figuresPerCall_ = 0;
    unsigned dynamicVao_ = 0, dynamicVbo_ = 0, dynamicEbo_ = 0;
    unsigned lineVao_ = 0, lineVbo_ = 0;
    int uRigViewProj_ = -1, uRigLightDir_ = -1, uRigLightColor_ = -1, uRigAmbient_ = -1;
    int uFigViewProj_ = -1, uFigLightDir_ = -1, uFigLightColor_ = -1, uFigAmbient_ = -1;
    int uFigFirst_ = -1;
    int firstFigure_ = 0;  // uFirst's value in the figure program
    int uViewProj_ = -1, uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1, uLit_ = -1, uTex_ = -1;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    int drawCalls_ = 0;
    int instances_ = 0;
    long long triangles_ = 0;
    int blendState_ = -1;
    int litState_ = -1;
};

}  // namespace engine
