#pragma once
// Null-safe play and cross-fade of animator states, and the length of a
// state as the length of the controller's clip of the same name.
//
// Form: static functions of AnimatorExtensions taking the animator first.
// The Safe* operations take a pointer and do nothing for nullptr; the others
// require an animator. Every operation exists keyed by a state name and by
// an integer state id (engine::Animator::StringToHash of the name).

#include <optional>
#include <string_view>

#include "engine/runtime/Routine.h"
#include "utility/AnimationPlayType.h"

namespace engine {
class Animator;
}

// What YieldDuration gives a routine: `co_await` it to wait the clip's length
// in scaled seconds, or, when no clip matched, until the next frame.
class AnimationWait {
public:
    explicit AnimationWait(std::optional<float> seconds) : seconds_(seconds) {}
    // The wait in seconds; empty when no clip matched.
    const std::optional<float>& seconds() const { return seconds_; }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}

private:
    std::optional<float> seconds_;
};

class AnimatorExtensions {
public:
    AnimatorExtensions() = delete;

    // Plays the state at once; nothing for a null animator.
    static void SafePlay(engine::Animator* animator, std::string_view animationName);
    static void SafePlay(engine::Animator* animator, int animationId);
    // Cross-fades into the state over `fadeTime` times its length; nothing
    // for a null animator.
    static void SafeCrossFade(engine::Animator* animator, std::string_view animationName,
                              float fadeTime = 0.1f);
    static void SafeCrossFade(engine::Animator* animator, int animationId, float fadeTime = 0.1f);

    // CrossFade cross-fades (crossFadeTime as in SafeCrossFade), Regular
    // plays at once, DurationOnly does nothing.
    static void PlayAnimationByType(engine::Animator& animator, std::string_view animationName,
                                    AnimationPlayType playType, float crossFadeTime = 0.1f);
    static void PlayAnimationByType(engine::Animator& animator, int animationId,
                                    AnimationPlayType playType, float crossFadeTime = 0.1f);

    // Length in seconds of the controller's first clip named `animationName`
    // (its own length: playback speeds are not applied), after playing the
    // state as `playType` says. 0 and nothing played when no clip matches.
    static float Duration(engine::Animator& animator, std::string_view animationName,
                          AnimationPlayType playType = AnimationPlayType::DurationOnly,
                          float crossFadeTime = 0.1f);
    // The same for the clip whose id equals `id`; the id is then played as
    // the state id.
    static float Duration(engine::Animator& animator, int id,
                          AnimationPlayType playType = AnimationPlayType::DurationOnly,
                          float crossFadeTime = 0.1f);

    // As Duration, but gives a wait of the clip's length (or a next-frame
    // wait when no clip matches).
    static AnimationWait YieldDuration(engine::Animator& animator, std::string_view animationName,
                                       AnimationPlayType playType = AnimationPlayType::DurationOnly,
                                       float crossFadeTime = 0.1f);
    static AnimationWait YieldDuration(engine::Animator& animator, int id,
                                       AnimationPlayType playType = AnimationPlayType::DurationOnly,
                                       float crossFadeTime = 0.1f);
};
