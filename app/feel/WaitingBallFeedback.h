#pragma once
// What the ball waiting at the player's base tells: the moment the next shot
// is ready (DuelEvents::OnCooldownReady) it pops past its full size and
// settles while a ring in the side's colour spreads from it and fades; a
// press made while it is still charging (DuelEvents::OnShotRefused) shakes it
// sideways. Only the drawn sphere under User::ballVisual is moved and scaled,
// on top of the size the cooldown gives ballVisual itself, so the cooldown's
// own writes and the duel are untouched. A shot ends a pop at once (the ball
// starts charging again from nothing). Scaled time: a paused game holds them.
// Added only to scenes that are drawn.

#include "app/arena/FeelSettings.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Camera;
class GameObject;
class SpriteRenderer;
}  // namespace engine
class Side;
class User;

class WaitingBallFeedback : public engine::Component {
public:
    ReadyLook ready;
    NotYetLook notYet;
    // The side whose ball it is (only its events count).
    engine::Ref<User> user;
    // The drawn sphere, a child of user->ballVisual; its pose when added is
    // its rest pose.
    engine::Ref<engine::GameObject> drawn;
    // Facing the camera, hidden between rings; tinted with the side's colour
    // lightened by ready.ringLighten.
    engine::Ref<engine::SpriteRenderer> ring;
    // Its right axis is the shake's direction (world x without one).
    engine::Ref<engine::Camera> camera;

    // Size factor of the drawn ball `seconds` after the ready moment: 1 at
    // the moment, ready.popScale after popPeak of the duration, a small dip
    // below 1 on the way back, exactly 1 from the duration on.
    static float PopAt(const ReadyLook& look, float seconds);
    // The ring's diameter (units) and alpha `seconds` after the ready
    // moment; alpha 0 from the duration on.
    static float RingSizeAt(const ReadyLook& look, float seconds);
    static float RingAlphaAt(const ReadyLook& look, float seconds);
    // Sideways offset (units) `seconds` into a shake; exactly 0 from the
    // duration on.
    static float ShakeAt(const NotYetLook& look, float seconds);

    bool popping() const { return pop_ >= 0.0f; }
    bool ringing() const { return ring_ >= 0.0f; }
    bool shaking() const { return shake_ >= 0.0f; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    bool Mine(const Side* shooter) const;
    void OnReady(Side* shooter);
    void OnRefused(Side* shooter);
    void OnShot(Side* shooter);
    // Puts the drawn sphere at its rest pose scaled by `factor` and moved by
    // `sideways` units along the shake axis.
    void Pose(float factor, float sideways);
    void HideRing();

    // Seconds since each effect began; below 0 when it is not running.
    float pop_ = -1.0f;
    float ring_ = -1.0f;
    float shake_ = -1.0f;
    engine::Vec3 restScale_{1.0f};
    engine::Vec3 restPosition_{0.0f};
};
