#pragma once
// The tweening library's ease kinds and their functions. (The game's own
// easing of its utility library is a separate set.)

#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    // Elastic kinds: amplitude 1, period 0.3 of the tween's length.
    InElastic,
    OutElastic,
    InOutElastic,
    // Back kinds: overshoot 1.70158 (InOutBack: 1.70158 * 1.525 per half).
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Eased progress for t in [0, 1]; 0 at 0 and 1 at 1 for every kind.
float Evaluate(Ease ease, float t);
// Name as written in assets ("InOutSine"); parsing is exact, false when unknown.
std::string_view ToString(Ease ease);
bool ParseEase(std::string_view name, Ease& out);

}  // namespace engine
