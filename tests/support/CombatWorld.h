#pragma once
// A small arena for the combatant and projectile tests: the game's layers
// and collision matrix, a camera looking down the arena, the shared tuning
// values, a ground box with its top at y = 0, an aim on its own, and
// builders for bases with their combatants, stickmen, gates, balls and paint
// blocks. Bases are built by the game's base builder, and stickmen, gates,
// balls and paint blocks are the game's own templates, all from the shipped
// arena values (which tests may change). The static level state, settings,
// input, haptics and analytics are cleared on entry, and the random source
// is seeded.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "combatants/AI.h"
#include "combatants/BaseBuilder.h"
#include "combatants/Player.h"
#include "combatants/Trajectory.h"
#include "combatants/User.h"
#include "core/GameLayers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/AnalyticsSink.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputSystem.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Layers.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/FlowWorld.h"
#include "flow/GameManager.h"
#include "flow/SharedVariables.h"
#include "projectiles/Ball.h"
#include "projectiles/BallTemplate.h"
#include "projectiles/GateTemplate.h"
#include "projectiles/Multiplier.h"
#include "projectiles/MultiplierGenerator.h"
#include "projectiles/Paint.h"
#include "projectiles/PaintBlock.h"
#include "projectiles/PaintBlockTemplate.h"
#include "projectiles/SplashBall.h"
#include "stickmen/Humanoid.h"
#include "stickmen/StickmanFactory.h"
#include "stickmen/StickmanTemplate.h"
#include "support/ShippedArena.h"
#include "utility/InputPanel.h"
#include "utility/SceneParts.h"
#include "utility/UiBuilder.h"

namespace combattest {

constexpr int kPlayerLayer = GameLayer::Player;
constexpr int kAiLayer = GameLayer::AI;
constexpr int kNeutralLayer = GameLayer::Neutral;
constexpr int kGateLayer = GameLayer::Gate;

inline void ClearStatics() {
    flowtest::ClearFlowStatics();
}

class CombatWorld {
public:
    CombatWorld() {
        engine::Settings::UseMemory();
        ClearStatics();
        engine::Input::Reset();
        engine::Input::SetScreenSize({768, 1024});
        engine::Haptics::ResetCounts();
        engine::AnalyticsSink::SetFileOutput(false);
        engine::AnalyticsSink::ClearRecords();
        engine::Physics::SetGravity(engine::Vec3(0.0f, -9.81f, 0.0f));
        ConfigureGameLayers();
        engine::Random::Seed(1234);
        scene = std::make_unique<engine::Scene>();
        engine::InputSystem::Ensure(*scene);
        // The drag surface a player's press must land on, as in the game.
        engine::GameObject* canvas = engine::CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::Image* surface =
            UiBuilder::FullScreen(*canvas, "InputPanel", engine::Color(0, 0, 0, 0), true);
        surface->gameObject().AddComponent<InputPanel>(
            [&](InputPanel& p) { p.inputImage = surface; });

        engine::GameObject* cam = engine::CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition(engine::Vec3(0.0f, 14.0f, -9.0f));
        cam->transform().SetEulerAngles(engine::Vec3(55.0f, 0.0f, 0.0f));
        camera = cam->AddComponent<engine::Camera>();

        shared =
            engine::CreateObject("Shared")->AddComponent<SharedVariables>([](SharedVariables& s) {
                s.speedLimits = FloatRange{4.0f, 8.0f};
                s.magnitudes = FloatRange{2.0f, 10.0f};
            });

        // Deep enough that a ball from a base's launch height, at these
        // speeds (several times the game's, so that tests stay short), meets
        // it within one physics step of travel.
        ground = engine::CreateObject("Ground");
        ground->SetTag("Ground");
        ground->SetLayer(GameLayer::Ground);
        ground->transform().SetPosition(engine::Vec3(0.0f, -2.0f, 0.0f));
        ground->AddComponent<engine::BoxCollider>(
            [](engine::BoxCollider& b) { b.size = engine::Vec3(12.0f, 4.0f, 30.0f); });
        arena = engine::CreateObject("Arena");
    }

    ~CombatWorld() {
        engine::Tweens::Clear();
        scene.reset();
        ClearStatics();
        engine::Layers::Reset();
        engine::Physics::ResetLayerMatrix();
        engine::Input::Reset();
    }

    // An aim rooted at `origin`: start point at the origin, aim point whose
    // parent sits `defaultAim` from it, a line and indicator on children,
    // visuals on a child of the root.
    Trajectory* MakeTrajectory(const engine::Vec3& origin, const engine::Vec3& defaultAim,
                               bool isAI = false) {
        engine::GameObject* root = engine::CreateObject("Trajectory");
        root->transform().SetPosition(origin);
        engine::GameObject* startGo = engine::CreateObject("Start", &root->transform());
        engine::GameObject* endParent = engine::CreateObject("EndParent", &root->transform());
        endParent->transform().SetLocalPosition(defaultAim);
        engine::GameObject* endGo = engine::CreateObject("End", &endParent->transform());
        engine::GameObject* visualParent = engine::CreateObject("VisualParent", &root->transform());
        engine::GameObject* visual = engine::CreateObject("Visual", &visualParent->transform());
        visual->transform().SetLocalPosition(engine::Vec3(0.0f, 0.5f, 0.0f));
        auto* line =
            engine::CreateObject("Line", &root->transform())->AddComponent<engine::LineRenderer>();
        auto* marker = engine::CreateObject("Indicator", &endGo->transform())
                           ->AddComponent<engine::SpriteRenderer>();
        return root->AddComponent<Trajectory>([&](Trajectory& t) {
            t.start = startGo;
            t.end = endGo;
            t.visualParent = visualParent;
            t.visual = visual;
            t.indicator = marker;
            t.lineRenderer = line;
            t.isAI = isAI;
            t.zPositionLimits = FloatRange{-100.0f, 100.0f};
            t.screenLimits = FloatRange{-100.0f, 100.0f};
        });
    }

    // Layers searched by a landing ball.
    static engine::LayerMask CastMask() { return GameLayer::BallCastMask; }

    static engine::Template BallTemplate(
        const BallTemplateSettings& settings = ShippedArena().ball) {
        return ::BallTemplate(settings);
    }

    // The game's paint block with one splat variant, a fixed hop time and
    // the given splat jitter, so that a test can tell where splats go.
    static PaintBlockTemplateSettings PaintBlockSettings(float randomRadius = 0.5f) {
        PaintBlockTemplateSettings s = ShippedArena().paint;
        s.splatVariants = 1;
        s.randomRadius = randomRadius;
        s.jumpDuration = FloatRange{0.3f, 0.3f};
        return s;
    }
    // A block whose copy already lists one splat of its own.
    static engine::Template PaintBlockTemplate(float randomRadius = 0.5f) {
        const PaintBlockTemplateSettings s = PaintBlockSettings(randomRadius);
        const engine::Template game = ::PaintBlockTemplate(s);
        const engine::Template splat = PaintTemplate(s, 0);
        return engine::Template("PaintBlock", [game, splat](engine::GameObject& root) {
            game.recipe()(root);
            engine::GameObject* listed = engine::Instantiate(splat, &root.transform());
            root.GetComponent<PaintBlock>()->paints.emplace_back(listed->GetComponent<Paint>());
        });
    }

    static engine::Template HumanoidTemplate() {
        static const engine::MaterialPtr neutral =
            engine::Material::Create("Neutral", engine::Color(0.7f, 0.7f, 0.7f, 1.0f));
        return ::StickmanTemplate(ShippedArena().stickman, neutral);
    }

    static engine::Template GateTemplate(int amount) {
        return ::GateTemplate(GateKind{amount, engine::Color(0.3f, 0.8f, 0.4f, 1.0f)},
                              ShippedArena().gates.layout);
    }

    StickmanFactory& Factory() {
        if (!factory) {
            factory = engine::CreateObject("Factory")->AddComponent<StickmanFactory>(
                [](StickmanFactory& f) {
                    f.humanoidTemplate = HumanoidTemplate();
                    f.generationInterval = FloatRange{100.0f, 100.0f};
                    f.positionGenerator.zPositionRange = FloatRange{0.0f, 0.0f};
                });
        }
        return *factory;
    }

    // The base of `which` side as the game builds it from the shipped arena
    // values (platform, trigger volume, commander, aim, waiting ball, spawn
    // point, cooldown bar), with its combatant T: Player and AI as the game
    // makes them, any other User wired by the same steps. The health display,
    // which the game takes from its panels, is a text and a bar of the
    // world's own on the base.
    template <class T>
    T* MakeUser(BaseSide which) {
        Factory();
        const ArenaConfig& cfg = ShippedArena();
        const SideConfig& side = which == BaseSide::Computer ? cfg.ai : cfg.player;
        T* user = nullptr;
        if constexpr (std::is_same_v<T, Player> || std::is_same_v<T, AI>) {
            user = BuildBase<T>(*arena, side, cfg.base, Parts(), cfg.arena.width, gizmos);
        } else {
            user = static_cast<T*>(
                BuildBase(*arena, which, side, cfg.base, Parts(), cfg.arena.width, gizmos,
                          [](engine::GameObject& base, const std::function<void(User&)>& wire) {
                              return base.AddComponent<T>([&](T& u) { wire(u); });
                          }));
        }
        user->healthText = engine::CreateObject("HealthText", &user->transform())
                               ->template AddComponent<engine::Text>();
        user->healthBarImages = {engine::CreateObject("HealthBar", &user->transform())
                                     ->template AddComponent<engine::Image>()};
        return user;
    }

    // Both bases, each combatant the other's opponent, as the game pairs
    // them: `player` on the player's side, `computer` on the computer's.
    template <class P, class C>
    void MakeSides(P*& player, C*& computer) {
        player = MakeUser<P>(BaseSide::Player);
        computer = MakeUser<C>(BaseSide::Computer);
        player->opponent = computer;
        computer->opponent = player;
    }

    // What the bases hand their combatants: the game's ball, the paint block
    // below and the shipped hit effect.
    static BaseParts Parts() {
        BaseParts p;
        p.ball = BallTemplate();
        p.paintBlock = PaintBlockTemplate();
        p.baseHit = SceneParts::Effect("BaseHit", ShippedArena().base.baseHit);
        return p;
    }

    // A stickman standing at `position`; joined to `owner` (without
    // running) when given.
    Humanoid* Stickman(const engine::Vec3& position, User* owner = nullptr) {
        Humanoid* h = engine::InstantiateAs<Humanoid>(
            HumanoidTemplate(), position, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
        if (owner) h->Initialize(owner, false, false);
        return h;
    }

    Multiplier* Gate(const engine::Vec3& position, int amount = 2) {
        return engine::InstantiateAs<Multiplier>(GateTemplate(amount), position,
                                                 engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
    }

    // A ball of `launcher` dropped straight down from `position`.
    Ball* DropBall(const engine::Vec3& position, User* launcher) {
        Ball* ball = engine::InstantiateAs<Ball>(BallTemplate(), position,
                                                 engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
        ball->Launch(TrajectoryData(engine::Vec3(0.0f), 1.0f, 1.0f), launcher);
        return ball;
    }

    template <class T>
    std::vector<T*> All() const {
        return scene->FindObjectsOfType<T>();
    }

    // Frames of 1/60 s (each runs about one physics step).
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Frame(1.0f / 60.0f);
    }
    void Seconds(float s) { scene->Advance(s); }

    std::unique_ptr<engine::Scene> scene;
    engine::Camera* camera = nullptr;
    SharedVariables* shared = nullptr;
    engine::GameObject* ground = nullptr;
    engine::GameObject* arena = nullptr;      // the bases' parent
    std::vector<engine::GameObject*> gizmos;  // the bases' debug bands
    StickmanFactory* factory = nullptr;
};

}  // namespace combattest
