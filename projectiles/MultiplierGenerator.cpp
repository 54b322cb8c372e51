#include "projectiles/MultiplierGenerator.h"

#include <algorithm>

#include "engine/runtime/Check.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Scene.h"
#include "flow/GameManager.h"
#include "projectiles/Multiplier.h"
#include "utility/ListExtensions.h"

void MultiplierGenerator::OnEnable() {
    GameManager::OnLevelResetEvent.AddListener(
        Listener<>::Of(this, &MultiplierGenerator::OnLevelReset));
    GameManager::OnLevelStartEvent.AddListener(
        Listener<>::Of(this, &MultiplierGenerator::OnLevelStart));
    GameManager::OnLevelCompleteEvent.AddListener(
        Listener<>::Of(this, &MultiplierGenerator::OnLevelComplete));
}

void MultiplierGenerator::OnDisable() {
    GameManager::OnLevelResetEvent.RemoveListener(
        Listener<>::Of(this, &MultiplierGenerator::OnLevelReset));
    GameManager::OnLevelStartEvent.RemoveListener(
        Listener<>::Of(this, &MultiplierGenerator::OnLevelStart));
    GameManager::OnLevelCompleteEvent.RemoveListener(
        Listener<>::Of(this, &MultiplierGenerator::OnLevelComplete));
}

void MultiplierGenerator::OnLevelStart() {
    StartRoutine("GenerationRoutine", GenerationRoutine());
}

void MultiplierGenerator::OnLevelComplete() {
    StopRoutine("GenerationRoutine");
}

void MultiplierGenerator::OnLevelReset() {
    // A reset can come without a completion (the debug menu's data reset
    // during a level); the next start must not find a generator still running.
    StopRoutine("GenerationRoutine");
    for (const auto& gate : generated_)
        if (gate) engine::Destroy(&gate->gameObject());
    generated_.clear();
}

engine::Routine MultiplierGenerator::GenerationRoutine() {
    for (;;) {
        co_await engine::WaitSeconds(generationInterval.Get());
        Generate();
    }
}

namespace {

float GroundDistance2(const engine::Vec3& a, const engine::Vec3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

}  // namespace

bool MultiplierGenerator::IsClear(const engine::Vec3& position) const {
    for (const engine::Vec3& o : obstacles)
        if (GroundDistance2(position, o) < obstacleClearance * obstacleClearance) return false;
    // The footprint grown by the clearance against each area; boxes that only
    // touch do not overlap, so a gate may stand exactly the clearance away.
    const engine::Vec2 at(position.x, position.z);
    const engine::Vec2 low = at + footprint.min - areaClearance;
    const engine::Vec2 high = at + footprint.max + areaClearance;
    for (const Vector2Range& a : keepOutAreas)
        if (low.x < a.max.x && a.min.x < high.x && low.y < a.max.y && a.min.y < high.y)
            return false;
    for (const auto& gate : generated_)
        if (gate && GroundDistance2(position, gate->transform().position()) <
                        minGateDistance * minGateDistance)
            return false;
    return true;
}

void MultiplierGenerator::Generate() {
    engine::Vec3 position = generationPositionLimits.Get();
    for (int tries = 1; !IsClear(position); ++tries) {
        // No room this time: the gate is skipped, the next interval tries again.
        if (tries >= placementTries) return;
        position = generationPositionLimits.Get();
    }
    if (!PD_CHECK_DATA_IN(this, !multiplierTemplates.empty(),
                          "MultiplierGenerator.multiplierTemplates: empty, no gate placed"))
        return;
    const engine::Template chosen = ListExtensions::GetRandom(multiplierTemplates);
    engine::GameObject* copy =
        engine::Instantiate(chosen, position, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!copy) return;
    Multiplier* gate = copy->GetComponent<Multiplier>();
    if (!gate) {
        engine::Log::Error("MultiplierGenerator.multiplierTemplates: the copy of \"" +
                               chosen.name() + "\" has no Multiplier",
                           this);
        engine::Destroy(copy);
        return;
    }
    generated_.emplace_back(gate);
}

void MultiplierGenerator::Remove(Multiplier* multiplier) {
    auto it =
        std::find_if(generated_.begin(), generated_.end(),
                     [multiplier](const engine::Ref<Multiplier>& g) { return g.Is(multiplier); });
    if (it != generated_.end()) generated_.erase(it);
}

Multiplier* MultiplierGenerator::GetRandomMultiplier() const {
    // Only gates still in the scene can be aimed at; in play every listed
    // gate is, as used gates leave the list and the reset empties it.
    // Drawn as ListExtensions::GetRandom draws from the list of those gates,
    // without making the list.
    int alive = 0;
    for (const auto& gate : generated_) alive += gate ? 1 : 0;
    if (alive == 0) return nullptr;
    int k = engine::Random::Range(0, alive);
    for (const auto& gate : generated_)
        if (gate && k-- == 0) return gate.get();
    return nullptr;
}
