#include "combatants/BaseBuilder.h"

#include <cstdint>
#include <memory>
#include <type_traits>

#include "combatants/AI.h"
#include "combatants/Player.h"
#include "combatants/Trajectory.h"
#include "core/GameLayers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StickmanRig.h"
#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"
#include "utility/EaseType.h"
#include "utility/SceneParts.h"

using namespace engine;

namespace {

// The cooldown bar: a flat quad whose texture's lower half is the fill; the
// mesh maps its width onto half the texture height, so the vertical texture
// offset of 0.5 shows it empty, 0.25 half full and 0 full.
MeshPtr CooldownBarMesh() {
    static MeshPtr mesh = [] {
        auto m = std::make_shared<Mesh>("CooldownBar");
        const Vec3 n(0, 1, 0);
        m->vertices = {{Vec3(-0.5f, 0, -0.5f), n, Vec2(0.0f, 0.0f)},
                       {Vec3(0.5f, 0, -0.5f), n, Vec2(0.0f, 0.5f)},
                       {Vec3(0.5f, 0, 0.5f), n, Vec2(1.0f, 0.5f)},
                       {Vec3(-0.5f, 0, 0.5f), n, Vec2(1.0f, 0.0f)}};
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
                bool fill = y < 32;
                std::uint8_t v = fill ? 255 : 70;
                t->SetPixel(x, y, v, v, v, 255);
            }
        t->smooth = false;
        return t;
    }();
    return tex;
}

}  // namespace

template <class U>
U* BuildBase(GameObject& arena, const SideConfig& side, const BaseLayout& l, const BaseParts& parts,
             float arenaWidth, std::vector<GameObject*>& gizmos) {
    constexpr bool computer = std::is_same_v<U, AI>;
    const Color c = side.color;
    auto sideMat = SceneParts::Flat(computer ? "AISide" : "PlayerSide", c, l.sideEmission);
    auto darkMat = SceneParts::Flat(computer ? "AIBase" : "PlayerBase",
                                    Color(Vec3(c) * l.darkShade + l.darkLift, 1.0f));

    GameObject* base = SceneParts::Child(arena, computer ? "AIBase" : "PlayerBase", side.base);
    base->transform().SetRotation(computer ? Euler(0, 180, 0) : Quat(1, 0, 0, 0));
    base->SetLayer(GameLayer::Base);
    base->AddComponent<BoxCollider>([&](BoxCollider& b) {
        b.SetTrigger(true);
        b.size = l.colliderSize;
        b.center = l.colliderCenter;
    });
    SceneParts::Visual(*base, "Platform", Mesh::Cylinder(), darkMat, l.platformPosition,
                       l.platformScale);
    SceneParts::Visual(*base, "Rim", Mesh::Cylinder(), sideMat, l.rimPosition, l.rimScale);
    if (!computer) {
        // Just over the platform's top face (the cylinder spans -1 to 1).
        const float top = l.platformPosition.y + l.platformScale.y + 0.01f;
        for (float share : l.playerRings) {
            GameObject* ring = SceneParts::Child(
                *base, "PatternRing", Vec3(l.platformPosition.x, top, l.platformPosition.z));
            ring->transform().SetLocalRotation(Euler(90, 0, 0));
            ring->AddComponent<SpriteRenderer>([&](SpriteRenderer& s) {
                s.SetSprite(Texture::Ring());
                s.size = Vec2(l.platformScale.x, l.platformScale.z) * share;
                s.color = l.playerRingColor;
            });
        }
    }

    GameObject* commander = SceneParts::Child(*base, "Commander", l.commanderPosition);
    StickmanRig::Setup(*commander, RigKind::Commander);
    commander->GetComponent<SkinnedMeshRenderer>()->SetSharedMaterial(sideMat);

    // Aim: trajectory object at the base; start at the launch point; the end
    // point under a default-aim anchor; a turning cannon.
    GameObject* trajGo = SceneParts::Child(*base, "Trajectory");
    GameObject* start = SceneParts::Child(*trajGo, "Start", l.launchPoint);
    // The default aim is given in world axes from the base (the computer's
    // base is turned half round).
    GameObject* aimAnchor = SceneParts::Child(*trajGo, "AimDefault");
    aimAnchor->transform().SetPosition(side.base + side.defaultAim);
    GameObject* end = SceneParts::Child(*aimAnchor, "End");
    GameObject* indicatorGo = SceneParts::Child(*end, "Indicator", Vec3(0, l.indicatorHeight, 0));
    indicatorGo->transform().SetLocalRotation(Euler(90, 0, 0));
    auto* indicator = indicatorGo->AddComponent<SpriteRenderer>([&](SpriteRenderer& s) {
        s.SetSprite(Texture::Ring());
        s.size = Vec2(l.indicatorSize);
    });
    GameObject* visualParent = SceneParts::Child(*base, "Cannon", l.cannonPosition);
    SceneParts::Visual(*visualParent, "Mount", Mesh::Sphere(), darkMat, Vec3(0), Vec3(l.mountSize));
    GameObject* visual = SceneParts::Child(*visualParent, "Barrel");
    SceneParts::Visual(*visual, "Tube", Mesh::Cylinder(), sideMat, l.barrelPosition, l.barrelScale,
                       Euler(90, 0, 0));
    // On a child at the trajectory's own pose: hiding the aim deactivates
    // the line's object, which must not be the trajectory's.
    auto* line =
        SceneParts::Child(*trajGo, "Line")->AddComponent<LineRenderer>([&](LineRenderer& r) {
            r.SetWidth(l.lineWidth);
            r.SetColor(Color(Vec3(c), l.lineAlpha));
        });
    // A child of the line, so that it shows and hides with it.
    GameObject* groundGo = SceneParts::Child(line->gameObject(), "GroundLine");
    LineRenderer* groundLine = groundGo->AddComponent<LineRenderer>();
    groundLine->SetWidth(l.groundLineWidth);
    groundLine->SetColor(Color(Vec3(c), l.groundLineAlpha));

    GameObject* ballVisual = SceneParts::Child(*base, "WaitingBall", l.launchPoint);
    SceneParts::Visual(*ballVisual, "Sphere", Mesh::Sphere(),
                       SceneParts::Flat("Waiting", Colors::White, l.waitingBallEmission), Vec3(0),
                       Vec3(l.waitingBallSize));
    GameObject* spawn = SceneParts::Child(*base, "BallSpawn", l.launchPoint);

    GameObject* bar = SceneParts::Child(*base, "CooldownBar", l.cooldownBarPosition);
    bar->transform().SetLocalScale(l.cooldownBarScale);
    auto barMat = SceneParts::Flat("CooldownBar", c, l.cooldownBarEmission);
    barMat->SetMainTexture(CooldownTexture());
    auto* barRenderer = SceneParts::AddMesh(*bar, CooldownBarMesh(), barMat);

    auto* traj = trajGo->AddComponent<Trajectory>([&](Trajectory& t) {
        t.start = start;
        t.end = end;
        t.visualParent = visualParent;
        t.visual = visual;
        t.indicator = indicator;
        t.isAI = computer;
        t.zPositionLimits = side.zLimits;
        t.screenLimits = side.screenLimits;
        t.xPositionLimits = FloatRange{{-arenaWidth / 2.0f, arenaWidth / 2.0f}};
        t.lineRenderer = line;
        t.groundRenderer = groundLine;
    });

    ::EaseType ease = ::EaseType::SineEaseInOut;
    ParseEaseType(side.cooldownEase, ease);
    U* user = base->AddComponent<U>([&](U& u) {
        u.stickmanTag = computer ? "AI" : "Player";
        u.stickmanColor = c;
        u.stickmanEmissionColor = Color(Vec3(c) * l.stickmanGlow, 1.0f);
        u.stickmanMaterial =
            SceneParts::Flat(computer ? "AIStickman" : "PlayerStickman", c, l.stickmanEmission);
        u.fillAmountRange = FloatRange{{0.0f, 1.0f}};
        u.commanderAnimator = commander->GetComponent<Animator>();
        u.trajectory = traj;
        u.paintBlockTemplate = parts.paintBlock;
        u.cooldownEffect.duration = side.cooldown;
        u.cooldownEffect.easeType = ease;
        u.cooldownRenderer = barRenderer;
        u.ballVisual = ballVisual;
        u.ballTemplate = parts.ball;
        u.ballSpawnPosition = spawn;
        u.hitOpponentBaseParticle = parts.baseHit;
        if constexpr (computer) {
            u.levelBorders = side.levelBorders;
            u.aimInterval = side.aimInterval;
        } else {
            u.inputSensitivity = side.inputSensitivity;
        }
    });

    // Debug-only: the aim limits as a translucent band.
    GameObject* limits =
        SceneParts::Child(arena, computer ? "GizmoAILimits" : "GizmoPlayerLimits",
                          Vec3(0, l.gizmoHeight, (side.zLimits.min + side.zLimits.max) / 2));
    SceneParts::Visual(*limits, "Band", Mesh::Plane(),
                       SceneParts::Flat("Gizmo", Color(Vec3(c), l.gizmoAlpha)), Vec3(0),
                       SceneParts::PlaneScale(arenaWidth, side.zLimits.max - side.zLimits.min))
        ->GetComponent<MeshRenderer>()
        ->sharedMaterial()
        ->transparent = true;
    limits->SetActive(false);
    gizmos.push_back(limits);
    return user;
}

template Player* BuildBase<Player>(GameObject&, const SideConfig&, const BaseLayout&,
                                   const BaseParts&, float, std::vector<GameObject*>&);
template AI* BuildBase<AI>(GameObject&, const SideConfig&, const BaseLayout&, const BaseParts&,
                           float, std::vector<GameObject*>&);
