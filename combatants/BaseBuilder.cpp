#include "combatants/BaseBuilder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "combatants/AI.h"
#include "combatants/Player.h"
#include "combatants/Trajectory.h"
#include "core/GameLayers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StickmanRig.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Check.h"
#include "engine/runtime/GameObject.h"
#include "utility/EaseType.h"
#include "utility/SceneParts.h"

using namespace engine;

namespace {

// The cooldown bar: a flat quad whose texture's lower half is the fill; the
// mesh maps its width onto half the texture height, so the vertical texture
// offset of 0.5 shows it empty, 0.25 half full and 0 full.
MeshPtr CooldownBarMesh() {
    // Built on the first call and then shared, so an edit to the returned mesh would show on both
    // cooldown bars.
    static MeshPtr mesh = [] {
        auto m = std::make_shared<Mesh>("CooldownBar");
        const Vec3 n(0, 1, 0);
        // Texture v runs along the bar's width, from 0 at x = -0.5 to 0.5 at x = 0.5, while u runs
        // along its depth. Swapping the two would turn the fill sideways.
        m->vertices = {{Vec3(-0.5f, 0, -0.5f), n, Vec2(0.0f, 0.0f)},
                       {Vec3(0.5f, 0, -0.5f), n, Vec2(0.0f, 0.5f)},
                       {Vec3(0.5f, 0, 0.5f), n, Vec2(1.0f, 0.5f)},
                       {Vec3(-0.5f, 0, 0.5f), n, Vec2(1.0f, 0.0f)}};
        // Both triangles wind so that their right-hand normal is +y, in agreement with the stored
        // normal.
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
                // Rows 0 to 31 are bright and rows 32 to 63 dark, which puts the edge at v = 0.5.
                // With an offset of 0.25 the bar samples v from 0.25 to 0.75, so the edge falls at
                // its middle.
                bool fill = y < 32;
                std::uint8_t v = fill ? 255 : 70;
                t->SetPixel(x, y, v, v, v, 255);
            }
        t->smooth = false;
        return t;
    }();
    return tex;
}

// What the steps below make and the combatant is wired to.
struct BaseObjects {
    MaterialPtr sideMat;  // rim, commander and barrel
    MaterialPtr darkMat;  // platform and mount
    GameObject* base = nullptr;
    GameObject* commander = nullptr;
    // The aim: its root, the launch point, the end under its default-aim
    // anchor, the ring on the floor, the turning cannon and the two lines.
    GameObject* aim = nullptr;
    GameObject* start = nullptr;
    GameObject* end = nullptr;
    SpriteRenderer* indicator = nullptr;
    GameObject* cannon = nullptr;
    GameObject* barrel = nullptr;
    LineRenderer* line = nullptr;
    LineRenderer* groundLine = nullptr;
    GameObject* waitingBall = nullptr;
    GameObject* spawn = nullptr;
    MeshRenderer* cooldownBar = nullptr;
};

// The base itself: the trigger runners reach, the platform and its rim.
// The player's platform also carries light rings, so that the sides differ
// by more than colour.
void AddPatternRings(const BaseLayout& l, BaseObjects& o) {
    // Just over the platform's top face (the cylinder spans -1 to 1).
    const float top = l.platformPosition.y + l.platformScale.y + 0.01f;
    for (float share : l.playerRings) {
        GameObject* ring = SceneParts::Child(*o.base, "PatternRing",
                                             Vec3(l.platformPosition.x, top, l.platformPosition.z));
        ring->transform().SetLocalRotation(Euler(90, 0, 0));
        ring->AddComponent<SpriteRenderer>([&](SpriteRenderer& s) {
            s.SetSprite(Texture::Ring());
            s.size = Vec2(l.platformScale.x, l.platformScale.z) * share;
            s.color = l.playerRingColor;
        });
    }
}

void AddPlatform(GameObject& arena, const SideConfig& side, const BaseLayout& l, bool computer,
                 BaseObjects& o) {
    o.base = SceneParts::Child(arena, computer ? "AIBase" : "PlayerBase", side.base);
    o.base->transform().SetRotation(computer ? Euler(0, 180, 0) : Quat(1, 0, 0, 0));
    o.base->SetLayer(GameLayer::Base);
    o.base->AddComponent<BoxCollider>([&](BoxCollider& b) {
        b.SetTrigger(true);
        b.size = l.colliderSize;
        b.center = l.colliderCenter;
    });
    SceneParts::Visual(*o.base, "Platform", Mesh::Cylinder(), o.darkMat, l.platformPosition,
                       l.platformScale);
    SceneParts::Visual(*o.base, "Rim", Mesh::Cylinder(), o.sideMat, l.rimPosition, l.rimScale);
    if (!computer) AddPatternRings(l, o);
}

void AddCommander(const BaseLayout& l, BaseObjects& o) {
    o.commander = SceneParts::Child(*o.base, "Commander", l.commanderPosition);
    StickmanRig::Setup(*o.commander, RigKind::Commander);
    o.commander->GetComponent<SkinnedMeshRenderer>()->SetSharedMaterial(o.sideMat);
}

// Aim: trajectory object at the base; start at the launch point; the end
// point under a default-aim anchor; a turning cannon; the arc's line and its
// track on the floor.
void AddAimObjects(const SideConfig& side, const BaseLayout& l, BaseObjects& o) {
    const Color c = side.color;
    o.aim = SceneParts::Child(*o.base, "Trajectory");
    o.start = SceneParts::Child(*o.aim, "Start", l.launchPoint);
    // The default aim is given in world axes from the base (the computer's
    // base is turned half round).
    GameObject* aimAnchor = SceneParts::Child(*o.aim, "AimDefault");
    aimAnchor->transform().SetPosition(side.base + side.defaultAim);
    o.end = SceneParts::Child(*aimAnchor, "End");
    GameObject* indicatorGo = SceneParts::Child(*o.end, "Indicator", Vec3(0, l.indicatorHeight, 0));
    indicatorGo->transform().SetLocalRotation(Euler(90, 0, 0));
    o.indicator = indicatorGo->AddComponent<SpriteRenderer>([&](SpriteRenderer& s) {
        s.SetSprite(Texture::Ring());
        s.size = Vec2(l.indicatorSize);
    });
    o.cannon = SceneParts::Child(*o.base, "Cannon", l.cannonPosition);
    SceneParts::Visual(*o.cannon, "Mount", Mesh::Sphere(), o.darkMat, Vec3(0), Vec3(l.mountSize));
    o.barrel = SceneParts::Child(*o.cannon, "Barrel");
    SceneParts::Visual(*o.barrel, "Tube", Mesh::Cylinder(), o.sideMat, l.barrelPosition,
                       l.barrelScale, Euler(90, 0, 0));
    // On a child at the trajectory's own pose: hiding the aim deactivates
    // the line's object, which must not be the trajectory's.
    o.line = SceneParts::Child(*o.aim, "Line")->AddComponent<LineRenderer>([&](LineRenderer& r) {
        r.SetWidth(l.lineWidth);
        r.SetColor(Color(Vec3(c), l.lineAlpha));
    });
    // A child of the line, so that it shows and hides with it.
    GameObject* groundGo = SceneParts::Child(o.line->gameObject(), "GroundLine");
    o.groundLine = groundGo->AddComponent<LineRenderer>();
    o.groundLine->SetWidth(l.groundLineWidth);
    o.groundLine->SetColor(Color(Vec3(c), l.groundLineAlpha));
}

// The ball waiting at the launch point, where shots spawn, and the cooldown
// bar in front of the base.
void AddBallAndCooldown(const SideConfig& side, const BaseLayout& l, BaseObjects& o) {
    o.waitingBall = SceneParts::Child(*o.base, "WaitingBall", l.launchPoint);
    SceneParts::Visual(*o.waitingBall, "Sphere", Mesh::Sphere(),
                       SceneParts::Flat("Waiting", Colors::White, l.waitingBallEmission), Vec3(0),
                       Vec3(l.waitingBallSize));
    o.spawn = SceneParts::Child(*o.base, "BallSpawn", l.launchPoint);

    GameObject* bar = SceneParts::Child(*o.base, "CooldownBar", l.cooldownBarPosition);
    bar->transform().SetLocalScale(l.cooldownBarScale);
    auto barMat = SceneParts::Flat("CooldownBar", side.color, l.cooldownBarEmission);
    barMat->SetMainTexture(CooldownTexture());
    o.cooldownBar = SceneParts::AddMesh(*bar, CooldownBarMesh(), barMat);
}

Trajectory* AddTrajectory(const SideConfig& side, float arenaWidth, bool computer,
                          const BaseObjects& o) {
    return o.aim->AddComponent<Trajectory>([&](Trajectory& t) {
        t.start = o.start;
        t.end = o.end;
        t.visualParent = o.cannon;
        t.visual = o.barrel;
        t.indicator = o.indicator;
        t.isAI = computer;
        t.zPositionLimits = side.zLimits;
        t.screenLimits = side.screenLimits;
        t.xPositionLimits = FloatRange{{-arenaWidth / 2.0f, arenaWidth / 2.0f}};
        t.lineRenderer = o.line;
        t.groundRenderer = o.groundLine;
    });
}

// The combatant on the base, wired to everything the steps above made.
void WireCombatant(User& u, const SideConfig& side, const BaseLayout& l, const BaseParts& parts,
                   bool computer, Trajectory* traj, const BaseObjects& o) {
    const Color c = side.color;
    ::EaseType ease = ::EaseType::SineEaseInOut;
    ParseEaseType(side.cooldownEase, ease);
    u.stickmanTag = computer ? "AI" : "Player";
    u.stickmanColor = c;
    u.stickmanEmissionColor = Color(Vec3(c) * l.stickmanGlow, 1.0f);
    u.stickmanMaterial =
        SceneParts::Flat(computer ? "AIStickman" : "PlayerStickman", c, l.stickmanEmission);
    u.fillAmountRange = FloatRange{{0.0f, 1.0f}};
    u.commanderAnimator = o.commander->GetComponent<Animator>();
    u.trajectory = traj;
    u.paintBlockTemplate = parts.paintBlock;
    u.cooldownEffect.duration = side.cooldown;
    u.cooldownEffect.easeType = ease;
    u.cooldownRenderer = o.cooldownBar;
    u.ballVisual = o.waitingBall;
    u.ballTemplate = parts.ball;
    u.ballSpawnPosition = o.spawn;
    u.hitOpponentBaseParticle = parts.baseHit;
}

// Debug-only: the aim limits as a translucent band, inactive.
void AddLimitsGizmo(GameObject& arena, const SideConfig& side, const BaseLayout& l,
                    float arenaWidth, bool computer, std::vector<GameObject*>& gizmos) {
    GameObject* limits =
        SceneParts::Child(arena, computer ? "GizmoAILimits" : "GizmoPlayerLimits",
                          Vec3(0, l.gizmoHeight, (side.zLimits.min + side.zLimits.max) / 2));
    SceneParts::Visual(*limits, "Band", Mesh::Plane(),
                       SceneParts::Flat("Gizmo", Color(Vec3(side.color), l.gizmoAlpha)), Vec3(0),
                       SceneParts::PlaneScale(arenaWidth, side.zLimits.max - side.zLimits.min))
        ->GetComponent<MeshRenderer>()
        ->sharedMaterial()
        ->transparent = true;
    limits->SetActive(false);
    gizmos.push_back(limits);
}

}  // namespace

User* BuildBase(GameObject& arena, BaseSide which, const SideConfig& side, const BaseLayout& l,
                const BaseParts& parts, float arenaWidth, std::vector<GameObject*>& gizmos,
                const AddCombatant& add) {
    const bool computer = which == BaseSide::Computer;
    const Color c = side.color;
    BaseObjects o;
    o.sideMat = SceneParts::Flat(computer ? "AISide" : "PlayerSide", c, l.sideEmission);
    o.darkMat = SceneParts::Flat(computer ? "AIBase" : "PlayerBase",
                                 Color(Vec3(c) * l.darkShade + l.darkLift, 1.0f));
    AddPlatform(arena, side, l, computer, o);
    AddCommander(l, o);
    AddAimObjects(side, l, o);
    AddBallAndCooldown(side, l, o);
    Trajectory* traj = AddTrajectory(side, arenaWidth, computer, o);
    User* user =
        add(*o.base, [&](User& u) { WireCombatant(u, side, l, parts, computer, traj, o); });
    PD_CHECK_USE(user && &user->gameObject() == o.base,
                 "BuildBase: the combatant must be added to the base it is handed");
    AddLimitsGizmo(arena, side, l, arenaWidth, computer, gizmos);
    return user;
}

template <class U>
U* BuildBase(GameObject& arena, const SideConfig& side, const BaseLayout& l, const BaseParts& parts,
             float arenaWidth, std::vector<GameObject*>& gizmos) {
    constexpr bool computer = std::is_same_v<U, AI>;
    auto add = [&side](GameObject& base, const std::function<void(User&)>& wire) -> User* {
        return base.AddComponent<U>([&](U& u) {
            wire(u);
            if constexpr (computer) {
                u.levelBorders = side.levelBorders;
                u.aimInterval = side.aimInterval;
                u.adaptive = side.adaptive;
            } else {
                u.inputSensitivity = side.inputSensitivity;
            }
        });
    };
    return static_cast<U*>(BuildBase(arena, computer ? BaseSide::Computer : BaseSide::Player, side,
                                     l, parts, arenaWidth, gizmos, add));
}

// The template body lives in this source file, so other sources can link only against the
// instantiations listed here. A further combatant type needs its own line.
template Player* BuildBase<Player>(GameObject&, const SideConfig&, const BaseLayout&,
                                   const BaseParts&, float, std::vector<GameObject*>&);
template AI* BuildBase<AI>(GameObject&, const SideConfig&, const BaseLayout&, const BaseParts&,
                           float, std::vector<GameObject*>&);
