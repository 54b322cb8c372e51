/*
 * Tracks which controller state an animator is in and how far it has played, with a second clock
 * for a state being faded out. Play and CrossFade look a state up in the controller and set these
 * fields, and Advance moves the clocks on. current_ and previous_ point into the state list owned
 * by controller_, so they hold only while that controller is kept and its list does not change.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/render/AnimationSystem.h"
#include "engine/runtime/Check.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"

namespace engine {

int Animator::StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, so a name
        // hashes alike on every platform.
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::Awake() {
    AnimationSystem::Ensure(gameObject().scene()).Register(*this);
}

void Animator::SetController(AnimatorControllerPtr controller) {
    controller_ = std::move(controller);
    // The old pointers led into the former controller, which the assignment may have destroyed, so
    // both are replaced here.
    previous_ = nullptr;
    fadeLength_ = fadeTime_ = 0.0f;
    current_ = nullptr;
    time_ = 0.0f;
    if (controller_ && !controller_->states().empty()) current_ = &controller_->states().front();
}

const std::string& Animator::currentStateName() const {
    static const std::string empty;
    return current_ ? current_->name : empty;
}

float Animator::normalizedTime() const {
    return current_ ? time_ / current_->clipLength : 0.0f;
}

float Animator::transitionWeight() const {
    if (!IsInTransition()) return 1.0f;
    return std::clamp(fadeTime_ / fadeLength_, 0.0f, 1.0f);
}

// Re-entering the current state with a time only moves its clock and leaves a running fade alone;
// entering another state ends the fade. A time of 0.25 in a 2 second clip sets time_ to 0.5.
void Animator::Enter(const AnimatorState* state, float normalizedTime) {
    if (state == current_ && normalizedTime == kKeepTime) return;
    if (state != current_) {
        previous_ = nullptr;
        fadeLength_ = fadeTime_ = 0.0f;
    }
    current_ = state;
    time_ = normalizedTime == kKeepTime ? 0.0f : normalizedTime * state->clipLength;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    const AnimatorState* s = controller_ ? controller_->FindState(stateName) : nullptr;
    if (!PD_CHECK_DATA_IN(this, s, "Animator: unknown state \"{}\"", stateName)) return;
    Enter(s, normalizedTime);
}

void Animator::Play(int stateHash, float normalizedTime) {
    const AnimatorState* s = controller_ ? controller_->FindState(stateHash) : nullptr;
    if (!PD_CHECK_DATA_IN(this, s, "Animator: unknown state id {}", stateHash)) return;
    Enter(s, normalizedTime);
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransition) {
    const AnimatorState* s = controller_ ? controller_->FindState(stateName) : nullptr;
    if (!PD_CHECK_DATA_IN(this, s, "Animator: unknown state \"{}\"", stateName)) return;
    if (s == current_) return;
    // With a transition of 0.25, a 2 second clip and state speed 2 this gives 0.25 seconds. The
    // lower bound avoids dividing by zero at speed 0.
    const float seconds =
        normalizedTransition * s->clipLength / std::max(1e-6f, std::abs(s->speed));
    // Written as a negation so that NaN also takes the immediate switch.
    if (!(seconds > 0.0f)) {
        Enter(s, 0.0f);
        previous_ = nullptr;
        fadeLength_ = fadeTime_ = 0.0f;
        return;
    }
    // The state being left keeps its own clock while it fades out.
    previous_ = current_;
    // Has to be saved before time_ is reset. Only one outgoing state is kept, so a fade already
    // running loses its own.
    previousTime_ = time_;
    current_ = s;
    time_ = 0.0f;
    fadeTime_ = 0.0f;
    fadeLength_ = seconds;
}

void Animator::CrossFade(int stateHash, float normalizedTransition) {
    const AnimatorState* s = controller_ ? controller_->FindState(stateHash) : nullptr;
    if (!PD_CHECK_DATA_IN(this, s, "Animator: unknown state id {}", stateHash)) return;
    CrossFade(s->name, normalizedTransition);
}

void Animator::Advance(float seconds) {
    if (!current_) return;
    time_ += seconds * speed * current_->speed;
    if (previous_) {
        previousTime_ += seconds * speed * previous_->speed;
        // The state's speed is left out because CrossFade has already divided the length by it.
        fadeTime_ += seconds * speed;
        if (fadeTime_ >= fadeLength_) {
            previous_ = nullptr;
            fadeLength_ = fadeTime_ = 0.0f;
        }
    }
}

}  // namespace engine
