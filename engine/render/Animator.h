#pragma once
// Plays the states of an AnimatorController. Time advances once per frame
// with the scaled frame time times `speed` times the state's speed (the
// animation system calls Advance). Poses are read from the animator by the
// rigs that draw it; without a rig the animator only keeps state and time.
//
// Play switches at once. CrossFade makes the target the current state at
// once (its time starting at 0) while the state it leaves keeps playing and
// fades out over the transition; rigs blend the two poses by
// transitionWeight(). An unknown state name is logged as an error and
// ignored.

#include <limits>
#include <string>
#include <string_view>

#include "engine/render/AnimatorController.h"
#include "engine/runtime/Component.h"

namespace engine {

class Animator final : public Component {
public:
    // Playback speed of the whole animator (1 = normal).
    float speed = 1.0f;

    const AnimatorControllerPtr& controller() const { return controller_; }
    // Sets the controller and enters its default (first) state.
    void SetController(AnimatorControllerPtr controller);

    // Marker for "keep the time when the state is already playing".
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    // Switches to `stateName` at once. Playing the current state again
    // keeps its time unless `normalizedTime` is given (0 restarts it).
    void Play(std::string_view stateName, float normalizedTime = kKeepTime);
    void Play(int stateHash, float normalizedTime = kKeepTime);
    // Fades into `stateName` over `normalizedTransition` times the target
    // state's length (seconds = fraction x clip length / state speed).
    // Cross-fading into the current state (also the one being faded into)
    // does nothing; a transition of 0 or less switches at once, from time 0.
    void CrossFade(std::string_view stateName, float normalizedTransition);
    void CrossFade(int stateHash, float normalizedTransition);

    // Name of the current state; empty without a controller.
    const std::string& currentStateName() const;
    const AnimatorState* currentState() const { return current_; }
    // Seconds played in the current state divided by its clip length (the
    // state's and the animator's speed included). Grows past 1: for a
    // looping state the integer part counts finished loops; a non-looping
    // state holds its last pose from 1 on.
    float normalizedTime() const;
    // Seconds (scaled by speeds) played in the current state.
    float stateTime() const { return time_; }
    bool IsInTransition() const {
        return previous_ != nullptr && fadeLength_ > 0.0f && fadeTime_ < fadeLength_;
    }
    // The state being faded out, or nullptr.
    const AnimatorState* previousState() const { return IsInTransition() ? previous_ : nullptr; }
    float previousStateTime() const { return previousTime_; }
    // Weight of the current state in the blended pose: from 0 at the start
    // of a cross-fade to 1 at its end; 1 when not in a transition.
    float transitionWeight() const;

    // Advances by `seconds` of scaled time (called by the animation system).
    void Advance(float seconds);

    // Stable hash of a state name (FNV-1a), the id the int overloads take.
    static int StringToHash(std::string_view name);

    void Awake() override;

private:
    void Enter(const AnimatorState* state, float normalizedTime);

    AnimatorControllerPtr controller_;
    const AnimatorState* current_ = nullptr;
    const AnimatorState* previous_ = nullptr;
    float time_ = 0.0f;
    float previousTime_ = 0.0f;
    float fadeTime_ = 0.0f;
    float fadeLength_ = 0.0f;
};

}  // namespace engine
