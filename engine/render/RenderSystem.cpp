#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PlusOneLabel.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StickmanRig.h"
#include "engine/runtime/GameObject.h"

namespace engine {

namespace {

// Instances that go out in one draw call. The instance list is cleared but not freed before each
// walk, so a steady scene stops allocating. An empty list also means "not yet met this frame",
// which Frame::Number relies on.
struct Batch {
    MeshPtr mesh;
    std::shared_ptr<Texture> texture;
    std::vector<InstanceData> instances;
    int idleFrames = 0;       // frames in a row with no instance
    std::uint32_t order = 0;  // when this frame's scene walk first met it
    // Particles: the room every system of this texture keeps for its live
    // particles, playing or not, counted in this frame's walk. The batch
    // keeps that much room, so it never grows on the frame a new peak of
    // particles is drawn; it grows only when a system is made or resized.
    std::size_t room = 0;
};

// Lists reused by every line of every frame.
struct LineScratch {
    std::vector<Vec3> world;
    std::vector<std::pair<Vec3, Vec3>> edges;  // left and right edge per point
    std::vector<Color> colors;
};

using BatchKey = std::pair<const void*, const void*>;

// What the scene walk does with a component, decided once per class.
enum class DrawKind : std::int8_t { Unknown, None, Mesh, Skinned, Sprite, Line, Particles };

// The answer is stored per class slot by Frame::KindOf and reused for other components with that
// slot, so it may depend only on the class, not on a component's state. Render's static_casts rely
// on it.
DrawKind Classify(Component& c) {
    if (dynamic_cast<MeshRenderer*>(&c)) return DrawKind::Mesh;
    if (dynamic_cast<SkinnedMeshRenderer*>(&c)) return DrawKind::Skinned;
    if (dynamic_cast<SpriteRenderer*>(&c)) return DrawKind::Sprite;
    if (dynamic_cast<LineRenderer*>(&c)) return DrawKind::Line;
    if (dynamic_cast<ParticleSystem*>(&c)) return DrawKind::Particles;
    // Other renderers, and everything else, draw nothing.
    return DrawKind::None;
}

InstanceData Instance(const Renderer& r, const Mat4& model) {
    InstanceData d;
    d.model = model;
    d.color = r.effectiveColor();
    d.emission = r.effectiveEmission();
    d.st = r.effectiveMainTexSt();
    return d;
}

// An empty list or a null slot 0 falls back to the default material, so there is a material to ask
// in either case.
const std::shared_ptr<Texture>& TextureOf(const Renderer& r) {
    const MaterialPtr m = r.sharedMaterial();
    return (m ? m : Renderer::DefaultMaterial())->mainTexture();
}

// A missing material counts as opaque; unlike TextureOf, this does not consult the default
// material.
bool IsTransparent(const Renderer& r) {
    const MaterialPtr m = r.sharedMaterial();
    return m && m->transparent;
}

// The camera-facing quad frame at `position`, `size` units across.
Mat4 Billboard(const Vec3& position, const Quat& cameraRotation, const Vec2& size) {
    // Using the camera's own rotation keeps the quad parallel to the view plane wherever it
    // stands.
    return TRS(position, cameraRotation, Vec3(size.x, size.y, 1.0f));
}

// Appends a camera-facing strip to `out`. The first pass finds a left and right edge and a colour
// for each point; the second joins neighbouring points with two triangles, so n points add 6 * (n
// - 1) vertices.
void AppendLine(const LineRenderer& line, const Vec3& cameraPos, const Color& tint,
                std::vector<ColorVertex>& out, LineScratch& scratch) {
    const auto& pts = line.positions();
    const int n = static_cast<int>(pts.size());
    // A single point has no direction, and the divisions by n - 1 below need at least two points.
    if (n < 2) return;
    const Transform& t = line.transform();
    std::vector<Vec3>& world = scratch.world;
    world.resize(pts.size());
    for (int i = 0; i < n; ++i)
        world[static_cast<std::size_t>(i)] = t.TransformPoint(pts[static_cast<std::size_t>(i)]);
    Vec3 lastSide(1.0f, 0.0f, 0.0f);
    auto& edges = scratch.edges;
    auto& colors = scratch.colors;
    edges.clear();
    colors.clear();
    for (int i = 0; i < n; ++i) {
        const Vec3& p = world[static_cast<std::size_t>(i)];
        // The direction runs from the previous point to the next, which smooths the corners; the
        // clamped indices make the end points use their single neighbour.
        const Vec3 tangent = world[static_cast<std::size_t>(std::min(i + 1, n - 1))] -
                             world[static_cast<std::size_t>(std::max(i - 1, 0))];
        // The side is perpendicular to both the line and the view ray, which turns the strip's
        // flat face to the camera. A tangent of (1, 0, 0) seen from +z gives (0, -1, 0).
        Vec3 side = Normalize(glm::cross(tangent, cameraPos - p));
        // A segment pointing at the camera has no facing side; keep the last.
        if (side == Vec3(0.0f)) side = lastSide;
        lastSide = side;
        // f runs from 0 at the first point to 1 at the last, by index and not by distance. w is
        // half the width, since it is applied to both sides: widths 0.2 to 0.4 with multiplier 1
        // give 0.15 at the middle of three points.
        const float f = static_cast<float>(i) / static_cast<float>(n - 1);
        const float w =
            (line.startWidth + (line.endWidth - line.startWidth) * f) * line.widthMultiplier * 0.5f;
        edges.emplace_back(p - side * w, p + side * w);
        colors.push_back((line.startColor + (line.endColor - line.startColor) * f) * tint);
    }
    for (int i = 0; i + 1 < n; ++i) {
        const auto& a = edges[static_cast<std::size_t>(i)];
        const auto& b = edges[static_cast<std::size_t>(i + 1)];
        const Color& ca = colors[static_cast<std::size_t>(i)];
        const Color& cb = colors[static_cast<std::size_t>(i + 1)];
        const float ua = static_cast<float>(i) / static_cast<float>(n - 1);
        const float ub = static_cast<float>(i + 1) / static_cast<float>(n - 1);
        out.push_back(ColorVertex{a.first, Vec2(ua, 0), ca});
        out.push_back(ColorVertex{b.first, Vec2(ub, 0), cb});
        out.push_back(ColorVertex{b.second, Vec2(ub, 1), cb});
        out.push_back(ColorVertex{a.first, Vec2(ua, 0), ca});
        out.push_back(ColorVertex{b.second, Vec2(ub, 1), cb});
        out.push_back(ColorVertex{a.second, Vec2(ua, 1), ca});
    }
}

// The mesh with its weighted blend shapes applied, written to `v`.
void Blend(const SkinnedMeshRenderer& r, std::vector<Vertex>& v) {
    // Copying into the caller's vector starts again from the unblended mesh and reuses the
    // vector's storage. Only positions are changed below; the other vertex data stay as in the
    // shared mesh.
    v = r.sharedMesh()->vertices;
    const auto& shapes = r.sharedMesh()->blendShapes();
    for (int s = 0; s < r.blendShapeCount(); ++s) {
        // Weights are percentages: 50 adds half of each delta, and several shapes add up.
        const float w = r.GetBlendShapeWeight(s) / 100.0f;
        if (w == 0.0f) continue;
        const auto& d = shapes[static_cast<std::size_t>(s)].deltas;
        for (std::size_t i = 0; i < v.size() && i < d.size(); ++i) v[i].position += d[i] * w;
    }
}

// Drops the mesh and texture of batches that had no instance this frame (so
// they are not kept alive), and the batches themselves once idle for a
// while; a batch that comes back within that time reuses its storage.
template <class Map>
void RetireIdle(Map& batches) {
    // The count is compared after it is raised, so a batch is erased on its 601st idle frame in a
    // row.
    constexpr int kKeepIdleFrames = 600;
    for (auto it = batches.begin(); it != batches.end();) {
        Batch& b = it->second;
        // Room alone keeps a particle batch, even while its systems have nothing to show; erasing
        // it would lose the storage reserved for them.
        if (!b.instances.empty() || b.room > 0) {
            b.idleFrames = 0;
            ++it;
            continue;
        }
        b.mesh.reset();
        b.texture.reset();
        it = ++b.idleFrames > kKeepIdleFrames ? batches.erase(it) : std::next(it);
    }
}

}  // namespace

struct RenderSystem::Frame {
    std::map<BatchKey, Batch> opaque;
    std::map<BatchKey, Batch> blended;
    std::map<const void*, Batch> sprites;
    std::map<const void*, Batch> particles;
    // Rigs by detail level: the limbs and the head of each, rigs in the
    // same order in both. The first rigs[level] entries are this frame's;
    // the lists keep older entries, and a rig is packed over one of those
    // rather than into a new, zero-filled one.
    std::array<std::vector<RigFigure>, kRigDetailCount> limbs;
    std::array<std::vector<RigInstance>, kRigDetailCount> heads;
    std::array<std::size_t, kRigDetailCount> rigs{};
    std::vector<std::pair<const LineRenderer*, Color>> lines;
    std::vector<const SkinnedMeshRenderer*> skinned;
    std::vector<ColorVertex> lineVertices;
    LineScratch lineScratch;
    std::vector<Vertex> blendedVertices;
    std::vector<DrawKind> kinds;  // by component class slot
    std::uint32_t nextOrder = 0;
    std::vector<Batch*> drawOrder;

    // The batch of `key`, numbered when it takes its first instance of the
    // frame.
    template <class Map, class Key>
    Batch& Open(Map& batches, const Key& key) {
        Batch& b = batches[key];
        Number(b);
        return b;
    }
    void Number(Batch& b) {
        // This must run before the instance is added. Later instances find the list filled and
        // leave the number alone, so a batch keeps the place of its first instance.
        if (b.instances.empty()) b.order = nextOrder++;
    }
    // This frame's batches of one map in the order the scene walk met them,
    // not by key: the keys are addresses, which change from run to run, and
    // coplanar or blended draws must overlap the same way every run.
    template <class Map>
    const std::vector<Batch*>& InSceneOrder(Map& batches) {
        // The one list is refilled on each call, so a returned reference must be used up before
        // the next call.
        drawOrder.clear();
        for (auto& [k, b] : batches)
            if (!b.instances.empty()) drawOrder.push_back(&b);
        // Numbers are not shared between batches of a frame, so there are no ties and an unstable
        // sort still gives a fixed order.
        std::sort(drawOrder.begin(), drawOrder.end(),
                  [](const Batch* a, const Batch* b) { return a->order < b->order; });
        return drawOrder;
    }

    DrawKind KindOf(Component& c) {
        // A component without a slot has nowhere to store its answer and is classified each time.
        if (c.typeSlot() < 0) return Classify(c);
        const auto slot = static_cast<std::size_t>(c.typeSlot());
        // New entries start as Unknown, which makes the next line classify them on first use.
        if (slot >= kinds.size()) kinds.resize(slot + 1, DrawKind::Unknown);
        if (kinds[slot] == DrawKind::Unknown) kinds[slot] = Classify(c);
        return kinds[slot];
    }

    // The frame's steps, in order: Clear, Collect (the scene walk, one Add
    // per kind of renderer), Draw (the passes), Retire.
    void Clear();
    void Collect(Scene& scene, const FrameParams& params, const Quat& cameraRot, glm::ivec2 size);
    void AddMesh(MeshRenderer& mr, const Transform& t);
    void AddSkinned(SkinnedMeshRenderer& sk, const Transform& t, const FrameParams& params,
                    glm::ivec2 size, RigPose& pose);
    void AddSprite(SpriteRenderer& sp, const Transform& t, const Quat& cameraRot);
    void AddLine(LineRenderer& ln);
    void AddParticles(ParticleSystem& ps, const Quat& cameraRot);
    void Draw(RenderDevice& dev, unsigned passes, bool instancing, const Vec3& cameraPos);
    void Retire();
};

RenderSystem::RenderSystem(Scene& scene) : scene_(scene), frame_(std::make_unique<Frame>()) {}
// Defined here because the header only declares Frame and RenderDevice, and unique_ptr needs the
// complete types to delete them.
RenderSystem::~RenderSystem() = default;

glm::ivec2 RenderSystem::framebufferSize() const {
    return size_;
}

namespace {

// The camera's view and the scene's light (a default one without a light).
FrameParams ParamsFor(const Camera& camera, glm::ivec2 size) {
    FrameParams params;
    params.size = size;
    params.clearColor = camera.backgroundColor;
    params.viewProjection = camera.viewProjectionMatrix();
    if (Light* light = Light::main()) {
        params.lightDirection = light->direction();
        params.lightColor = light->color * light->intensity;
        params.ambient = light->ambient;
    } else {
        params.lightDirection = Normalize(Vec3(0.35f, -0.85f, 0.4f));
        params.lightColor = Color(1.0f, 0.97f, 0.92f, 1.0f);
        params.ambient = Color(0.45f, 0.47f, 0.55f, 1.0f);
    }
    return params;
}

}  // namespace

void RenderSystem::Frame::Clear() {
    for (auto& [k, b] : opaque) b.instances.clear();
    for (auto& [k, b] : blended) b.instances.clear();
    for (auto& [k, b] : sprites) b.instances.clear();
    for (auto& [k, b] : particles) {
        b.instances.clear();
        b.room = 0;
    }
    nextOrder = 0;
    rigs.fill(0);
    lines.clear();
    skinned.clear();
    lineVertices.clear();
}

void RenderSystem::Frame::Collect(Scene& scene, const FrameParams& params, const Quat& cameraRot,
                                  glm::ivec2 size) {
    RigPose pose;
    for (Component* c : scene.components()) {
        const DrawKind kind = KindOf(*c);
        if (kind == DrawKind::None) continue;
        if (kind == DrawKind::Particles) {
            AddParticles(*static_cast<ParticleSystem*>(c), cameraRot);
            continue;
        }
        auto* r = static_cast<Renderer*>(c);
        if (!r->isActiveAndEnabled()) continue;
        const Transform& t = r->transform();
        if (kind == DrawKind::Mesh)
            AddMesh(*static_cast<MeshRenderer*>(r), t);
        else if (kind == DrawKind::Skinned)
            AddSkinned(*static_cast<SkinnedMeshRenderer*>(r), t, params, size, pose);
        else if (kind == DrawKind::Sprite)
            AddSprite(*static_cast<SpriteRenderer*>(r), t, cameraRot);
        else
            AddLine(*static_cast<LineRenderer*>(r));
    }
}

void RenderSystem::Frame::AddMesh(MeshRenderer& mr, const Transform& t) {
    if (!mr.mesh()) return;
    const auto& tex = TextureOf(mr);
    auto& batches = IsTransparent(mr) ? blended : opaque;
    Batch& b = Open(batches, BatchKey(mr.mesh().get(), tex.get()));
    b.mesh = mr.mesh();
    b.texture = tex;
    b.instances.push_back(Instance(mr, t.localToWorldMatrix()));
}

// A rigged stickman is packed at the detail its size on screen asks for; any
// other skinned mesh is blended on the CPU when drawn.
void RenderSystem::Frame::AddSkinned(SkinnedMeshRenderer& sk, const Transform& t,
                                     const FrameParams& params, glm::ivec2 size, RigPose& pose) {
    auto* rig = sk.GetComponent<StickmanRig>();
    if (!rig) {
        if (sk.sharedMesh()) skinned.push_back(&sk);
        return;
    }
    rig->CurrentPose(pose);
    const Mat4& world = t.localToWorldMatrix();
    const auto detail = static_cast<std::size_t>(StickmanRig::DetailFor(
        rig->kind, world, params.viewProjection, static_cast<float>(size.y)));
    const std::size_t i = rigs[detail]++;
    if (i == limbs[detail].size()) {
        limbs[detail].emplace_back();
        heads[detail].emplace_back();
    }
    StickmanRig::PackFigure(pose, world, sk.effectiveColor(), sk.effectiveEmission(),
                            limbs[detail][i], heads[detail][i]);
}

void RenderSystem::Frame::AddSprite(SpriteRenderer& sp, const Transform& t, const Quat& cameraRot) {
    Vec4 color;
    if (!sp.propertyBlock().TryGet(Shader::ColorId(), color)) {
        const MaterialPtr m = sp.sharedMaterial();
        color = sp.color * (m ? m->color() : Colors::White);
    }
    Mat4 model;
    if (auto* label = sp.GetComponent<PlusOneLabel>()) {
        color.a *= label->alpha();
        if (color.a <= 0.0f) return;
        const Vec3 scale = t.lossyScale() * label->scale();
        model = Billboard(t.position() + label->offset(), cameraRot, sp.size * Vec2(scale));
    } else if (sp.billboard) {
        model = Billboard(t.position(), cameraRot, sp.size * Vec2(t.lossyScale()));
    } else {
        model = t.localToWorldMatrix() * TRS(Vec3(0.0f), Quat(1, 0, 0, 0), Vec3(sp.size, 1.0f));
    }
    Batch& b = Open(sprites, sp.sprite().get());
    b.mesh = Mesh::Quad();
    b.texture = sp.sprite();
    InstanceData d;
    d.model = model;
    d.color = color;
    d.emission = Vec4(0.0f);
    b.instances.push_back(d);
}

void RenderSystem::Frame::AddLine(LineRenderer& ln) {
    Vec4 tint;
    if (!ln.propertyBlock().TryGet(Shader::ColorId(), tint)) {
        const MaterialPtr m = ln.sharedMaterial();
        tint = m ? m->color() : Colors::White;
    }
    lines.emplace_back(&ln, tint);
}

// Every system counts toward its texture's room (kept for the next frames)
// whether it draws or not.
void RenderSystem::Frame::AddParticles(ParticleSystem& ps, const Quat& cameraRot) {
    Batch& b = particles[ps.texture.get()];
    b.room += ps.particles().capacity();
    if (!ps.isActiveAndEnabled() || ps.particles().empty()) return;
    Number(b);
    b.mesh = Mesh::Quad();
    b.texture = ps.texture;
    const ParticleMain& m = ps.main();
    for (const Particle& p : ps.particles()) {
        const float life = std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f);
        const float size = m.shrinkOverLifetime ? p.size * (0.35f + 0.65f * life) : p.size;
        InstanceData d;
        d.model = Billboard(p.position, cameraRot, Vec2(size));
        d.color = p.color;
        if (m.fadeOverLifetime) d.color.a *= std::min(1.0f, life * 2.0f);
        d.emission = Vec4(p.color.r, p.color.g, p.color.b, 0.0f) * 0.15f;
        b.instances.push_back(d);
    }
}

// The passes in drawing order: opaque meshes, rigs, other skinned meshes,
// blended meshes, sprites, lines, particles.
void RenderSystem::Frame::Draw(RenderDevice& dev, unsigned passes, bool instancing,
                               const Vec3& cameraPos) {
    if (passes & kOpaquePass)
        for (Batch* b : InSceneOrder(opaque))
            dev.DrawInstanced(b->mesh, b->texture, b->instances.data(),
                              static_cast<int>(b->instances.size()), true, false);
    for (int level = 0; level < kRigDetailCount && (passes & kRigPass); ++level) {
        const auto detail = static_cast<RigDetail>(level);
        const auto& levelLimbs = limbs[static_cast<std::size_t>(level)];
        const auto& levelHeads = heads[static_cast<std::size_t>(level)];
        const int count = static_cast<int>(rigs[static_cast<std::size_t>(level)]);
        if (instancing) {
            dev.DrawRigFigures(StickmanRig::FigureMesh(detail), levelLimbs.data(), count);
            dev.DrawRigs(StickmanRig::HeadMesh(detail), levelHeads.data(), count);
        } else {
            // One rig at a time: its limbs, then its head.
            dev.DrawRigFiguresOneByOne(StickmanRig::FigureMesh(detail), levelLimbs.data(),
                                       StickmanRig::HeadMesh(detail), levelHeads.data(), count);
        }
    }
    for (const SkinnedMeshRenderer* sk : skinned) {
        if (!(passes & kRigPass)) break;
        Blend(*sk, blendedVertices);
        dev.DrawDynamic(blendedVertices, sk->sharedMesh()->indices,
                        Instance(*sk, sk->transform().localToWorldMatrix()), TextureOf(*sk), true,
                        IsTransparent(*sk));
    }
    if (passes & kBlendedPass)
        for (Batch* b : InSceneOrder(blended))
            dev.DrawInstanced(b->mesh, b->texture, b->instances.data(),
                              static_cast<int>(b->instances.size()), true, true);
    if (passes & kSpritePass)
        for (Batch* b : InSceneOrder(sprites))
            dev.DrawInstanced(b->mesh, b->texture, b->instances.data(),
                              static_cast<int>(b->instances.size()), false, true);
    for (const auto& [line, tint] : lines) {
        if (!(passes & kLinePass)) break;
        lineVertices.clear();
        AppendLine(*line, cameraPos, tint, lineVertices, lineScratch);
        dev.DrawTriangles(lineVertices, TextureOf(*line));
    }
    if (passes & kParticlePass)
        for (Batch* b : InSceneOrder(particles))
            dev.DrawInstanced(b->mesh, b->texture, b->instances.data(),
                              static_cast<int>(b->instances.size()), false, true);
}

// Room for next frame's particles, and the batches idle for a while let go.
void RenderSystem::Frame::Retire() {
    for (auto& [k, b] : particles)
        if (b.instances.capacity() < b.room) b.instances.reserve(b.room);
    RetireIdle(opaque);
    RetireIdle(blended);
    RetireIdle(sprites);
    RetireIdle(particles);
}

void RenderSystem::Render() {
    if (!device_) device_ = std::make_unique<RenderDevice>();
    RenderDevice& dev = *device_;
    size_ = Input::screenSize();

    Camera* camera = Camera::main();
    if (!camera) {
        FrameParams params;
        params.size = size_;
        params.clearColor = fallbackClearColor;
        dev.BeginFrame(params);
        dev.EndFrame();
        stats_ = RenderStats{dev.drawCalls(), dev.instances(), dev.triangles()};
        return;
    }
    const FrameParams params = ParamsFor(*camera, size_);
    Frame& f = *frame_;
    f.Clear();
    f.Collect(scene_, params, camera->transform().rotation(), size_);
    dev.BeginFrame(params);
    f.Draw(dev, passes, instancing, camera->transform().position());
    dev.EndFrame();
    stats_ = RenderStats{dev.drawCalls(), dev.instances(), dev.triangles()};
    f.Retire();
}

}  // namespace engine
