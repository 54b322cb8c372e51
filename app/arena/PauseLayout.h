#pragma once
// The authored look of the pause button and the pause panel, on the 1536 x
// 2048 canvas reference (read from the "pause" section of arena.json).

#include <string>

#include "engine/render/Color.h"
#include "flow/PanelBuilder.h"

struct PauseLayout {
    // The button on the gameplay panel, anchored at its top left corner.
    UiRect button{{110.0f, -110.0f}, {130.0f, 130.0f}, {0.0f, 1.0f}};
    engine::Color buttonColor{};
    // The panel: a veil over the screen that takes every press, a card with
    // the title and the four buttons in a column from `firstButton` down.
    engine::Color dim{};
    UiRect card{{0.0f, 40.0f}, {1100.0f, 1250.0f}};
    engine::Color cardColor{};
    UiLabel title{{0.0f, 460.0f}, {1000.0f, 150.0f}, 110.0f, "pause.title"};
    UiRect firstButton{{0.0f, 230.0f}, {760.0f, 170.0f}};
    float buttonSpacing = 215.0f;
    float buttonFontSize = 80.0f;
    engine::Color accent{};
    engine::Color quitColor{};
    // Keys of the texts in the strings (Strings).
    std::string resumeText = "pause.resume";
    std::string restartText = "pause.restart";
    std::string settingsText = "pause.settings";
    std::string quitText = "pause.quit";
};
