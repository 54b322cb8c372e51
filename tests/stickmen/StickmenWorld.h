#pragma once
// The arena of the stickman tests: the combat world's ground, camera,
// shared values and the game's layer matrix, the two sides (the game's
// bases at their shipped places), the game's stickman template with one
// inactive renderer added, and helpers for splats (the game's splat
// template), hazards, level messages and counted physics steps.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combatants/AI.h"
#include "combatants/Player.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PlusOneLabel.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StickmanRig.h"
#include "engine/runtime/Time.h"
#include "flow/GameManager.h"
#include "flow/SharedVariables.h"
#include "projectiles/Paint.h"
#include "projectiles/PaintBlock.h"
#include "projectiles/PaintBlockTemplate.h"
#include "stickmen/Humanoid.h"
#include "stickmen/StickmanFactory.h"
#include "support/CombatWorld.h"

namespace stickmentest {

using combattest::kAiLayer;
using combattest::kNeutralLayer;
using combattest::kPlayerLayer;
constexpr int kHazardLayer = GameLayer::Hazard;
constexpr int kPaintLayer = GameLayer::Paint;

inline const engine::Quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

// The effect copies are found by these object names.
inline const char* const kContactEffect = "StickmanContact";
inline const char* const kSparkEffect = "ElectricSpark";

// The game's stickman with an inactive "Hat" renderer, which colouring must
// reach too.
inline engine::Template StickmanTemplate() {
    static const engine::Template game = combattest::CombatWorld::HumanoidTemplate();
    return engine::Template("Stickman", [](engine::GameObject& root) {
        game.recipe()(root);
        engine::GameObject* hat = engine::CreateObject("Hat", &root.transform());
        hat->AddComponent<engine::MeshRenderer>();
        hat->SetActive(false);
    });
}

class StickmenWorld {
public:
    // Without `sides` there are no combatants (the level start would set
    // their aiming going).
    explicit StickmenWorld(bool sides = true) {
        if (!sides) {
            world.Factory().humanoidTemplate = StickmanTemplate();
            return;
        }
        world.MakeSides(player, ai);
        world.Factory().humanoidTemplate = StickmanTemplate();
    }

    StickmanFactory& Factory() { return world.Factory(); }

    // A neutral stickman at `position` (identity rotation), standing still.
    Humanoid* Neutral(const engine::Vec3& position) {
        return engine::InstantiateAs<Humanoid>(StickmanTemplate(), position, kIdentity);
    }
    // A stickman of `owner` at `position`, running at the opponent when
    // `run`, else standing.
    Humanoid* Owned(const engine::Vec3& position, User* owner, bool run = true) {
        Humanoid* h = Neutral(position);
        h->Initialize(owner, false, run);
        return h;
    }

    // A paint block of `painter` holding one splat at `position`; returns
    // the splat.
    Paint* Splat(const engine::Vec3& position, User* painter) {
        engine::GameObject* blockGo = engine::CreateObject("PaintBlock");
        blockGo->transform().SetPosition(engine::Vec3(position.x, 0.01f, position.z));
        auto* block =
            blockGo->AddComponent<PaintBlock>([&](PaintBlock& b) { b.parentUser = painter; });
        static const engine::Template splat =
            PaintTemplate(combattest::CombatWorld::PaintBlockSettings(), 0);
        auto* paint = engine::InstantiateAs<Paint>(splat, blockGo->transform().position(),
                                                   kIdentity, &blockGo->transform());
        paint->parentBlock = block;
        block->paints.emplace_back(paint);
        return paint;
    }

    // A solid slab tagged `tag` on the hazard layer, standing 1.4 high.
    engine::GameObject* Hazard(const std::string& tag, const engine::Vec3& position,
                               const engine::Vec3& size) {
        engine::GameObject* go = engine::CreateObject(tag);
        go->SetTag(tag);
        go->SetLayer(kHazardLayer);
        go->transform().SetPosition(position);
        go->AddComponent<engine::BoxCollider>([&](engine::BoxCollider& b) {
            b.size = size;
            b.center = engine::Vec3(0.0f, size.y * 0.5f, 0.0f);
        });
        return go;
    }

    // Completion with the winner, as the level lifecycle sends it.
    void Complete(User* winner) {
        SharedVariables::DidGameFinished = true;
        SharedVariables::LastWinner = winner;
        GameManager::OnLevelCompleteEvent.Send();
        GameManager::OnLevelCompleteWithWinnerEvent.Send(winner);
    }

    // Frames of exactly one physics step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            world.scene->Frame(engine::Time::fixedDeltaTime());
            ASSERT_EQ(world.scene->lastFrameFixedSteps(), 1);
        }
    }
    void Frames(int n) { world.Frames(n); }
    void Seconds(float s) { world.Seconds(s); }

    // Copies of an effect now in the scene.
    std::vector<engine::ParticleSystem*> Effects(const char* name) const {
        std::vector<engine::ParticleSystem*> out;
        for (engine::ParticleSystem* ps : world.All<engine::ParticleSystem>())
            if (ps->gameObject().name() == name) out.push_back(ps);
        return out;
    }

    static std::string State(const Humanoid& h) {
        return h.animator ? h.animator->currentStateName() : "";
    }

    combattest::CombatWorld world;
    Player* player = nullptr;
    AI* ai = nullptr;
};

}  // namespace stickmentest
