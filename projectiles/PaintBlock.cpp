/*
 * Lays the splats of one landing and keeps the list of those still live. Init stores owner and
 * power, lays the central splat at once and throws a ring of splash balls, each of which calls
 * CreatePaint later, when its hop ends. Splats leave the list through RemovePaint, called by the
 * splat itself, or RemoveFirstPaint. The block listens for the level reset only while enabled.
 */
#include "projectiles/PaintBlock.h"

#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/runtime/Check.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Scene.h"
#include "flow/GameManager.h"
#include "projectiles/Paint.h"
#include "projectiles/SplashBall.h"
#include "stickmen/Side.h"
#include "utility/ListExtensions.h"

#include <algorithm>
#include <cmath>

using engine::Vec3;

namespace {
// Reach of the ground test below a splash target.
constexpr float kGroundTestDistance = 10.0f;
constexpr float kTwoPi = 6.2831855f;
}  // namespace

void PaintBlock::OnEnable() {
    GameManager::OnLevelResetEvent.AddListener(Listener<>::Of(this, &PaintBlock::OnLevelReset));
}

void PaintBlock::OnDisable() {
    GameManager::OnLevelResetEvent.RemoveListener(Listener<>::Of(this, &PaintBlock::OnLevelReset));
}

void PaintBlock::OnLevelReset() {
    engine::Destroy(&gameObject());
}

// Owner and power must be stored before generating: the splats and balls read the owner for their
// colours as they are made, and the power sets the size of the ring.
void PaintBlock::Init(Side* user, int power) {
    parentUser = user;
    generationPower = power;
    GenerateSplashBalls();
}

void PaintBlock::GenerateSplashBalls() {
    const Vec3 center = transform().position();
    CreatePaint(center);
    // The central splat uses up one unit of power: power 4 leaves 3 balls, 120 degrees apart,
    // while power 1 or less leaves none and returns before the division below.
    const int count = generationPower - 1;
    if (count <= 0) return;

    const float step = kTwoPi / static_cast<float>(count);
    float angle = 0.0f;
    // The angle advances in the loop header, so a target skipped by continue leaves a gap in the
    // ring and the others keep their places.
    for (int i = 0; i < count; ++i, angle -= step) {
        const engine::Vec2 offset = engine::Random::InsideUnitCircle();
        const Vec3 target{center.x + std::cos(angle) * radius + offset.x * randomRadius, center.y,
                          center.z + std::sin(angle) * radius + offset.y * randomRadius};
        engine::RaycastHit hit;
        // The cast starts one unit above the block and reaches down to 9 units below it. Only
        // whether it hits matters: a target without ground gets no ball, and the hit point is not
        // used.
        if (!engine::Physics::SphereCast(Vec3(target.x, center.y + 1.0f, target.z),
                                         positionFindRadius, Vec3(0.0f, -1.0f, 0.0f), hit,
                                         kGroundTestDistance, positionFindMask))
            continue;
        engine::GameObject* copy =
            engine::Instantiate(splashBallTemplate, center, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (!copy) return;
        SplashBall* ball = copy->GetComponent<SplashBall>();
        if (!ball) {
            engine::Log::Error("PaintBlock.splashBallTemplate: the copy has no SplashBall", this);
            engine::Destroy(copy);
            return;
        }
        // Init comes before Jump because the landing lays its splat through the block stored here.
        ball->Init(*this);
        ball->Jump(target, jumpPower, jumpDuration.Get(), jumpEase);
    }
}

Paint* PaintBlock::CreatePaint(const Vec3& position) {
    if (!PD_CHECK_DATA_IN(this, !paintTemplates.empty(),
                          "PaintBlock.paintTemplates: empty, no splat laid"))
        return nullptr;
    const engine::Template chosen = ListExtensions::GetRandom(paintTemplates);
    // Parented to the block, so the splat goes when the block's object is destroyed.
    engine::GameObject* copy = engine::Instantiate(chosen, &transform());
    if (!copy) return nullptr;
    Paint* paint = copy->GetComponent<Paint>();
    if (!paint) {
        engine::Log::Error(
            "PaintBlock.paintTemplates: the copy of \"" + chosen.name() + "\" has no Paint", this);
        engine::Destroy(copy);
        return nullptr;
    }
    paint->Init(*this);
    paints.emplace_back(paint);
    // Only x and z of the requested spot count; the height is fixed, so a landing at any y gives a
    // splat at 0.01.
    copy->transform().SetPosition(Vec3(position.x, PaintHeight, position.z));
    copy->transform().SetRotation(engine::Euler(90.0f, rotationRandomizer.Get(), 0.0f));
    return paint;
}

// Matches by identity, not by place in the list, and erasing keeps the remaining splats in
// creation order.
bool PaintBlock::RemovePaint(const Paint& paint) {
    auto it = std::find_if(paints.begin(), paints.end(),
                           [&](const engine::Ref<Paint>& r) { return r.Is(&paint); });
    if (it == paints.end()) return false;
    paints.erase(it);
    return true;
}

void PaintBlock::RemoveFirstPaint() {
    if (paints.empty()) return;
    // The entry is erased even if its splat is already gone, so one call may remove a stale entry
    // and no visible splat.
    if (Paint* first = paints.front().get()) engine::Destroy(&first->gameObject());
    paints.erase(paints.begin());
}
