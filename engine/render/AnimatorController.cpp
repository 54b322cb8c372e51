/*
 * Builds and searches the state list. AddState lets in only unique names and positive lengths,
 * which Animator relies on when it divides by clipLength. Add every state before handing the
 * controller out, since growing the list can move the states that animators point to.
 */
#include "engine/render/AnimatorController.h"

#include "engine/render/Animator.h"
#include "engine/runtime/Log.h"

namespace engine {

bool AnimatorController::AddState(AnimatorState state) {
    if (state.name.empty() || FindState(state.name)) {
        Log::Error(fmt::format("AnimatorController {}: state name \"{}\" is empty or taken", name_,
                               state.name));
        return false;
    }
    // The negated test also refuses NaN.
    if (!(state.clipLength > 0.0f)) {
        Log::Error(
            fmt::format("AnimatorController {}: state \"{}\" clipLength must be positive, got {}",
                        name_, state.name, state.clipLength));
        return false;
    }
    if (state.clipName.empty()) state.clipName = state.name;
    bool known = false;
    for (const AnimationClip& c : clips_) known = known || c.name == state.clipName;
    // The first state to use a clip fixes its listed length; a later state with another length
    // does not change it.
    if (!known)
        clips_.push_back(AnimationClip{state.clipName, state.clipLength,
                                       Animator::StringToHash(state.clipName)});
    states_.push_back(std::move(state));
    return true;
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    for (const AnimatorState& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

// Hashes each name on every call; if two names share a hash, the state added first is found.
const AnimatorState* AnimatorController::FindState(int hash) const {
    for (const AnimatorState& s : states_)
        if (Animator::StringToHash(s.name) == hash) return &s;
    return nullptr;
}

}  // namespace engine
