#pragma once
// Direction of a screen fade: In makes the fade image opaque (covering the
// arena), Out makes it transparent.

enum class FadeType : int {
    In = 0,
    Out = 1,
};
