#pragma once
// The authored look of the debug menu, on the 1536 x 2048 canvas reference
// (read from the "debug" section of arena.json; BuildDebugPanel without one
// uses these, the shipped values). Its texts are the menu's own English
// lines (DebugManager), so the layout gives only where they stand.

#include "engine/render/Color.h"
#include "engine/runtime/Math.h"
#include "utility/UiLayout.h"

// A line or a button of the menu: its rect and the size of its text.
struct DebugItem {
    UiRect rect;
    float fontSize = 56.0f;  // points on the reference canvas
};

struct DebugLayout {
    // The veil over the game while the menu is open and the box on it.
    engine::Color dim{0.0f, 0.0f, 0.0f, 0.451f};
    UiRect box{{0.0f, 0.0f}, {1300.0f, 1560.0f}};
    engine::Color boxColor{0.078f, 0.09f, 0.122f, 0.922f};
    engine::Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
    // On the box, from its top edge (the close button from its bottom edge).
    DebugItem title{{{0.0f, -30.0f}, {1200.0f, 110.0f}, {0.5f, 1.0f}}, 84.0f};
    DebugItem levelName{{{0.0f, -150.0f}, {1200.0f, 90.0f}, {0.5f, 1.0f}}, 56.0f};
    DebugItem timeScale{{{0.0f, -260.0f}, {1200.0f, 90.0f}, {0.5f, 1.0f}}, 56.0f};
    // The time-scale slider: its track, the handle and their colours.
    UiRect slider{{0.0f, -380.0f}, {1000.0f, 48.0f}, {0.5f, 1.0f}};
    engine::Vec2 handleSize{70.0f, 110.0f};
    engine::Color trackColor{0.251f, 0.271f, 0.322f, 1.0f};
    engine::Color fillColor{0.349f, 0.698f, 1.0f, 1.0f};
    DebugItem resetTimeScale{{{0.0f, -480.0f}, {760.0f, 120.0f}, {0.5f, 1.0f}}, 52.0f};
    DebugItem gizmos{{{0.0f, -640.0f}, {760.0f, 170.0f}, {0.5f, 1.0f}}, 56.0f};
    DebugItem resetSavedData{{{0.0f, -850.0f}, {760.0f, 120.0f}, {0.5f, 1.0f}}, 52.0f};
    DebugItem lastAction{{{0.0f, -1010.0f}, {1200.0f, 170.0f}, {0.5f, 1.0f}}, 48.0f};
    DebugItem close{{{0.0f, 40.0f}, {520.0f, 120.0f}, {0.5f, 0.0f}}, 56.0f};
    engine::Color buttonColor{0.22f, 0.42f, 0.749f, 1.0f};
    engine::Color dangerColor{0.749f, 0.22f, 0.22f, 1.0f};  // resetting the saved data
    engine::Color closeColor{0.349f, 0.349f, 0.4f, 1.0f};
    // On the screen: the corner button that opens the menu and the FPS
    // counter (bottom right and bottom left).
    DebugItem menuButton{{{-20.0f, 20.0f}, {150.0f, 150.0f}, {1.0f, 0.0f}}, 34.0f};
    engine::Color menuButtonColor{0.102f, 0.102f, 0.102f, 0.698f};
    DebugItem fpsCounter{{{20.0f, 20.0f}, {420.0f, 130.0f}, {0.0f, 0.0f}}, 44.0f};
};
