/*
 * Plays animator states and reports the length of the matching clip. Duration and YieldDuration
 * both go through MeasureAndPlay, which looks the clip up, starts the state as asked and returns
 * the length, or an empty optional when nothing matched. Duration flattens that to a number, while
 * YieldDuration keeps it in an AnimationWait, which chooses how to suspend the routine.
 */
#include "utility/AnimatorExtensions.h"

#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"

namespace {

// Scans the controller's clips in order, so the first of several equal names wins. The result
// points at the controller's clip and is not owned by the caller; it is null without a controller
// or a match.
const engine::AnimationClip* FindClip(const engine::Animator& animator, std::string_view name) {
    if (!animator.controller()) return nullptr;
    for (const engine::AnimationClip& clip : animator.controller()->clips())
        if (clip.name == name) return &clip;
    return nullptr;
}

const engine::AnimationClip* FindClip(const engine::Animator& animator, int id) {
    if (!animator.controller()) return nullptr;
    for (const engine::AnimationClip& clip : animator.controller()->clips())
        if (clip.id == id) return &clip;
    return nullptr;
}

// Key is a string_view or an int, and overload resolution picks the matching FindClip and
// PlayAnimationByType.
template <class Key>
std::optional<float> MeasureAndPlay(engine::Animator& animator, Key key, AnimationPlayType playType,
                                    float crossFadeTime) {
    const engine::AnimationClip* clip = FindClip(animator, key);
    // Leaves before playing: a key without a clip starts nothing, whatever the play type.
    if (!clip) return std::nullopt;
    // Copied out before playing, so the clip pointer is not needed once the animator has been
    // touched.
    const float length = clip->length;
    AnimatorExtensions::PlayAnimationByType(animator, key, playType, crossFadeTime);
    return length;
}

}  // namespace

// Runs on each co_await, since await_ready returns false. The test is for presence, not for a
// positive value: a clip of length 0 still goes through WaitSeconds, and only a missing clip waits
// for the next frame.
void AnimationWait::await_suspend(std::coroutine_handle<> h) const {
    if (seconds_)
        engine::WaitSeconds(*seconds_).await_suspend(h);
    else
        engine::NextFrame().await_suspend(h);
}

void AnimatorExtensions::SafePlay(engine::Animator* animator, std::string_view animationName) {
    if (animator) animator->Play(animationName);
}

void AnimatorExtensions::SafePlay(engine::Animator* animator, int animationId) {
    if (animator) animator->Play(animationId);
}

void AnimatorExtensions::SafeCrossFade(engine::Animator* animator, std::string_view animationName,
                                       float fadeTime) {
    if (animator) animator->CrossFade(animationName, fadeTime);
}

void AnimatorExtensions::SafeCrossFade(engine::Animator* animator, int animationId,
                                       float fadeTime) {
    if (animator) animator->CrossFade(animationId, fadeTime);
}

void AnimatorExtensions::PlayAnimationByType(engine::Animator& animator,
                                             std::string_view animationName,
                                             AnimationPlayType playType, float crossFadeTime) {
    // There is no default case, so DurationOnly and values outside the enum play nothing.
    switch (playType) {
        case AnimationPlayType::CrossFade:
            SafeCrossFade(&animator, animationName, crossFadeTime);
            break;
        case AnimationPlayType::Regular:
            SafePlay(&animator, animationName);
            break;
        case AnimationPlayType::DurationOnly:
            break;
    }
}

void AnimatorExtensions::PlayAnimationByType(engine::Animator& animator, int animationId,
                                             AnimationPlayType playType, float crossFadeTime) {
    switch (playType) {
        case AnimationPlayType::CrossFade:
            SafeCrossFade(&animator, animationId, crossFadeTime);
            break;
        case AnimationPlayType::Regular:
            SafePlay(&animator, animationId);
            break;
        case AnimationPlayType::DurationOnly:
            break;
    }
}

float AnimatorExtensions::Duration(engine::Animator& animator, std::string_view animationName,
                                   AnimationPlayType playType, float crossFadeTime) {
    // A missing clip and a clip of length 0 both come back as 0 here; YieldDuration keeps them
    // apart.
    return MeasureAndPlay(animator, animationName, playType, crossFadeTime).value_or(0.0f);
}

float AnimatorExtensions::Duration(engine::Animator& animator, int id, AnimationPlayType playType,
                                   float crossFadeTime) {
    return MeasureAndPlay(animator, id, playType, crossFadeTime).value_or(0.0f);
}

AnimationWait AnimatorExtensions::YieldDuration(engine::Animator& animator,
                                                std::string_view animationName,
                                                AnimationPlayType playType, float crossFadeTime) {
    // The state starts playing during this call, but the wait is set up only when the result is
    // awaited, so a late co_await ends later than the clip's length after the start.
    return AnimationWait(MeasureAndPlay(animator, animationName, playType, crossFadeTime));
}

AnimationWait AnimatorExtensions::YieldDuration(engine::Animator& animator, int id,
                                                AnimationPlayType playType, float crossFadeTime) {
    return AnimationWait(MeasureAndPlay(animator, id, playType, crossFadeTime));
}
