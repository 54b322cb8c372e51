/*
 * Builds the whole playable scene in code from an ArenaConfig and a list of levels. BuildArena
 * sets the layer collision table first, then creates the camera, ground, hazards, two facing
 * bases, managers and UI, and returns pointers to the parts its caller works with. Balls, paint,
 * stickmen and gates are not placed here but described as templates, which are handed to the
 * components that use them. The order matters, because later steps take pointers to objects made
 * by earlier ones, and creation order decides which UI element lies on top.
 */
#include "app/Arena.h"

#include <cmath>
#include <string>

#include "combatants/AI.h"
#include "combatants/Player.h"
#include "combatants/Trajectory.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PlusOneLabel.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StickmanRig.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Layers.h"
#include "engine/runtime/Scene.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/LevelObject.h"
#include "flow/SharedVariables.h"
#include "flow/UIManager.h"
#include "projectiles/Ball.h"
#include "projectiles/Multiplier.h"
#include "projectiles/MultiplierGenerator.h"
#include "projectiles/Paint.h"
#include "projectiles/PaintBlock.h"
#include "projectiles/SplashBall.h"
#include "stickmen/Humanoid.h"
#include "stickmen/StickmanFactory.h"
#include "utility/EaseType.h"
#include "utility/InputPanel.h"

using namespace engine;

namespace {

// Layer indices of the game ("Default" is 0).
constexpr int kGround = 8, kPlayer = 9, kAI = 10, kNeutral = 11, kGate = 12, kPaint = 13,
              kHazard = 14, kBall = 15, kBase = 16, kEffect = 17;

// Emission is the colour's rgb times the factor, with alpha forced to 1: lava at (0.62, 0.1, 0.12)
// and 0.5 gets (0.31, 0.05, 0.06). A factor of 0 leaves the material's emission setting alone.
std::shared_ptr<Material> Flat(const std::string& name, const Color& c, float emission = 0.0f) {
    auto m = Material::Create(name, c);
    if (emission > 0.0f) m->SetEmissionColor(Color(Vec3(c) * emission, 1.0f));
    return m;
}

GameObject* Child(GameObject& parent, const std::string& name, const Vec3& localPos = Vec3(0.0f)) {
    GameObject* go = CreateObject(name, &parent.transform());
    go->transform().SetLocalPosition(localPos);
    return go;
}

// The configuring lambda moves the mesh and material out of the parameters, so it can be run just
// once per call. Callers that share one material between parts pass a copy of the pointer, as the
// gate posts do.
MeshRenderer* AddMesh(GameObject& go, MeshPtr mesh, MaterialPtr material) {
    return go.AddComponent<MeshRenderer>([&](MeshRenderer& r) {
        r.SetMesh(std::move(mesh));
        r.SetSharedMaterial(std::move(material));
    });
}

// A visual child: mesh at a local pose and scale.
GameObject* Visual(GameObject& parent, const std::string& name, MeshPtr mesh, MaterialPtr material,
                   const Vec3& pos, const Vec3& scale, const Quat& rot = Quat(1, 0, 0, 0)) {
    // Adds no collider, so the mesh is looks only; collision shapes are put on the owning object
    // separately and have to be resized along with it.
    GameObject* go = Child(parent, name, pos);
    go->transform().SetLocalScale(scale);
    go->transform().SetLocalRotation(rot);
    AddMesh(*go, std::move(mesh), std::move(material));
    return go;
}

// Local scale that makes the 10 x 10 plane mesh `w` by `d` units.
Vec3 PlaneScale(float w, float d) {
    // Example: a width of 8 and a depth of 12 give (0.8, 1, 1.2).
    return Vec3(w / 10.0f, 1.0f, d / 10.0f);
}

// A one-shot burst effect.
Template Burst(const std::string& name, const Color& color, int count, float speed, float lifetime,
               float size, float gravity, ParticleShape shape, float angle = 35.0f) {
    // The builder captures by value, because it may run after this call has returned and its
    // reference parameters are gone. With playOnAwake and loop off, an effect stays idle until
    // something plays it, and then bursts once.
    return Template(name, [=](GameObject& root) {
        root.SetLayer(kEffect);
        root.AddComponent<ParticleSystem>([&](ParticleSystem& ps) {
            ps.main().duration = 0.2f;
            ps.main().loop = false;
            ps.main().playOnAwake = false;
            ps.main().startLifetime = lifetime;
            ps.main().startSpeed = speed;
            ps.main().startSize = size;
            ps.main().startColor = color;
            ps.main().gravityModifier = gravity;
            ps.emission().burstCount = count;
            ps.shape().shape = shape;
            ps.shape().angle = angle;
            ps.shape().radius = 0.15f;
        });
    });
}

ParticleData Effect(Template t, float lifeTime) {
    ParticleData d;
    d.effect = std::move(t);
    d.lifeTime = lifeTime;
    return d;
}

// The cooldown bar: a flat quad whose texture's lower half is the fill; the
// mesh maps its width onto half the texture height, so the vertical texture
// offset of 0.5 shows it empty, 0.25 half full and 0 full.
MeshPtr CooldownBarMesh() {
    // Built on the first call and then shared by both sides' bars; what differs per side is the
    // material, not the mesh.
    static MeshPtr mesh = [] {
        auto m = std::make_shared<Mesh>("CooldownBar");
        const Vec3 n(0, 1, 0);
        // V runs along the bar's width, from 0 at x = -0.5 to 0.5 at x = 0.5. With an offset of
        // 0.25 the bar samples 0.25 to 0.75, and as the fill ends at 0.5, the half from x = -0.5
        // to 0 is bright and the rest dark.
        m->vertices = {{Vec3(-0.5f, 0, -0.5f), n, Vec2(0.0f, 0.0f)},
                       {Vec3(0.5f, 0, -0.5f), n, Vec2(0.0f, 0.5f)},
                       {Vec3(0.5f, 0, 0.5f), n, Vec2(1.0f, 0.5f)},
                       {Vec3(-0.5f, 0, 0.5f), n, Vec2(1.0f, 0.0f)}};
        // This winding makes both triangles face up: for 0, 2, 1 the edges (1, 0, 1) and (1, 0, 0)
        // have the cross product (0, 1, 0), the same as the vertex normals.
        m->indices = {0, 2, 1, 0, 3, 2};
        return MeshPtr(m);
    }();
    return mesh;
}

std::shared_ptr<Texture> CooldownTexture() {
    static std::shared_ptr<Texture> tex = [] {
        auto t = std::make_shared<Texture>("CooldownFill", 4, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 4; ++x) {
                // Rows 0 to 31 of 64 are the bright fill, so the edge falls exactly at v = 0.5,
                // which the bar mesh's coordinates depend on. The grey levels leave the tint to
                // the material's colour.
                bool fill = y < 32;
                std::uint8_t v = fill ? 255 : 70;
                t->SetPixel(x, y, v, v, v, 255);
            }
        // Without smoothing the edge between fill and background stays sharp instead of blending
        // across neighbouring rows.
        t->smooth = false;
        return t;
    }();
    return tex;
}

Template StickmanTemplate(const ArenaConfig& cfg, MaterialPtr neutral) {
    Template contact =
        Burst("StickmanContact", Colors::White, 14, 3.0f, 0.5f, 0.16f, 0.6f, ParticleShape::Sphere);
    Template spark = Burst("ElectricSpark", Color(0.65f, 0.9f, 1.0f, 1.0f), 24, 4.0f, 0.45f, 0.12f,
                           0.0f, ParticleShape::Sphere);
    // Copied to a local so that the [=] closure below holds a single float; naming cfg inside it
    // would copy the whole config.
    const float travel = cfg.travelSpeed;
    return Template("Stickman", [=](GameObject& root) {
        // A stickman starts out neutral in both tag and layer. The layer selects which physics
        // pairs apply, while the tag is what contacts are told apart by, so the two have to agree.
        root.SetTag("Neutral");
        root.SetLayer(kNeutral);
        // Kinematic and without gravity, so stickmen are moved by code and not by forces.
        root.AddComponent<Rigidbody>([](Rigidbody& b) {
            b.SetKinematic(true);
            b.SetUseGravity(false);
        });
        root.AddComponent<CapsuleCollider>([](CapsuleCollider& c) {
            c.radius = 0.2f;
            c.height = 1.0f;
            // Centred at half the height, which puts the root's origin at the feet, so a stickman
            // placed at y = 0 stands on the ground.
            c.center = Vec3(0, 0.5f, 0);
        });
        // Has to run before the renderer and the animator are fetched from the root below, since
        // nothing else in this builder adds them. The label's Setup stands in the same relation to
        // the Animator and SpriteRenderer read from it.
        StickmanRig::Setup(root, RigKind::Stickman);
        root.GetComponent<SkinnedMeshRenderer>()->SetSharedMaterial(neutral);
        GameObject* label = Child(root, "PlusOne", Vec3(0, 1.25f, 0));
        PlusOneLabel::Setup(*label);
        root.AddComponent<Humanoid>([&](Humanoid& h) {
            h.animator = root.GetComponent<Animator>();
            h.textAnimator = label->GetComponent<Animator>();
            h.plusText = label->GetComponent<SpriteRenderer>();
            h.travelSpeed = travel;
            h.humanoidContactParticle = Effect(contact, 1.0f);
            h.splashBallHitGroundParticle = Effect(spark, 1.0f);
        });
    });
}

Template BallTemplate(const ArenaConfig& cfg) {
    Template landing = Burst("BallLanding", Colors::White, 26, 4.5f, 0.55f, 0.2f, 1.2f,
                             ParticleShape::Cone, 60.0f);
    // This radius comes from the config and goes to the Ball component; it is separate from the
    // 0.22 of the collider below, which matches the drawn sphere of 0.44 across.
    const float radius = cfg.ballRadius;
    const int power = cfg.ballPower;
    return Template("Ball", [=](GameObject& root) {
        root.SetLayer(kBall);
        root.AddComponent<Rigidbody>([](Rigidbody& b) { b.SetUseGravity(false); });
        root.AddComponent<SphereCollider>([](SphereCollider& c) { c.radius = 0.22f; });
        Visual(root, "Sphere", Mesh::Sphere(), Flat("Ball", Colors::White, 0.25f), Vec3(0),
               Vec3(0.44f));
        root.AddComponent<Ball>([&](Ball& b) {
            b.radius = radius;
            b.generationPower = power;
            // One bit per layer: layers 9 to 12 give 512 + 1024 + 2048 + 4096 = 7680.
            // ConfigureLayers enables no physics pair between balls and these layers, so a ball's
            // contact with stickmen and gates depends on this mask, while ground and hazards come
            // through the collision table.
            b.castMask = (1u << kPlayer) | (1u << kAI) | (1u << kNeutral) | (1u << kGate);
            b.ballHitGroundParticle = Effect(landing, 1.2f);
        });
    });
}

Template PaintBlockTemplate(const ArenaConfig& cfg) {
    std::vector<Template> splats;
    const float scale = cfg.splatScale;
    for (int v = 0; v < 3; ++v) {
        // Each of the three variants captures its own copy of v, so the template keeps its blob
        // shape after the loop has moved on.
        splats.emplace_back("Splat" + std::to_string(v), [=](GameObject& root) {
            root.SetTag("Paint");
            root.SetLayer(kPaint);
            // The block lies rotated 90 degrees about x; the splat's own
            // collider and mesh are laid back flat on the ground.
            root.AddComponent<SphereCollider>([&](SphereCollider& c) {
                c.SetTrigger(true);
                // Grows with the same scale as the blob, so the touch area keeps up with the drawn
                // paint: at a scale of 1.2 the radius is 0.54.
                c.radius = 0.45f * scale;
            });
            Visual(root, "Blob", Mesh::SplatBlob(v), Flat("Splat", Colors::White, 0.15f), Vec3(0),
                   Vec3(scale, 1.0f, scale), Euler(-90.0f, 0.0f, 0.0f));
            root.AddComponent<Paint>();
        });
    }
    // The nesting goes inwards from here: the paint block holds the splash ball template, which in
    // turn holds this effect, so they are built in the opposite order.
    Template splashFx =
        Burst("Splash", Colors::White, 10, 2.0f, 0.35f, 0.14f, 1.0f, ParticleShape::Cone, 70.0f);
    Template splashBall("SplashBall", [=](GameObject& root) {
        root.SetLayer(kEffect);
        Visual(root, "Sphere", Mesh::Sphere(), Flat("SplashBall", Colors::White, 0.2f), Vec3(0),
               Vec3(0.22f));
        root.AddComponent<SplashBall>(
            [&](SplashBall& s) { s.splashBallHitGroundParticle = Effect(splashFx, 0.8f); });
    });
    // Plain copies again keep the config itself out of the closure.
    const float radius = cfg.paintRadius;
    const FloatRange jump = cfg.jumpDuration;
    const float jumpPower = cfg.jumpPower;
    return Template("PaintBlock", [=](GameObject& root) {
        root.AddComponent<PaintBlock>([&](PaintBlock& p) {
            p.paintTemplates = splats;
            p.splashBallTemplate = splashBall;
            // Just the ground layer (1 << 8 = 256) is searched. BuildGround leaves no ground under
            // water, so a search there has nothing of this layer to find.
            p.positionFindMask = 1u << kGround;
            p.positionFindRadius = 0.2f;
            p.radius = radius;
            p.randomRadius = 0.35f;
            p.rotationRandomizer = FloatRange{{0.0f, 360.0f}};
            p.jumpEase = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
            p.jumpDuration = jump;
            p.jumpPower = jumpPower;
        });
    });
}

Template GateTemplate(int amount, const Color& color) {
    // Made outside the builder, so gates from one template share a single label texture.
    auto label = Texture::Text("x" + std::to_string(amount), 96);
    return Template("Gate x" + std::to_string(amount), [=](GameObject& root) {
        root.SetTag("Multiplier");
        root.SetLayer(kGate);
        root.AddComponent<BoxCollider>([](BoxCollider& b) {
            // A trigger reaching from the ground to y = 1.2. The gate layer is in none of the
            // enabled collision pairs, so what finds this box is the ball's castMask and not a
            // physics contact.
            b.SetTrigger(true);
            b.size = Vec3(1.4f, 1.2f, 0.5f);
            b.center = Vec3(0, 0.6f, 0);
        });
        auto mat = Flat("Gate", color, 0.45f);
        Visual(root, "PostLeft", Mesh::Cylinder(), mat, Vec3(-0.65f, 0.55f, 0),
               Vec3(0.12f, 0.55f, 0.12f));
        Visual(root, "PostRight", Mesh::Cylinder(), mat, Vec3(0.65f, 0.55f, 0),
               Vec3(0.12f, 0.55f, 0.12f));
        Visual(root, "Top", Mesh::Box(), mat, Vec3(0, 1.12f, 0), Vec3(1.45f, 0.14f, 0.14f));
        // The pad is the gate colour mixed halfway to white: (0.35, 0.85, 0.45) becomes (0.675,
        // 0.925, 0.725).
        Visual(root, "Pad", Mesh::Disc(), Flat("GatePad", Color(Vec3(color) * 0.5f + 0.5f, 1.0f)),
               Vec3(0, 0.02f, 0), Vec3(1.3f, 1.0f, 1.3f));
        GameObject* text = Child(root, "Label", Vec3(0, 0.62f, 0));
        text->AddComponent<SpriteRenderer>([&](SpriteRenderer& s) {
            s.SetSprite(label);
            s.billboard = true;
            // The width follows the texture's proportions while the height stays 0.9 * 0.8 = 0.72.
            // A 192 by 96 texture gives 1.44 by 0.72, so longer labels widen without being
            // stretched.
            s.size = Vec2(0.9f * static_cast<float>(label->width()) /
                              static_cast<float>(label->height()),
                          0.9f) *
                     0.8f;
            s.color = Colors::White;
        });
        root.AddComponent<Multiplier>([&](Multiplier& m) { m.multiplyAmount = amount; });
    });
}

// Ground cells: the arena rectangle cut along every water edge, leaving out
// the cells under water, so balls and splash balls find no ground there.
void BuildGround(GameObject& arena, const ArenaConfig& cfg) {
    // Example: an arena 10 by 20 with water of 4 by 2 in the middle gives the x cuts -5, -2, 2, 5
    // and the z cuts -10, -1, 1, 10. That makes nine cells, of which the middle one is dropped and
    // eight become ground.
    std::vector<float> xs{-cfg.width / 2, cfg.width / 2}, zs{-cfg.depth / 2, cfg.depth / 2};
    for (const HazardConfig& h : cfg.hazards) {
        // Other hazards make no cuts and keep solid ground beneath them.
        if (h.tag != "Water") continue;
        // Hazard centres and sizes are two-dimensional: their y is the world's z, here and in
        // BuildHazards.
        xs.push_back(h.center.x - h.size.x / 2);
        xs.push_back(h.center.x + h.size.x / 2);
        zs.push_back(h.center.y - h.size.y / 2);
        zs.push_back(h.center.y + h.size.y / 2);
    }
    // Sorting turns the cuts into neighbouring intervals whatever the order of the hazards, and
    // brings equal edges next to each other.
    std::sort(xs.begin(), xs.end());
    std::sort(zs.begin(), zs.end());
    int cell = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
            // Clamping handles water that sticks out over the arena's edge: cuts beyond the border
            // shrink to it or come out with a negative length, and the next check drops those.
            float x0 = std::max(xs[i], -cfg.width / 2), x1 = std::min(xs[i + 1], cfg.width / 2);
            float z0 = std::max(zs[j], -cfg.depth / 2), z1 = std::min(zs[j + 1], cfg.depth / 2);
            // Also drops the empty cells left when two pools share an edge and the same cut
            // appears twice.
            if (x1 - x0 < 1e-4f || z1 - z0 < 1e-4f) continue;
            // Testing the centre is enough for the whole cell, because every water edge is a cut
            // and so none can run through a cell's inside.
            Vec2 mid((x0 + x1) / 2, (z0 + z1) / 2);
            bool underWater = false;
            for (const HazardConfig& h : cfg.hazards)
                if (h.tag == "Water" && std::abs(mid.x - h.center.x) < h.size.x / 2 &&
                    std::abs(mid.y - h.center.y) < h.size.y / 2)
                    underWater = true;
            if (underWater) continue;
            // The box is 0.5 high and centred at -0.25, so its top lies at y = 0, level with the
            // feet of the stickmen. It has no mesh; the visible floor is made separately in
            // BuildArena.
            GameObject* g =
                Child(arena, "Ground" + std::to_string(cell++), Vec3(mid.x, -0.25f, mid.y));
            g->SetTag("Ground");
            g->SetLayer(kGround);
            g->AddComponent<BoxCollider>(
                [&](BoxCollider& b) { b.size = Vec3(x1 - x0, 0.5f, z1 - z0); });
        }
}

void BuildHazards(GameObject& arena, const ArenaConfig& cfg) {
    auto water = Flat("Water", Color(0.16f, 0.62f, 0.56f, 1.0f), 0.2f);
    auto lava = Flat("Lava", Color(0.62f, 0.1f, 0.12f, 1.0f), 0.5f);
    auto electric = Flat("Electric", Color(0.45f, 0.85f, 1.0f, 1.0f), 0.9f);
    auto pylon = Flat("Pylon", Color(0.25f, 0.27f, 0.33f, 1.0f));
    int n = 0;
    for (const HazardConfig& h : cfg.hazards) {
        // The counter runs over all kinds of hazard together, so names stay distinct even when
        // tags repeat.
        GameObject* go =
            Child(arena, h.tag + std::to_string(n++), Vec3(h.center.x, 0.0f, h.center.y));
        go->SetTag(h.tag);
        go->SetLayer(kHazard);
        if (h.tag == "Electric") {
            go->AddComponent<BoxCollider>([&](BoxCollider& b) {
                // Stands from y = 0 to 1.4, unlike the flat slabs below, so it is an obstacle with
                // height.
                b.size = Vec3(h.size.x, 1.4f, h.size.y);
                b.center = Vec3(0, 0.7f, 0);
            });
            Visual(*go, "Base", Mesh::Box(), pylon, Vec3(0, 0.1f, 0),
                   Vec3(h.size.x, 0.2f, h.size.y));
            Visual(*go, "Coil", Mesh::Cylinder(), electric, Vec3(0, 0.75f, 0),
                   Vec3(h.size.x * 0.45f, 0.55f, h.size.y * 0.45f));
            Visual(*go, "Cap", Mesh::Sphere(), electric, Vec3(0, 1.35f, 0),
                   Vec3(std::min(h.size.x, h.size.y) * 0.7f));
        } else {
            // A thin solid slab just over the ground: stickmen touch it, and
            // a ball meets water before it could reach any ground.
            go->AddComponent<BoxCollider>([&](BoxCollider& b) {
                // Centred at -0.1 with a height of 0.3, the slab spans -0.25 to 0.05 and so rises
                // 0.05 over the ground's top at 0.
                b.size = Vec3(h.size.x, 0.3f, h.size.y);
                b.center = Vec3(0, -0.1f, 0);
            });
            // Any tag other than "Electric" and "Water" is drawn as lava, though the object keeps
            // the tag from its config.
            Visual(*go, "Surface", Mesh::Box(), h.tag == "Water" ? water : lava, Vec3(0, 0.0f, 0),
                   Vec3(h.size.x, 0.04f, h.size.y));
        }
    }
}

// The raycast flag decides whether the image takes pointer hits. Decorations pass false so that a
// drag passes through them to the input surface underneath.
Image* UiImage(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
               const Color& c, bool raycast) {
    GameObject* go = CreateObject(name, &parent.transform());
    go->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return go->AddComponent<Image>([&](Image& i) {
        i.SetColor(c);
        i.raycastTarget = raycast;
    });
}

Image* FullScreen(GameObject& parent, const std::string& name, const Color& c, bool raycast) {
    GameObject* go = CreateObject(name, &parent.transform());
    go->AddComponent<RectTransform>()->Stretch();
    return go->AddComponent<Image>([&](Image& i) {
        i.SetColor(c);
        i.raycastTarget = raycast;
    });
}

Text* UiText(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
             const std::string& s, float fontSize, const Color& c,
             TextAnchor align = TextAnchor::MiddleCenter) {
    GameObject* go = CreateObject(name, &parent.transform());
    go->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return go->AddComponent<Text>([&](Text& t) {
        t.text = s;
        t.fontSize = fontSize;
        t.alignment = align;
        t.SetColor(c);
    });
}

Button* UiButton(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                 const Color& c, const std::string& label) {
    // Raycast is on here because the image is what receives the press; the label is its child and
    // is centred over the same size.
    Image* img = UiImage(parent, name, anchor, pos, size, c, true);
    img->sprite = Texture::White();
    UiText(img->gameObject(), "Label", Vec2(0.5f), Vec2(0), size, label, 96, Colors::White);
    return img->gameObject().AddComponent<Button>([&](Button& b) { b.targetGraphic = img; });
}

// An empty, stretched container, so that switching this one object on or off shows or hides all
// that is built under it.
GameObject* PanelObject(GameObject& canvas, const std::string& name) {
    GameObject* go = CreateObject(name, &canvas.transform());
    go->AddComponent<RectTransform>()->Stretch();
    return go;
}

// Builds one side's base with its commander, cannon, aim and cooldown bar, then the Player or AI
// component that ties them together. The computer flag must match U: true for AI, false for
// Player. The opponent field is left to the caller, since the other side may not exist yet, and
// the side's debug band is appended to gizmos.
template <class U>
U* BuildSide(GameObject& arena, const ArenaConfig& cfg, const SideConfig& side, bool computer,
             const Template& ball, const Template& paintBlock, const Template& baseHit,
             std::vector<GameObject*>& gizmos) {
    const Color c = side.color;
    auto sideMat = Flat(computer ? "AISide" : "PlayerSide", c, 0.18f);
    // Darkens the side colour but keeps a floor of 0.12 per channel: 1.0 becomes 0.67 and 0
    // becomes 0.12, so no base turns fully black.
    auto darkMat = Flat(computer ? "AIBase" : "PlayerBase", Color(Vec3(c) * 0.55f + 0.12f, 1.0f));

    GameObject* base = Child(arena, computer ? "AIBase" : "PlayerBase", side.base);
    // The half turn lets both sides share the same local offsets. The launch point (0.35, 1.0,
    // 0.5) comes out at (-0.35, 1.0, -0.5) from the computer's base in world axes. It must be set
    // before the aim anchor gets its world position, which would otherwise be swung round with the
    // base.
    base->transform().SetRotation(computer ? Euler(0, 180, 0) : Quat(1, 0, 0, 0));
    base->SetLayer(kBase);
    base->AddComponent<BoxCollider>([](BoxCollider& b) {
        // A trigger, so runners of either side can enter it instead of being stopped; neutral
        // stickmen have no enabled pair with bases.
        b.SetTrigger(true);
        b.size = Vec3(3.2f, 1.6f, 1.6f);
        b.center = Vec3(0, 0.8f, 0);
    });
    Visual(*base, "Platform", Mesh::Cylinder(), darkMat, Vec3(0, 0.06f, 0),
           Vec3(2.6f, 0.06f, 2.0f));
    Visual(*base, "Rim", Mesh::Cylinder(), sideMat, Vec3(0, 0.03f, 0), Vec3(2.9f, 0.03f, 2.3f));

    GameObject* commander = Child(*base, "Commander", Vec3(-1.0f, 0.12f, -0.2f));
    StickmanRig::Setup(*commander, RigKind::Commander);
    commander->GetComponent<SkinnedMeshRenderer>()->SetSharedMaterial(sideMat);

    // Aim: trajectory object at the base; start at the launch point; the end
    // point under a default-aim anchor; a turning cannon.
    GameObject* trajGo = Child(*base, "Trajectory");
    // The same local point is used for WaitingBall and BallSpawn below. Change all three together,
    // or the drawn path will no longer begin where the ball waits and appears.
    GameObject* start = Child(*trajGo, "Start", Vec3(0.35f, 1.0f, 0.5f));
    // The default aim is given in world axes from the base (the computer's
    // base is turned half round).
    GameObject* aimAnchor = Child(*trajGo, "AimDefault");
    aimAnchor->transform().SetPosition(side.base + side.defaultAim);
    // End sits at local zero under the anchor, so its local position is the offset from the
    // default aim, and zero means the default itself. That offset is in the base's axes, which are
    // turned for the computer.
    GameObject* end = Child(*aimAnchor, "End");
    GameObject* indicatorGo = Child(*end, "Indicator", Vec3(0, 0.03f, 0));
    // Lays the upright ring sprite flat.
    indicatorGo->transform().SetLocalRotation(Euler(90, 0, 0));
    auto* indicator = indicatorGo->AddComponent<SpriteRenderer>([](SpriteRenderer& s) {
        s.SetSprite(Texture::Ring());
        s.size = Vec2(1.1f);
    });
    GameObject* visualParent = Child(*base, "Cannon", Vec3(0.35f, 0.5f, 0.0f));
    Visual(*visualParent, "Mount", Mesh::Sphere(), darkMat, Vec3(0), Vec3(0.55f));
    GameObject* visual = Child(*visualParent, "Barrel");
    // The tube is pushed 0.35 forward on a child and turned to lie along z, so rotating Barrel
    // swings it about the mount and not about its own middle.
    Visual(*visual, "Tube", Mesh::Cylinder(), sideMat, Vec3(0, 0, 0.35f), Vec3(0.22f, 0.4f, 0.22f),
           Euler(90, 0, 0));
    // On a child at the trajectory's own pose: hiding the aim deactivates
    // the line's object, which must not be the trajectory's.
    auto* line = Child(*trajGo, "Line")->AddComponent<LineRenderer>([&](LineRenderer& l) {
        l.SetWidth(0.12f);
        l.SetColor(Color(Vec3(c), 0.9f));
    });

    GameObject* ballVisual = Child(*base, "WaitingBall", Vec3(0.35f, 1.0f, 0.5f));
    Visual(*ballVisual, "Sphere", Mesh::Sphere(), Flat("Waiting", Colors::White, 0.25f), Vec3(0),
           Vec3(0.44f));
    GameObject* spawn = Child(*base, "BallSpawn", Vec3(0.35f, 1.0f, 0.5f));

    GameObject* bar = Child(*base, "CooldownBar", Vec3(0.0f, 0.14f, 1.3f));
    bar->transform().SetLocalScale(Vec3(2.4f, 1.0f, 0.28f));
    // Each side needs its own material here, because the fill level is shown by the texture
    // offset; with a shared one both bars would move together.
    auto barMat = Flat("CooldownBar", c, 0.3f);
    barMat->SetMainTexture(CooldownTexture());
    auto* barRenderer = AddMesh(*bar, CooldownBarMesh(), barMat);

    // Created after the start, end, cannon, indicator and line, as it is handed pointers to all of
    // them.
    auto* traj = trajGo->AddComponent<Trajectory>([&](Trajectory& t) {
        t.start = start;
        t.end = end;
        t.visualParent = visualParent;
        t.visual = visual;
        t.indicator = indicator;
        t.isAI = computer;
        t.zPositionLimits = side.zLimits;
        t.screenLimits = side.screenLimits;
        t.lineRenderer = line;
    });

    ::EaseType ease = ::EaseType::SineEaseInOut;
    ParseEaseType(side.cooldownEase, ease);
    U* user = base->AddComponent<U>([&](U& u) {
        u.stickmanTag = computer ? "AI" : "Player";
        u.stickmanColor = c;
        u.stickmanEmissionColor = Color(Vec3(c) * 0.15f, 1.0f);
        u.stickmanMaterial = Flat(computer ? "AIStickman" : "PlayerStickman", c, 0.2f);
        u.fillAmountRange = FloatRange{{0.0f, 1.0f}};
        u.commanderAnimator = commander->GetComponent<Animator>();
        u.trajectory = traj;
        u.paintBlockTemplate = paintBlock;
        u.cooldownEffect.duration = side.cooldown;
        u.cooldownEffect.easeType = ease;
        u.cooldownRenderer = barRenderer;
        u.ballVisual = ballVisual;
        u.ballTemplate = ball;
        u.ballSpawnPosition = spawn;
        u.hitOpponentBaseParticle = Effect(baseHit, 1.2f);
        // These have to be if constexpr: the branch for the other class is then discarded, so U
        // need not have the fields that belong to the other side.
        if constexpr (std::is_same_v<U, AI>) {
            u.levelBorders = side.levelBorders;
            u.aimInterval = side.aimInterval;
        }
        if constexpr (std::is_same_v<U, Player>) u.inputSensitivity = side.inputSensitivity;
    });

    // Debug-only: the aim limits as a translucent band.
    GameObject* limits = Child(arena, computer ? "GizmoAILimits" : "GizmoPlayerLimits",
                               Vec3(0, 0.02f, (side.zLimits.min + side.zLimits.max) / 2));
    Visual(*limits, "Band", Mesh::Plane(), Flat("Gizmo", Color(Vec3(c), 0.25f)), Vec3(0),
           PlaneScale(cfg.width, side.zLimits.max - side.zLimits.min))
        ->GetComponent<MeshRenderer>()
        ->sharedMaterial()
        ->transparent = true;
    // Hidden from the start; the pointer in gizmos is how it can be shown later.
    limits->SetActive(false);
    gizmos.push_back(limits);
    return user;
}

}  // namespace

// Everything is switched off first and then the listed pairs are switched on, so the order of the
// two steps cannot be swapped. A new kind of contact needs a row in pairs, or its layers will pass
// through each other without a callback.
void ConfigureLayers() {
    Layers::Reset();
    Layers::SetName(kGround, "Ground");
    Layers::SetName(kPlayer, "Player");
    Layers::SetName(kAI, "AI");
    Layers::SetName(kNeutral, "Neutral");
    Layers::SetName(kGate, "Multiplier");
    Layers::SetName(kPaint, "Paint");
    Layers::SetName(kHazard, "Hazard");
    Layers::SetName(kBall, "Ball");
    Layers::SetName(kBase, "Base");
    Layers::SetName(kEffect, "Effect");
    // Only the pairs somebody reacts to are tested at all.
    for (int a = 0; a < kLayerCount; ++a)
        for (int b = 0; b < kLayerCount; ++b) Physics::IgnoreLayerCollision(a, b, true);
    // Runners react to each other by tag, never to neutral walkers, so the
    // runner-neutral pairs are left out too.
    const int pairs[][2] = {
        {kBall, kGround},   {kBall, kHazard},   {kPlayer, kAI}, {kPlayer, kPaint}, {kAI, kPaint},
        {kNeutral, kPaint}, {kPlayer, kHazard}, {kAI, kHazard}, {kPlayer, kBase},  {kAI, kBase}};
    for (const auto& p : pairs) Physics::IgnoreLayerCollision(p[0], p[1], false);
}

Arena BuildArena(const ArenaConfig& cfg,
                 const std::vector<std::shared_ptr<const LevelObject>>& levels) {
    Arena out;
    ConfigureLayers();

    // Camera and light first: trajectories look the camera up when created.
    GameObject* camGo = CreateObject("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform().SetPosition(cfg.cameraPosition);
    // The look-at point must differ from the camera position, as equal points leave no direction
    // to face.
    camGo->transform().SetRotation(LookRotation(cfg.cameraLookAt - cfg.cameraPosition));
    out.camera = camGo->AddComponent<Camera>([&](Camera& c) {
        c.fieldOfView = cfg.fieldOfView;
        c.backgroundColor = Color(0.52f, 0.74f, 0.93f, 1.0f);
    });
    GameObject* lightGo = CreateObject("Light");
    lightGo->transform().SetRotation(Euler(52, -28, 0));
    lightGo->AddComponent<Light>();

    GameObject* arena = CreateObject("Arena");
    // The flat planes are stacked by tiny height steps so that they do not flicker through one
    // another: apron -0.02, border -0.01, floor -0.002, midline 0. The border is 0.5 larger than
    // the floor, which leaves a rim of 0.25 on each side. None of them collides.
    Visual(*arena, "Floor", Mesh::Plane(), Flat("Floor", cfg.groundColor), Vec3(0, -0.002f, 0),
           PlaneScale(cfg.width, cfg.depth));
    Visual(*arena, "Apron", Mesh::Plane(), Flat("Apron", Color(0.33f, 0.6f, 0.42f, 1.0f)),
           Vec3(0, -0.02f, 0), PlaneScale(cfg.width + 30.0f, cfg.depth + 40.0f));
    Visual(*arena, "Border", Mesh::Plane(), Flat("Border", Color(0.85f, 0.83f, 0.78f, 1.0f)),
           Vec3(0, -0.01f, 0), PlaneScale(cfg.width + 0.5f, cfg.depth + 0.5f));
    Visual(*arena, "MidLine", Mesh::Plane(), Flat("MidLine", Color(0.86f, 0.84f, 0.8f, 1.0f)),
           Vec3(0, 0.0f, 0), PlaneScale(cfg.width, 0.1f));
    BuildGround(*arena, cfg);
    BuildHazards(*arena, cfg);

    // Templates.
    Template ball = BallTemplate(cfg);
    Template paintBlock = PaintBlockTemplate(cfg);
    Template baseHit =
        Burst("BaseHit", Colors::White, 30, 5.0f, 0.6f, 0.22f, 1.0f, ParticleShape::Sphere);
    auto neutralMat = Flat("Neutral", cfg.neutralColor, 0.05f);

    std::vector<GameObject*> gizmos;
    Player* player =
        BuildSide<Player>(*arena, cfg, cfg.player, false, ball, paintBlock, baseHit, gizmos);
    AI* ai = BuildSide<AI>(*arena, cfg, cfg.ai, true, ball, paintBlock, baseHit, gizmos);
    // Linked here because each side points to the other, so both have to exist first.
    player->opponent = ai;
    ai->opponent = player;
    out.player = player;
    out.ai = ai;

    // Shared tuning and managers.
    CreateObject("SharedVariables")->AddComponent<SharedVariables>([&](SharedVariables& s) {
        s.speedLimits = cfg.speedLimits;
        s.magnitudes = cfg.magnitudes;
    });
    CreateObject("StickmanFactory")->AddComponent<StickmanFactory>([&](StickmanFactory& f) {
        f.humanoidTemplate = StickmanTemplate(cfg, neutralMat);
        f.generationInterval = cfg.spawnInterval;
        f.positionGenerator.zPositionRange = cfg.spawnDepth;
        f.positionGenerator.xPosition = Humanoid::GameAreaLimit;
    });
    CreateObject("MultiplierGenerator")
        ->AddComponent<MultiplierGenerator>([&](MultiplierGenerator& g) {
            g.multiplierTemplates = {GateTemplate(2, Color(0.35f, 0.85f, 0.45f, 1.0f)),
                                     GateTemplate(3, Color(0.75f, 0.45f, 0.95f, 1.0f))};
            g.generationPositionLimits = cfg.gateArea;
            g.generationInterval = cfg.gateInterval;
        });

    // Debug-only boxes: the computer's target area and the gate area.
    auto box = [&](const char* name, const Vector3Range& r, const Color& c) {
        GameObject* g =
            Child(*arena, name, Vec3((r.min.x + r.max.x) / 2, 0.03f, (r.min.z + r.max.z) / 2));
        auto m = Flat("Gizmo", c);
        m->transparent = true;
        Visual(*g, "Area", Mesh::Plane(), m, Vec3(0),
               PlaneScale(r.max.x - r.min.x, r.max.z - r.min.z));
        g->SetActive(false);
        gizmos.push_back(g);
    };
    box("GizmoAITargets", cfg.ai.levelBorders, Color(1.0f, 0.3f, 0.3f, 0.22f));
    box("GizmoGateArea", cfg.gateArea, Color(0.3f, 1.0f, 0.4f, 0.22f));
    // Copied only now, so that it holds the two boxes as well as the two bands from BuildSide.
    out.gizmos = gizmos;

    // Confetti over the player's half, played on a win.
    std::vector<Ref<ParticleSystem>> confettis;
    const Color confettiColors[] = {Color(1, 0.85f, 0.2f, 1), Color(0.3f, 0.8f, 1, 1),
                                    Color(1, 0.4f, 0.7f, 1)};
    for (int i = 0; i < 3; ++i) {
        // The three emitters stand at x = -3, 0 and 3.
        GameObject* go =
            Child(*arena, "Confetti" + std::to_string(i), Vec3(-3.0f + 3.0f * i, 0.5f, -3.5f));
        // Turns the emitter's forward axis to point straight up.
        go->transform().SetRotation(Euler(-90, 0, 0));
        auto* ps = go->AddComponent<ParticleSystem>([&](ParticleSystem& p) {
            p.main().duration = 1.5f;
            p.main().loop = false;
            p.main().playOnAwake = false;
            p.main().startLifetime = 2.2f;
            p.main().startSpeed = 9.0f;
            p.main().startSize = 0.2f;
            p.main().startColor = confettiColors[i];
            p.main().gravityModifier = 0.6f;
            p.main().shrinkOverLifetime = false;
            // 60 particles come at once and 40 a second over the 1.5 second duration add about 60
            // more, so one play gives roughly 120 per emitter.
            p.emission().burstCount = 60;
            p.emission().rateOverTime = 40.0f;
            p.shape().angle = 25.0f;
        });
        confettis.emplace_back(ps);
    }

    // UI: one canvas on the 1536 x 2048 reference.
    GameObject* canvas = CreateObject("Canvas");
    canvas->AddComponent<CanvasScaler>([](CanvasScaler& s) {
        s.uiScaleMode = UiScaleMode::ScaleWithScreenSize;
        s.referenceResolution = Vec2(1536, 2048);
        // A match of 0 scales by width alone, so a screen 768 wide gets half-size elements
        // whatever its height.
        s.matchWidthOrHeight = 0.0f;
    });
    canvas->AddComponent<Canvas>();
    out.canvas = canvas;

    // The drag surface lies under every panel.
    Image* surface = FullScreen(*canvas, "InputPanel", Color(0, 0, 0, 0), true);
    surface->gameObject().AddComponent<InputPanel>([&](InputPanel& p) { p.inputImage = surface; });

    const Color ink(0.12f, 0.13f, 0.17f, 1.0f);
    // Gameplay: the computer's bar at the top, the player's at the bottom.
    GameObject* gameplay = PanelObject(*canvas, "GameplayPanel");
    // The sign of y picks the screen edge: 150 anchors at the top and sits 150 below it, -90
    // anchors at the bottom and sits 90 above it. It reads stickmanColor and fills in the user's
    // health fields, so BuildSide must have run before.
    auto healthBar = [&](User& u, float y, const char* name) {
        Vec2 anchor(0.5f, y > 0 ? 1.0f : 0.0f);
        float dy = y > 0 ? -y : -y;
        UiImage(*gameplay, std::string(name) + "Back", anchor, Vec2(0, dy), Vec2(900, 70),
                Color(0, 0, 0, 0.35f), false);
        // Smaller than the backing by 20 and 18, which leaves a dark frame of 10 at the ends and 9
        // above and below.
        Image* fill = UiImage(*gameplay, std::string(name) + "Fill", anchor, Vec2(0, dy),
                              Vec2(880, 52), u.stickmanColor, false);
        fill->sprite = Texture::White();
        fill->type = ImageType::Filled;
        fill->fillMethod = FillMethod::Horizontal;
        Text* text = UiText(*gameplay, std::string(name) + "Text", anchor, Vec2(0, dy),
                            Vec2(880, 60), "10", 52, Colors::White);
        u.healthBarImages = {fill};
        u.healthText = text;
    };
    healthBar(*ai, 150, "AIHealth");
    healthBar(*player, -90, "PlayerHealth");
    out.levelLabel = UiText(*gameplay, "LevelLabel", Vec2(0.5f, 1.0f), Vec2(0, -60), Vec2(900, 80),
                            "Level 1", 64, ink);

    GameObject* tutorial = PanelObject(*canvas, "TutorialPanel");
    UiImage(*tutorial, "Backdrop", Vec2(0.5f, 0.5f), Vec2(0, -120), Vec2(1100, 220),
            Color(1, 1, 1, 0.7f), false);
    UiText(*tutorial, "Hint", Vec2(0.5f, 0.5f), Vec2(0, -90), Vec2(1050, 110), "Drag to aim", 80,
           ink);
    UiText(*tutorial, "Hint2", Vec2(0.5f, 0.5f), Vec2(0, -175), Vec2(1050, 80),
           "lift your finger to shoot", 56, ink);
    Image* hand = UiImage(*tutorial, "Arrow", Vec2(0.5f, 0.5f), Vec2(0, 60), Vec2(120, 120),
                          player->stickmanColor, false);
    hand->sprite = Texture::Arrow();

    GameObject* tap = PanelObject(*canvas, "TapToPlayPanel");
    // The faint dimming layer doubles as the button, so a tap anywhere on the screen counts.
    Image* tapImage = FullScreen(*tap, "TapArea", Color(0, 0, 0, 0.18f), true);
    UiText(*tap, "Title", Vec2(0.5f, 0.5f), Vec2(0, 260), Vec2(1400, 200), "PAINT DUEL", 150,
           Colors::White);
    UiText(*tap, "Tap", Vec2(0.5f, 0.5f), Vec2(0, -40), Vec2(1400, 140), "Tap to play", 100,
           Colors::White);
    out.tapToPlay =
        tapImage->gameObject().AddComponent<Button>([&](Button& b) { b.targetGraphic = tapImage; });

    // Builds the shared layout for win and lose. The title is left empty and its pointer returned,
    // since UIManager receives it as the level text; the button goes out through the reference
    // parameter.
    auto resultPanel = [&](const char* name, const char* button, const Color& accent,
                           Ref<Button>& outButton) {
        GameObject* p = PanelObject(*canvas, name);
        // Takes hits over the whole screen, so no drag reaches the input surface while a result is
        // showing.
        FullScreen(*p, "Dim", Color(0.05f, 0.06f, 0.1f, 0.55f), true);
        UiImage(*p, "Card", Vec2(0.5f), Vec2(0, 80), Vec2(1250, 820), Color(1, 1, 1, 0.95f), false);
        Text* title = UiText(*p, "Title", Vec2(0.5f), Vec2(0, 300), Vec2(1200, 160), "", 110, ink);
        outButton =
            UiButton(*p, "Button", Vec2(0.5f), Vec2(0, -130), Vec2(760, 220), accent, button);
        return std::make_pair(p, title);
    };
    // Plain names rather than structured bindings: the lambdas below capture them.
    auto [winPanel, winTitle] =
        resultPanel("WinPanel", "NEXT", player->stickmanColor, out.nextButton);
    auto [losePanel, loseTitle] =
        resultPanel("LosePanel", "RETRY", ai->stickmanColor, out.retryButton);
    GameObject* win = winPanel;
    GameObject* lose = losePanel;
    Text* winText = winTitle;
    Text* loseText = loseTitle;

    // Created last, so it lies over all the panels. It starts opaque and takes hits, which hides
    // the arena and blocks input until it is changed through the UIManager's fadeImage.
    Image* fade = FullScreen(*canvas, "Fade", Color(0.05f, 0.06f, 0.1f, 1.0f), true);

    CreateObject("UIManager")->AddComponent<UIManager>([&](UIManager& m) {
        m.fadeImage = fade;
        // Must list each panel that is switched off at the end, because this table is what ties a
        // PanelType to its object.
        m.panels = {Panel{tap, PanelType::TapToPlay}, Panel{gameplay, PanelType::Gameplay},
                    Panel{tutorial, PanelType::Tutorial}, Panel{win, PanelType::Win},
                    Panel{lose, PanelType::Lose}};
        m.winLevelText = winText;
        m.loseLevelText = loseText;
    });
    CreateObject("GameManager")->AddComponent<GameManager>([&](GameManager& g) {
        g.player = player;
        g.ai = ai;
        g.confettis = confettis;
    });
    CreateObject("LevelManager")->AddComponent<LevelManager>([&](LevelManager& l) {
        l.levels = levels;
    });

    // Scene-bound controls.
    out.tapToPlay->onClick.AddListener([] { GameManager::Instance().OnLevelStart(); });
    out.nextButton->onClick.AddListener([] { LevelManager::Instance().NextLevel(); });
    out.retryButton->onClick.AddListener([] { LevelManager::Instance().ReplayLevel(); });
    // Done last, when the panels are complete and wired. The input surface and the fade are not in
    // this list and stay active.
    for (GameObject* p : {tap, gameplay, tutorial, win, lose}) p->SetActive(false);
    return out;
}
