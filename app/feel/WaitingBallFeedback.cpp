/*
 * Animates one side's waiting ball with three independent effects: a pop, a spreading ring and a
 * sideways shake. Duel events start an effect by setting its timer to 0, and a negative timer
 * means it is off. LateUpdate advances the running timers and feeds them to the static curve
 * functions, which depend only on the look and the elapsed seconds. Pop and shake share one
 * transform, so both go through Pose, which rebuilds it from the rest pose captured in Awake and
 * lets no error build up.
 */
#include "app/feel/WaitingBallFeedback.h"

#include <cmath>

#include "combatants/User.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "flow/DuelEvents.h"

namespace {
constexpr float kPi = 3.14159265f;
// Below this the ball's own scale cannot carry an offset (it is charging up
// from nothing and barely drawn).
constexpr float kTinyScale = 1e-3f;
}  // namespace

float WaitingBallFeedback::PopAt(const ReadyLook& look, float seconds) {
    if (seconds <= 0.0f || seconds >= look.popDuration) return 1.0f;
    const float u = seconds / look.popDuration;
    const float over = look.popScale - 1.0f;
    // A fast ease-out rise to the peak, then a damped swing back that dips
    // a little below rest and arrives there at the end.
    if (u < look.popPeak) return 1.0f + over * std::sin(0.5f * kPi * u / look.popPeak);
    const float v = (u - look.popPeak) / (1.0f - look.popPeak);
    // The cosine runs through three quarters of a turn while the squared factor damps it. With
    // popScale 1.3, v = 0 gives 1.3, v = 1/3 crosses 1, v = 2/3 gives 1 - 0.3 / 9, about 0.967,
    // and v = 1 is back at 1.
    return 1.0f + over * std::cos(1.5f * kPi * v) * (1.0f - v) * (1.0f - v);
}

float WaitingBallFeedback::RingSizeAt(const ReadyLook& look, float seconds) {
    const float t = engine::Clamp01(seconds / look.ringDuration);
    // Halfway through the duration the ring has already covered 0.75 of its growth.
    const float out = 1.0f - (1.0f - t) * (1.0f - t);  // fast at first, slowing
    return engine::Lerp(look.ringStartSize, look.ringEndSize, out);
}

float WaitingBallFeedback::RingAlphaAt(const ReadyLook& look, float seconds) {
    if (seconds < 0.0f || seconds >= look.ringDuration) return 0.0f;
    const float t = seconds / look.ringDuration;
    return look.ringAlpha * (1.0f - t) * (1.0f - t);
}

float WaitingBallFeedback::ShakeAt(const NotYetLook& look, float seconds) {
    if (seconds < 0.0f || seconds >= look.shakeDuration) return 0.0f;
    const float t = seconds / look.shakeDuration;
    // The sine starts at 0, so the ball leaves its rest position without a jump, and the squared
    // factor brings the swings down to nothing by the end.
    return look.shakeAmplitude * (1.0f - t) * (1.0f - t) *
           std::sin(2.0f * kPi * look.shakeFrequency * seconds);
}

void WaitingBallFeedback::Awake() {
    // The sphere must be assigned and unposed by now: without it the rest values stay at scale 1
    // and the origin, and Pose would later move the sphere there.
    if (drawn) {
        restScale_ = drawn->transform().localScale();
        restPosition_ = drawn->transform().localPosition();
    }
    HideRing();
}

void WaitingBallFeedback::OnEnable() {
    DuelEvents::OnCooldownReady.AddListener(
        Listener<Side*>::Of(this, &WaitingBallFeedback::OnReady));
    DuelEvents::OnShotRefused.AddListener(
        Listener<Side*>::Of(this, &WaitingBallFeedback::OnRefused));
    DuelEvents::OnShotFired.AddListener(Listener<Side*>::Of(this, &WaitingBallFeedback::OnShot));
}

void WaitingBallFeedback::OnDisable() {
    DuelEvents::OnCooldownReady.RemoveListener(
        Listener<Side*>::Of(this, &WaitingBallFeedback::OnReady));
    DuelEvents::OnShotRefused.RemoveListener(
        Listener<Side*>::Of(this, &WaitingBallFeedback::OnRefused));
    DuelEvents::OnShotFired.RemoveListener(Listener<Side*>::Of(this, &WaitingBallFeedback::OnShot));
    pop_ = shake_ = -1.0f;
    // No LateUpdate will finish a running effect once this is disabled, so the sphere is put back
    // at rest here.
    Pose(1.0f, 0.0f);
    HideRing();
}

bool WaitingBallFeedback::Mine(const Side* shooter) const {
    // The null test matters when no user is set, since a null shooter would otherwise compare
    // equal to it.
    return shooter && user.get() == shooter;
}

void WaitingBallFeedback::OnReady(Side* shooter) {
    if (!Mine(shooter)) return;
    // An effect whose look has no duration or no visible strength stays off, which also keeps a
    // zero duration out of the divisions in the curves.
    pop_ = ready.popDuration > 0.0f && ready.popScale != 1.0f ? 0.0f : -1.0f;
    ring_ = ready.ringDuration > 0.0f && ready.ringAlpha > 0.0f ? 0.0f : -1.0f;
}

void WaitingBallFeedback::OnRefused(Side* shooter) {
    if (!Mine(shooter)) return;
    shake_ = notYet.shakeDuration > 0.0f && notYet.shakeAmplitude > 0.0f ? 0.0f : -1.0f;
}

void WaitingBallFeedback::OnShot(Side* shooter) {
    if (!Mine(shooter) || pop_ < 0.0f) return;
    pop_ = -1.0f;
    // Only the pop is cut short. A shake in progress keeps its current offset, and the ring goes
    // on spreading.
    Pose(1.0f, shake_ >= 0.0f ? ShakeAt(notYet, shake_) : 0.0f);
}

void WaitingBallFeedback::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    if (ring_ >= 0.0f) {
        // The event's own frame shows the ring at its start.
        const float now = ring_;
        ring_ += dt;
        if (ring && now < ready.ringDuration) {
            // Set every frame, so the ring stays centred on the sphere while that moves or shakes.
            if (user && user->ballVisual)
                ring->transform().SetPosition(drawn ? drawn->transform().position()
                                                    : user->ballVisual->transform().position());
            const float size = RingSizeAt(ready, now);
            ring->size = engine::Vec2(size);
            const engine::Vec3 side(user ? user->stickmanColor : engine::Colors::White);
            engine::Color c(engine::Lerp(side, engine::Vec3(1.0f), ready.ringLighten),
                            RingAlphaAt(ready, now));
            ring->color = c;
            ring->SetEnabled(true);
        } else {
            ring_ = -1.0f;
            HideRing();
        }
    }
    // With both effects off the sphere's transform is not written at all.
    if (pop_ < 0.0f && shake_ < 0.0f) return;
    const float popNow = pop_, shakeNow = shake_;
    // The timer is let past the duration once before it is switched off. With a duration of 0.3, a
    // timer at 0.29 moves on to 0.31, and the next frame poses with 0.31, where the curve returns
    // its rest value, and then sets -1.
    if (pop_ >= 0.0f) pop_ = popNow < ready.popDuration ? pop_ + dt : -1.0f;
    if (shake_ >= 0.0f) shake_ = shakeNow < notYet.shakeDuration ? shake_ + dt : -1.0f;
    // The last frame of each writes its rest value exactly.
    Pose(popNow >= 0.0f ? PopAt(ready, popNow) : 1.0f,
         shakeNow >= 0.0f ? ShakeAt(notYet, shakeNow) : 0.0f);
}

void WaitingBallFeedback::Pose(float factor, float sideways) {
    if (!drawn) return;
    engine::Transform& t = drawn->transform();
    t.SetLocalScale(restScale_ * factor);
    const engine::Transform* ball = t.parent();
    if (sideways == 0.0f || !ball || std::abs(ball->lossyScale().x) < kTinyScale) {
        t.SetLocalPosition(restPosition_);
        return;
    }
    // Sideways on the screen: the camera's right axis, in world units
    // whatever size the charging ball has reached.
    const engine::Vec3 axis = camera ? camera->transform().right() : engine::Vec3(1.0f, 0.0f, 0.0f);
    // The offset is added in world space and converted back, so the parent's scale cancels out:
    // under a ball at scale 0.5, a shake of 0.1 units becomes 0.2 in local terms.
    const engine::Vec3 rest = ball->TransformPoint(restPosition_);
    t.SetLocalPosition(ball->InverseTransformPoint(rest + axis * sideways));
}

void WaitingBallFeedback::HideRing() {
    if (ring) ring->SetEnabled(false);
}
