/*
 * Computes directions, facings and ring positions, and applies one-shot effects and colours to
 * scene objects. LookAt turns the result of GetDirection into a rotation, while
 * GetCircularPositions depends on nothing but its arguments. PlayParticle and ScaleDownAndDestroy
 * also schedule the removal of the object they act on, so callers need not do it. SetColors
 * refills the block that Mpb shares, so its contents last only until the next call.
 */
#include "stickmen/Utils.h"

#include <cmath>

#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/runtime/Check.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Template.h"
#include "engine/tween/Tween.h"

engine::Vec3 Utils::GetDirection(const engine::Vec3& target, const engine::Vec3& self, bool flat) {
    engine::Vec3 d = target - self;
    if (flat) d.y = 0.0f;
    return engine::Normalize(d);
}

engine::Quat Utils::LookAt(const engine::Vec3& target, const engine::Vec3& self, bool flat) {
    return engine::LookRotation(GetDirection(target, self, flat));
}

engine::Quat Utils::LookAtX(const engine::Vec3& target, const engine::Vec3& self,
                            float directionMultiplier) {
    // For target (3, 2, 5), self (1, 1, 1) and multiplier -1 this is (0, -1, -4): the x gap of 2
    // is dropped and the facing points away from the target.
    const engine::Vec3 d(0.0f, (target.y - self.y) * directionMultiplier,
                         (target.z - self.z) * directionMultiplier);
    return engine::LookRotation(engine::Normalize(d));
}

std::vector<engine::Vec3> Utils::GetCircularPositions(const engine::Vec3& startPosition,
                                                      int initialAmount, float radius, int step) {
    std::vector<engine::Vec3> positions;
    // 64-bit product so that large arguments cannot overflow into a positive
    // count.
    const long long n = static_cast<long long>(initialAmount) * step;
    // Leaving here also keeps n = 0 out of the division for delta.
    if (n <= 0) return positions;
    positions.reserve(static_cast<std::size_t>(n));
    const float distance = 2.0f * static_cast<float>(step) * radius;
    const float delta = 6.2831855f / static_cast<float>(n);
    const engine::Vec3 forward(0.0f, 0.0f, 1.0f);
    const engine::Vec3 right(1.0f, 0.0f, 0.0f);
    for (long long k = 0; k < n; ++k) {
        const float theta = -static_cast<float>(k) * delta;
        const engine::Vec3 facing(std::cos(theta) * radius, 0.0f, std::sin(theta) * radius);
        // For n = 4, k = 0 faces +x, whose right is -z, so u is (0.71, 0, -0.71), at -45 deg; k =
        // 1 faces -z with right -x and lands at -135 deg.
        const engine::Quat q = engine::LookRotation(facing);
        // Forward plus right of the facing rotation: the diagonal 45 deg
        // clockwise of the facing angle.
        const engine::Vec3 u = engine::Normalize(q * forward + q * right);
        // u must have unit length: the plain sum of two perpendicular unit vectors is 1.41 long
        // and would widen the ring by that factor.
        positions.push_back(startPosition + distance * u);
    }
    return positions;
}

engine::GameObject* Utils::PlayParticle(const ParticleData& data, const engine::Vec3& position,
                                        bool changeColor, const engine::Color& color) {
    if (!PD_CHECK_DATA(data.effect, "{}", ParticleData::NotAssignedError)) return nullptr;
    engine::GameObject* copy =
        engine::Instantiate(data.effect, position, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
    if (!copy) return nullptr;
    // The colour is set before PlaySpawned starts the copy, so the first particles already have
    // it.
    if (changeColor) {
        if (auto* root = copy->GetComponent<engine::ParticleSystem>()) root->SetStartColor(color);
        copy->ForEachComponentInChildren<engine::ParticleSystem>(
            false, [&](engine::ParticleSystem* ps) { ps->SetStartColor(color); });
    }
    ParticleData::PlaySpawned(*copy, data.effect, data.lifeTime);
    return copy;
}

void Utils::ScaleDownAndDestroy(engine::GameObject& go, float duration, engine::Ease ease) {
    // An older scale tween, such as a grow-in, would otherwise keep writing the same scale as the
    // shrink.
    engine::Tweens::Kill(go.transform(), false);
    engine::Tweens::Scale(go.transform(), 0.0f, duration).SetEase(ease);
    // Half as long again as the shrink, so the shrink always finishes first.
    engine::Destroy(&go, duration * 1.5f);
}

engine::MaterialPropertyBlock& Utils::Mpb() {
    static engine::MaterialPropertyBlock mpb;
    return mpb;
}

int Utils::ColorProp() {
    static const int id = engine::Shader::PropertyToID("_Color");
    return id;
}

int Utils::EmissionColorProp() {
    static const int id = engine::Shader::PropertyToID("_EmissionColor");
    return id;
}

void Utils::SetColors(engine::Transform& target, const engine::Color& color,
                      const engine::Color& emissionColor, bool useEmission) {
    engine::MaterialPropertyBlock& block = Mpb();
    // Cleared first so that no colour of an earlier call survives.
    block.Clear();
    block.SetColor(ColorProp(), color);
    // Without emission the block has no such entry, and the material's own value shows.
    if (useEmission) block.SetColor(EmissionColorProp(), emissionColor);
    target.gameObject().ForEachComponentInChildren<engine::Renderer>(
        true, [&](engine::Renderer* renderer) { renderer->SetPropertyBlock(block); });
}
