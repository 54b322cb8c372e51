/*
 * Builds the whole duel scene from an ArenaConfig and returns the pieces the caller needs in an
 * Arena. BuildArena runs the steps in a fixed order: camera and light, floor, the two bases,
 * spawners, area gizmos, confetti, panels and finally the managers with the buttons. Later steps
 * read what earlier ones put into `out`: the panels need both combatants, and the managers need
 * the combatants and the panels' buttons. ArenaFitPoints and ConfigureGateGenerator turn parts of
 * the config into the points and areas that the camera fit and the gate generator work with.
 */
#include "app/arena/Arena.h"

#include <string>

#include "app/arena/ArenaFloor.h"
#include "app/arena/CameraFit.h"
#include "combatants/AI.h"
#include "combatants/BaseBuilder.h"
#include "combatants/Player.h"
#include "core/GameLayers.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/LevelObject.h"
#include "flow/PanelBuilder.h"
#include "flow/SharedVariables.h"
#include "flow/TutorialHint.h"
#include "projectiles/BallTemplate.h"
#include "projectiles/GateTemplate.h"
#include "projectiles/MultiplierGenerator.h"
#include "projectiles/PaintBlockTemplate.h"
#include "stickmen/Humanoid.h"
#include "stickmen/StickmanFactory.h"
#include "stickmen/StickmanTemplate.h"
#include "utility/SceneParts.h"

using namespace engine;

namespace {

// Debug-only: a translucent box over an area of the ground, inactive.
GameObject* AreaGizmo(GameObject& arena, const char* name, const Vector3Range& r, const Color& c,
                      float height) {
    // The object sits at the middle of the range and the plane is stretched over its full size: x
    // from -2 to 4 gives a centre of 1 and a width of 6.
    GameObject* g = SceneParts::Child(
        arena, name, Vec3((r.min.x + r.max.x) / 2, height, (r.min.z + r.max.z) / 2));
    auto m = SceneParts::Flat("Gizmo", c);
    m->transparent = true;
    SceneParts::Visual(*g, "Area", Mesh::Plane(), m, Vec3(0),
                       SceneParts::PlaneScale(r.max.x - r.min.x, r.max.z - r.min.z));
    g->SetActive(false);
    return g;
}

// The emitters differ only in position and colour and share the other settings. With looping and
// play on awake off, the system waits until it is played. `i` has to be a valid index into
// s.emitters.
ParticleSystem* Confetti(GameObject& arena, const ConfettiSettings& s, std::size_t i) {
    GameObject* go =
        SceneParts::Child(arena, "Confetti" + std::to_string(i), s.emitters[i].position);
    go->transform().SetRotation(Euler(-90, 0, 0));
    return go->AddComponent<ParticleSystem>([&](ParticleSystem& p) {
        p.main().duration = s.duration;
        p.main().loop = false;
        p.main().playOnAwake = false;
        p.main().startLifetime = s.particleLifetime;
        p.main().startSpeed = s.speed;
        p.main().startSize = s.size;
        p.main().startColor = s.emitters[i].color;
        p.main().gravityModifier = s.gravity;
        p.main().shrinkOverLifetime = false;
        p.emission().burstCount = s.burstCount;
        p.emission().rateOverTime = s.rate;
        p.shape().angle = s.angle;
    });
}

}  // namespace

// Gives 20 points: four floor corners and eight box corners for each of the two bases. CameraFit
// receives them as its points, so a point added here takes part in the fit.
std::vector<Vec3> ArenaFitPoints(const ArenaConfig& cfg) {
    std::vector<Vec3> out;
    // The floor's rim corners.
    const float hx = (cfg.arena.width + cfg.arena.floor.borderMargin) / 2;
    // The margin is added to the whole width and depth, so each side gets half of it: a depth of
    // 20 with a margin of 2 gives 11.
    const float hz = (cfg.arena.depth + cfg.arena.floor.borderMargin) / 2;
    for (float x : {-hx, hx})
        for (float z : {-hz, hz}) out.emplace_back(x, 0.0f, z);
    // Each base's block, up to the top of what runners reach.
    for (const Vec3& base : {cfg.player.base, cfg.ai.base}) {
        // Both bases use the same collider offset and size, so the box is only moved from one to
        // the other. The signs below pick its corners, half a size from the centre.
        const Vec3 c = base + cfg.base.colliderCenter, h = cfg.base.colliderSize / 2.0f;
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                for (float sz : {-1.0f, 1.0f}) out.push_back(c + h * Vec3(sx, sy, sz));
    }
    return out;
}

// Appends to the generator's lists without clearing them, so it expects a fresh generator; a
// second call would double the entries.
void ConfigureGateGenerator(MultiplierGenerator& g, const GateSpawnSettings& gates,
                            const std::vector<HazardConfig>& hazards) {
    // The kinds are all built with the same layout, which is why one footprint, worked out below
    // from that layout, serves them all.
    for (const GateKind& kind : gates.kinds)
        g.multiplierTemplates.push_back(GateTemplate(kind, gates.layout));
    g.generationPositionLimits = gates.generationPositionLimits;
    g.generationInterval = gates.generationInterval;
    for (const HazardConfig& h : hazards) {
        // An Electric hazard becomes a single point and its size is ignored. The 2D centre lies on
        // the ground, so its y becomes z.
        if (h.tag == "Electric") {
            g.obstacles.emplace_back(h.center.x, 0.0f, h.center.y);
        } else {
            // Other hazards keep out a rectangle: centre (1, 2) with size (4, 2) covers (-1, 1) to
            // (3, 3).
            g.keepOutAreas.push_back(
                Vector2Range{h.center - h.size * 0.5f, h.center + h.size * 0.5f});
        }
    }
    g.obstacleClearance = gates.postClearance;
    const GateLayout& l = gates.layout;
    // The gate's outline seen from above, relative to its own origin, so an off-centre collider
    // gives an uneven footprint: centre x 1 and size x 4 reach from -1 to 3.
    const Vec2 center(l.colliderCenter.x, l.colliderCenter.z);
    const Vec2 half = Vec2(l.colliderSize.x, l.colliderSize.z) * 0.5f;
    g.footprint = Vector2Range{center - half, center + half};
    g.areaClearance = gates.hazardClearance;
    g.minGateDistance = gates.minDistance;
    g.placementTries = gates.placementTries;
}

namespace {

// Camera and light; they come first, as trajectories look the camera up
// when created.
Camera* AddCameraAndLight(const CameraSettings& cam, std::vector<Vec3> fitPoints) {
    GameObject* camGo = CreateObject("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform().SetPosition(cam.position);
    // The view direction is the difference of the two points, so lookAt has to differ from
    // position.
    camGo->transform().SetRotation(LookRotation(cam.lookAt - cam.position));
    Camera* camera = camGo->AddComponent<Camera>([&](Camera& c) {
        c.fieldOfView = cam.fieldOfView;
        c.backgroundColor = cam.background;
    });
    camGo->AddComponent<CameraFit>([&](CameraFit& f) {
        f.position = cam.position;
        f.lookAt = cam.lookAt;
        f.fieldOfView = cam.fieldOfView;
        f.referenceAspect = cam.referenceAspect;
        f.tall = cam.tall;
        f.margin = cam.fitMargin;
        f.points = std::move(fitPoints);
    });
    GameObject* lightGo = CreateObject("Light");
    lightGo->transform().SetRotation(
        Euler(cam.lightAngles.x, cam.lightAngles.y, cam.lightAngles.z));
    lightGo->AddComponent<Light>();
    return camera;
}

// The two bases facing each other.
void AddBases(GameObject& arena, const ArenaConfig& cfg, const BaseParts& parts,
              std::vector<GameObject*>& gizmos, Arena& out) {
    out.player = BuildBase<Player>(arena, cfg.player, cfg.base, parts, cfg.arena.width, gizmos);
    out.ai = BuildBase<AI>(arena, cfg.ai, cfg.base, parts, cfg.arena.width, gizmos);
    // Linked only after both exist, as each holds a pointer to the other.
    out.player->opponent = out.ai;
    out.ai->opponent = out.player;
}

// Shared tuning, the stickman factory and the gate generator.
void AddSpawners(const ArenaConfig& cfg, const MaterialPtr& neutralMat) {
    CreateObject("SharedVariables")->AddComponent<SharedVariables>([&](SharedVariables& s) {
        s.speedLimits = cfg.shared.speedLimits;
        s.magnitudes = cfg.shared.magnitudes;
    });
    CreateObject("StickmanFactory")->AddComponent<StickmanFactory>([&](StickmanFactory& f) {
        f.humanoidTemplate = StickmanTemplate(cfg.stickman, neutralMat);
        f.generationInterval = cfg.factory.generationInterval;
        f.positionGenerator.zPositionRange = cfg.factory.zPositionRange;
        // The x position comes from the stickmen's own limit, not from the config, so it follows
        // when that limit changes.
        f.positionGenerator.xPosition = Humanoid::GameAreaLimit;
    });
    CreateObject("MultiplierGenerator")
        ->AddComponent<MultiplierGenerator>(
            [&](MultiplierGenerator& g) { ConfigureGateGenerator(g, cfg.gates, cfg.hazards); });
}

// The UI panels, with the combatants' health bars and the tutorial hint
// wired to them.
void AddPanels(const ArenaConfig& cfg, Arena& out) {
    const Panels panels = BuildPanels(cfg.panels, out.player->stickmanColor, out.ai->stickmanColor);
    out.canvas = panels.canvas;
    out.panels = panels;
    out.tapToPlay = panels.tapToPlay;
    out.nextButton = panels.next;
    out.retryButton = panels.retry;
    out.levelLabel = panels.levelLabel;
    out.ai->healthBarImages = {panels.aiHealthFill};
    out.ai->healthText = panels.aiHealthText;
    out.player->healthBarImages = {panels.playerHealthFill};
    out.player->healthText = panels.playerHealthText;
    panels.tutorialHint->player = out.player;
}

// The game and level managers, and the panels' buttons that drive them.
void AddFlow(const Arena& out, const std::vector<Ref<ParticleSystem>>& confettis,
             const std::vector<std::shared_ptr<const LevelObject>>& levels) {
    CreateObject("GameManager")->AddComponent<GameManager>([&](GameManager& g) {
        g.player = out.player;
        g.ai = out.ai;
        g.confettis = confettis;
    });
    CreateObject("LevelManager")->AddComponent<LevelManager>([&](LevelManager& l) {
        l.levels = levels;
    });
    // The handlers capture nothing and look the managers up at each click, so they hold no pointer
    // to them.
    out.tapToPlay->onClick.AddListener([] { GameManager::Instance().OnLevelStart(); });
    out.nextButton->onClick.AddListener([] { LevelManager::Instance().NextLevel(); });
    out.retryButton->onClick.AddListener([] { LevelManager::Instance().ReplayLevel(); });
}

}  // namespace

Arena BuildArena(const ArenaConfig& cfg,
                 const std::vector<std::shared_ptr<const LevelObject>>& levels) {
    Arena out;
    ConfigureGameLayers();
    out.camera = AddCameraAndLight(cfg.camera, ArenaFitPoints(cfg));

    GameObject* arena = CreateObject("Arena");
    BuildFloor(*arena, cfg);
    BaseParts parts;
    parts.ball = BallTemplate(cfg.ball);
    parts.paintBlock = PaintBlockTemplate(cfg.paint);
    parts.baseHit = SceneParts::Effect("BaseHit", cfg.base.baseHit);
    auto neutralMat =
        SceneParts::Flat("Neutral", cfg.arena.neutralColor, cfg.arena.neutralEmission);
    // Shared by several steps: the bases are given the list first, then the two area gizmos are
    // added.
    std::vector<GameObject*> gizmos;
    AddBases(*arena, cfg, parts, gizmos, out);
    AddSpawners(cfg, neutralMat);

    gizmos.push_back(AreaGizmo(*arena, "GizmoAITargets", cfg.ai.levelBorders, cfg.gizmos.aiTargets,
                               cfg.gizmos.height));
    gizmos.push_back(AreaGizmo(*arena, "GizmoGateArea", cfg.gates.generationPositionLimits,
                               cfg.gizmos.gateArea, cfg.gizmos.height));
    // Copied after the last push_back; a gizmo added to the list later would be missing from the
    // result.
    out.gizmos = gizmos;

    // Confetti over the player's half, played on a win.
    std::vector<Ref<ParticleSystem>> confettis;
    for (std::size_t i = 0; i < cfg.confetti.emitters.size(); ++i)
        confettis.emplace_back(Confetti(*arena, cfg.confetti, i));

    AddPanels(cfg, out);
    AddFlow(out, confettis, levels);
    return out;
}
