#pragma once
// A base losing health shakes the camera and flashes the screen's border
// (an EdgeGlow over the canvas). The shake is a decaying wobble in the
// camera's own right and up axes, applied in LateUpdate and taken off again
// by a scene system right after the frame is drawn, so everything that reads
// the camera outside drawing (aiming rays, replays, tests) always sees its
// rest pose, and a shake that ends leaves the camera exactly where it was. A
// new hit restarts both. Scaled time: a paused game holds them. Added only
// to scenes that are drawn. With reduced motion (Accessibility) a hit does
// not shake and the border holds a steady tint (TintAt) instead of flashing.

#include "app/arena/FeelSettings.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Camera;
class Graphic;
class Scene;
}  // namespace engine
class Side;

class BaseHitFeedback : public engine::Component {
public:
    BaseHitLook look;
    engine::Ref<engine::Camera> camera;
    // Over the screen, not hit by the pointer; drawn only while flashing,
    // in flashColor with its alpha fading out.
    engine::Ref<engine::Graphic> flash;

    // Offset from the rest pose `seconds` into a shake, in the camera's
    // (right, up) units; exactly zero from the duration on.
    static engine::Vec2 ShakeAt(const BaseHitLook& look, float seconds);

    // The reduced-motion tint's strength `seconds` into it, 0 to 1: eased in,
    // held, eased out; 0 from tintDuration on.
    static float TintAt(const BaseHitLook& look, float seconds);

    bool shaking() const { return shakeLeft_; }

    // Adds the system that puts the camera back after drawing; call once per
    // scene, after the render system was added.
    static void AddRestoreSystem(engine::Scene& scene, BaseHitFeedback& feedback);
    // Puts the camera back to its rest pose (the restore system's call).
    void Restore();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void OnBaseHit(Side* base);

    float elapsed_ = 0.0f;
    bool shakeLeft_ = false;
    bool flashLeft_ = false;
    bool reduced_ = false;  // the current hit's, read when it came
    bool displaced_ = false;
    engine::Vec3 rest_{0.0f};
    engine::Vec3 applied_{0.0f};
};
