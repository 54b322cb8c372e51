#pragma once
// A splat of a side's paint, as the stickman that walks into it sees it:
// whose paint it is, and a way to tell its owner it has been used up.
// Projectiles' Paint is the implementation; the stickman names it only
// through this interface, so stickmen do not include projectiles.

#include "engine/runtime/Component.h"

class Side;

class Splat : public engine::Component {
public:
    // The side whose paint this is; nullptr when it belongs to nobody.
    virtual Side* Painter() const = 0;
    // A stickman used the splat up: the splat leaves its owner's list. The
    // stickman removes the splat's object itself.
    virtual void OnUsedUp() = 0;
};
