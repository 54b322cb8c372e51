#pragma once
// The authored place of a widget on its panel, as arena.json gives it; the
// UiBuilder functions that take these build the widget there.

#include <string>

#include "engine/runtime/Math.h"

// A widget's place on its panel: the anchor is a fraction of the panel's
// rect ((0.5, 1) the middle of its top edge), the offset from it and the
// size are in canvas reference units.
struct UiRect {
    engine::Vec2 position{0.0f, 0.0f};
    engine::Vec2 size{100.0f, 100.0f};
    engine::Vec2 anchor{0.5f, 0.5f};
};

// A line of text on a panel.
struct UiLabel {
    engine::Vec2 position{0.0f, 0.0f};
    engine::Vec2 size{100.0f, 100.0f};
    float fontSize = 64.0f;  // points on the reference canvas
    std::string text;        // the key of its text in the strings (Strings); "" for none
    engine::Vec2 anchor{0.5f, 0.5f};
};
