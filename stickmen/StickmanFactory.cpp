/*
 * Spawns stickmen along two paths. Level start runs a routine that creates neutral walkers, lists
 * them in generatedHumanoids_ and sends them off once their scale tween ends; level completion or
 * reset stops it. SpawnStickmanCircular instead creates stickmen that join an owner straight away
 * and glide to their places, and it does not enter them in that list. DestroyHumanoid serves both
 * kinds, clearing the list entries before the object goes.
 */
#include "stickmen/StickmanFactory.h"

#include <algorithm>

#include "engine/runtime/Random.h"
#include "engine/runtime/Scene.h"
#include "engine/tween/Tween.h"
#include "flow/GameManager.h"
#include "stickmen/Humanoid.h"
#include "stickmen/Side.h"
#include "stickmen/Utils.h"

using engine::Vec3;

void StickmanFactory::OnEnable() {
    GameManager::OnLevelResetEvent.AddListener(
        Listener<>::Of(this, &StickmanFactory::OnLevelReset));
    GameManager::OnLevelStartEvent.AddListener(
        Listener<>::Of(this, &StickmanFactory::OnLevelStart));
    GameManager::OnLevelCompleteEvent.AddListener(
        Listener<>::Of(this, &StickmanFactory::OnLevelComplete));
}

void StickmanFactory::OnDisable() {
    GameManager::OnLevelResetEvent.RemoveListener(
        Listener<>::Of(this, &StickmanFactory::OnLevelReset));
    GameManager::OnLevelStartEvent.RemoveListener(
        Listener<>::Of(this, &StickmanFactory::OnLevelStart));
    GameManager::OnLevelCompleteEvent.RemoveListener(
        Listener<>::Of(this, &StickmanFactory::OnLevelComplete));
}

void StickmanFactory::OnLevelStart() {
    StartRoutine("StickmanGenerationRoutine", StickmanGenerationRoutine());
}

void StickmanFactory::OnLevelComplete() {
    StopRoutine("StickmanGenerationRoutine");
}

void StickmanFactory::OnLevelReset() {
    // A reset can come without a completion (the debug menu's data reset
    // during a level); the next start must not find a spawner still running.
    StopRoutine("StickmanGenerationRoutine");
    generatedHumanoids_.clear();
}

engine::Routine StickmanFactory::StickmanGenerationRoutine() {
    // The loop has no exit of its own: it runs until StopRoutine is called, so the routine name
    // must stay the same in the start and both stops.
    for (;;) {
        SpawnStickmanDefault();
        co_await engine::WaitSeconds(generationInterval.Get());
    }
}

void StickmanFactory::SpawnStickmanDefault() {
    PositionGenerator::PositionData d = positionGenerator.GetPositionData();
    Humanoid* h = engine::InstantiateAs<Humanoid>(humanoidTemplate, d.position,
                                                  engine::LookRotation(d.direction));
    if (!h) return;
    // The tween ends scaleUpDuration seconds later, when the stickman may already be gone, so the
    // callback holds a Ref and tests it instead of keeping the raw pointer.
    engine::Ref<Humanoid> ref(h);
    engine::Vec3 direction = d.direction;
    h->transform().SetLocalScale(Vec3(0.0f));
    engine::Tweens::Scale(h->transform(), 1.0f, scaleUpDuration)
        .SetEase(scaleUpEase)
        .OnComplete([ref, direction] {
            if (ref) ref->StartMove(direction);
        });
    generatedHumanoids_.push_back(ref);
    Side::ReserveForNeutrals(generatedHumanoids_.size());
}

void StickmanFactory::SpawnStickmanCircular(const Vec3& position, Side* owner, int amount) {
    if (amount <= 0 || !owner) return;
    const float y = positionGenerator.yPosition;
    const Vec3 centre(position.x, y, position.z);
    auto spawnOne = [&]() -> Humanoid* {
        Humanoid* h =
            engine::InstantiateAs<Humanoid>(humanoidTemplate, centre, engine::Quat(1, 0, 0, 0));
        // Grows in (rescale) but does not run yet (no startMove), because SyncPosition starts the
        // run after its glide.
        if (h) h->Initialize(owner, true, false);
        return h;
    };
    if (amount == 1) {
        Humanoid* h = spawnOne();
        // Drawn even when no stickman was made, so the random sequence advances the same either
        // way.
        glm::vec2 r = engine::Random::InsideUnitCircle();
        if (h)
            h->SyncPosition(
                Vec3(position.x + randomRadius * r.x, y, position.z + randomRadius * r.y));
        return;
    }
    // Step 1 gives exactly `amount` points: with randomRadius 1.5, three stickmen end 3 units out,
    // 120 deg apart.
    std::vector<Vec3> points = Utils::GetCircularPositions(centre, amount, randomRadius, 1);
    for (const Vec3& p : points) {
        Humanoid* h = spawnOne();
        if (h) h->SyncPosition(p);
    }
}

void StickmanFactory::RemoveHumanoid(Humanoid* humanoid) {
    auto it = std::find_if(generatedHumanoids_.begin(), generatedHumanoids_.end(),
                           [&](const engine::Ref<Humanoid>& r) { return r.Is(humanoid); });
    if (it != generatedHumanoids_.end()) generatedHumanoids_.erase(it);
}

void StickmanFactory::DestroyHumanoid(Humanoid* humanoid) {
    if (!humanoid || !humanoid->alive()) return;
    // A neutral has no owner and an owned stickman may be missing from the neutral list; both
    // cases pass through without a special branch.
    if (Side* owner = humanoid->owner.get()) owner->RemoveHumanoid(*humanoid);
    RemoveHumanoid(humanoid);
    engine::Destroy(&humanoid->gameObject());
}
