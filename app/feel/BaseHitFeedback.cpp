/*
 * Turns a base-hit event into a short camera shake and border flash, or a steady tint when motion
 * is reduced. The event handler only starts the effects and resets their shared clock, elapsed_;
 * LateUpdate advances the clock and applies both. Each frame's shake is an offset from a rest pose
 * saved just before it, which the scene system's Render call undoes through Restore. Restore must
 * therefore run between two LateUpdates, or the displaced pose would be saved as the rest pose.
 */
#include "app/feel/BaseHitFeedback.h"

#include <algorithm>
#include <cmath>

#include "app/arena/Accessibility.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Graphic.h"
#include "flow/DuelEvents.h"

namespace {

class ShakeRestoreSystem : public engine::SceneSystem {
public:
    explicit ShakeRestoreSystem(BaseHitFeedback& feedback) : feedback_(&feedback) {}
    void Render() override {
        if (feedback_) feedback_->Restore();
    }

private:
    engine::Ref<BaseHitFeedback> feedback_;
};

}  // namespace

engine::Vec2 BaseHitFeedback::ShakeAt(const BaseHitLook& look, float seconds) {
    if (seconds < 0.0f || seconds >= look.shakeDuration) return engine::Vec2(0.0f);
    const float t = seconds / look.shakeDuration;
    const float decay = (1.0f - t) * (1.0f - t);
    // Two unrelated rates so the wobble does not trace a line.
    const float w = 6.2831853f * look.shakeFrequency * seconds;
    // The sideways part starts at 0 but the phase of 1.1 lifts the other at once: with amplitude
    // 0.12, second 0 gives about (0, 0.075).
    return engine::Vec2(std::sin(w), 0.7f * std::sin(1.37f * w + 1.1f)) *
           (look.shakeAmplitude * decay);
}

void BaseHitFeedback::AddRestoreSystem(engine::Scene& scene, BaseHitFeedback& feedback) {
    scene.AddSystem<ShakeRestoreSystem>(feedback);
}

void BaseHitFeedback::Awake() {
    if (flash) flash->SetEnabled(false);
}

void BaseHitFeedback::OnEnable() {
    DuelEvents::OnBaseHit.AddListener(Listener<Side*>::Of(this, &BaseHitFeedback::OnBaseHit));
}

void BaseHitFeedback::OnDisable() {
    DuelEvents::OnBaseHit.RemoveListener(Listener<Side*>::Of(this, &BaseHitFeedback::OnBaseHit));
    // Disabling can fall between LateUpdate and the draw, so the camera is put back here too.
    Restore();
    shakeLeft_ = flashLeft_ = false;
    if (flash) flash->SetEnabled(false);
}

float BaseHitFeedback::TintAt(const BaseHitLook& look, float seconds) {
    if (seconds < 0.0f || seconds >= look.tintDuration) return 0.0f;
    // Eases in and out over a fifth of the duration each, smoothly, so the
    // border never jumps from clear to tinted.
    const float edge = look.tintDuration * 0.2f;
    // With a duration of 0.7 the edge is 0.14, so 0.07 seconds in the ramp is 0.5 and the smoothed
    // result 0.5.
    const float ramp = std::min({seconds / edge, (look.tintDuration - seconds) / edge, 1.0f});
    return ramp * ramp * (3.0f - 2.0f * ramp);
}

void BaseHitFeedback::OnBaseHit(Side*) {
    // Read once per hit, so a setting changed midway does not switch the running effect.
    reduced_ = Accessibility::ReducedMotion();
    if (reduced_) {
        shakeLeft_ = false;
        // A hit while the tint shows keeps it at full instead of restarting it.
        if (flashLeft_ && elapsed_ > look.tintDuration * 0.2f)
            elapsed_ = std::min(elapsed_, look.tintDuration * 0.2f);
        else if (!flashLeft_)
            elapsed_ = 0.0f;
        flashLeft_ = look.tintShare > 0.0f && look.flashColor.a > 0.0f;
        return;
    }
    elapsed_ = 0.0f;
    shakeLeft_ = look.shakeDuration > 0.0f && look.shakeAmplitude > 0.0f;
    flashLeft_ = look.flashDuration > 0.0f && look.flashColor.a > 0.0f;
}

void BaseHitFeedback::LateUpdate() {
    if (!shakeLeft_ && !flashLeft_) return;
    // The hit's own frame shows the strongest pose.
    const float now = elapsed_;
    elapsed_ += engine::Time::deltaTime();
    if (shakeLeft_ && camera) {
        const engine::Vec2 o = ShakeAt(look, now);
        engine::Transform& t = camera->transform();
        rest_ = t.position();
        displaced_ = true;
        t.SetPosition(rest_ + t.rotation() * engine::Vec3(o.x, o.y, 0.0f));
        // Read back from the transform, because Restore compares positions exactly.
        applied_ = t.position();
    }
    // Tested after the pose is applied: the last pass uses a zero offset.
    shakeLeft_ = shakeLeft_ && now < look.shakeDuration;
    if (flashLeft_ && flash && reduced_) {
        flashLeft_ = now < look.tintDuration;
        engine::Color c = look.flashColor;
        c.a *= look.tintShare * TintAt(look, now);
        flash->SetColor(c);
        flash->SetEnabled(flashLeft_);
    } else if (flashLeft_ && flash) {
        const float t = now / look.flashDuration;
        flashLeft_ = t < 1.0f;
        engine::Color c = look.flashColor;
        c.a *= (1.0f - t) * (1.0f - t);
        flash->SetColor(c);
        // Past the end the squared fade would grow again (t = 1.1 gives 0.01), but the graphic is
        // switched off in the same pass.
        flash->SetEnabled(flashLeft_);
    }
}

void BaseHitFeedback::Restore() {
    if (!displaced_) return;
    displaced_ = false;
    // A camera someone else placed since is theirs.
    if (camera && camera->transform().position() == applied_)
        camera->transform().SetPosition(rest_);
}
