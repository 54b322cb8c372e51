#pragma once
// How AnimatorExtensions::Duration and friends treat the state they measure.

enum class AnimationPlayType : int {
    DurationOnly = 0,  // measure only, play nothing
    Regular = 1,       // play the state at once
    CrossFade = 2,     // cross-fade into the state
};
