#pragma once
// Tweens: values driven from a start to an end over a duration of scaled
// time, eased by an ease kind or an animation curve, advanced once per frame
// by the scene's tween system (after Update hooks and frame routines).
//
// Every tween has a target object. Tweens on a removed object stop without
// touching it; Tweens::Kill stops every tween on a target without completing
// it. The first tween made in a scene adds the scene's tween system
// (TweenSystem) if the scene has none yet.
//
//   auto t = Tweens::Scale(go->transform(), 1.0f, 0.3f).SetEase(Ease::InOutSine)
//                .OnComplete([] { ... });
//   co_await t.WaitForCompletion();

#include <functional>
#include <memory>

#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/WaitHandle.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {

class GameObject;
class Transform;
class TweenState;

// A running (or finished) tween; cheap to copy. Setters return the handle so
// they chain; they take effect from the next update. Start values (position,
// scale, alpha) are read when the tween first advances, after its delay.
// The ease is Linear unless set; whatever the ease, the last write is the
// exact end value (a punch: the start scale). A callback must not replace
// itself while it runs.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> s) : state_(std::move(s)) {}

    Tween& SetEase(Ease ease);
    // progress = curve(t), t in [0, 1]; a curve without keys is logged as an
    // error and the ease kind kept.
    Tween& SetEase(const AnimationCurve& curve);
    Tween& SetDelay(float seconds);
    Tween& OnUpdate(std::function<void()> callback);    // after each write
    Tween& OnComplete(std::function<void()> callback);  // once, after the last write
    // Completes when the tween finishes normally; also completed (without the
    // callback running) when the tween is killed, so a waiting routine ends.
    WaitHandle WaitForCompletion() const;

    bool IsActive() const;  // still running
    // Stops it; with complete = true it jumps to the end and runs OnComplete.
    void Kill(bool complete = false);
    bool valid() const { return state_ != nullptr; }

private:
    std::shared_ptr<TweenState> state_;
};

class Tweens {
public:
    // World position of `t` to `target`.
    static Tween Move(Transform& t, const Vec3& target, float duration);
    // Local position of `t` to `target`.
    static Tween LocalMove(Transform& t, const Vec3& target, float duration);
    // Uniform local scale to (s, s, s).
    static Tween Scale(Transform& t, float target, float duration);
    // Local scale to a vector.
    static Tween Scale(Transform& t, const Vec3& target, float duration);
    // Scale punch: oscillates the local scale around its start by `punch`,
    // `vibrato` whole oscillations over the duration (at least 1) under a
    // linearly fading swing, `elasticity` in [0, 1] (how far it swings back
    // past the start, relative to the outward swing), and returns exactly to
    // the start scale.
    static Tween PunchScale(Transform& t, const Vec3& punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);
    // Jump: moves the world position to `target` over the duration while
    // hopping `numJumps` times (at least 1) of height `power` above the
    // straight track; the ease drives the progress along track and hops
    // alike. Lands exactly on target.
    static Tween Jump(Transform& t, const Vec3& target, float power, int numJumps, float duration);
    // A plain float from `from` to `to`; `setter` receives each value.
    // `target` owns the tween (it stops when the target is removed).
    static Tween Float(Object& target, float from, float to, float duration,
                       std::function<void(float)> setter);
    // Alpha through a getter/setter pair (images use this for fades).
    static Tween Alpha(Object& target, std::function<float()> getter,
                       std::function<void(float)> setter, float to, float duration);

    // Stops every tween whose target is `target` (a Transform's tweens have
    // its GameObject as target). complete = false: no final write, no
    // OnComplete. Returns how many were stopped.
    static int Kill(const Object& target, bool complete = false);
    static int Kill(const Transform& t, bool complete = false);
    // Number of running tweens (all targets) / on one target.
    static int ActiveCount();
    static int ActiveCount(const Object& target);
    // Advances every tween by `deltaSeconds` (called by the tween system with
    // the scaled frame time).
    static void UpdateAll(float deltaSeconds);
    static void Clear();
};

}  // namespace engine
