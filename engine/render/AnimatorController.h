#pragma once
// The states an Animator can be in. Each state plays one clip (by name and
// length); several states may share a clip. Controllers are shared between
// animators through std::shared_ptr and are not changed while in use.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimatorState {
    std::string name;
    std::string clipName;
    float clipLength = 1.0f;  // seconds at speed 1
    bool loop = true;
    float speed = 1.0f;  // playback speed of this state
};

// A clip as the controller lists it.
struct AnimationClip {
    std::string name;
    float length = 0.0f;  // seconds
    // Identity of the clip: Animator::StringToHash of its name.
    int id = 0;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = "Controller") : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // Adds a state (the first one added is the default state). A state
    // whose name is taken, or whose clip length is not positive, is logged
    // and refused; returns false then.
    bool AddState(AnimatorState state);
    const std::vector<AnimatorState>& states() const { return states_; }
    // The state named exactly `name`, or nullptr.
    const AnimatorState* FindState(std::string_view name) const;
    // The state whose Animator::StringToHash(name) equals `hash`, or nullptr.
    const AnimatorState* FindState(int hash) const;
    // The clips of all states, each clip once, in the order states were added.
    const std::vector<AnimationClip>& clips() const { return clips_; }

private:
    std::string name_;
    std::vector<AnimatorState> states_;
    std::vector<AnimationClip> clips_;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace engine
