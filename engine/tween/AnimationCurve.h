#pragma once
// Keyframed curve with in and out tangents, evaluated by cubic Hermite
// interpolation between keys; clamped to the first and last key outside.

#include <memory>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);  // sorted by time here
    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Smooth (zero tangents) from (t0, v0) to (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;  // 0 for a curve without keys
    const std::vector<Keyframe>& keys() const;
    bool empty() const { return !keys_; }

private:
    // Shared and never changed once made, so copying a curve (into every
    // tween eased by it, into every copy of a template) allocates nothing.
    // Null for a curve without keys.
    std::shared_ptr<const std::vector<Keyframe>> keys_;
};

}  // namespace engine
