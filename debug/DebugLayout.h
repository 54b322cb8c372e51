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

// Colours are the shipped file's hex bytes over 255, so that each default is
// exactly the colour arena.json gives.
struct DebugLayout {
    // The veil over the game while the menu is open and the box on it.
    engine::Color dim{0x00 / 255.0f, 0x00 / 255.0f, 0x00 / 255.0f, 0x73 / 255.0f};
    UiRect box{{0.0f, 0.0f}, {1300.0f, 1560.0f}};
    engine::Color boxColor{0x14 / 255.0f, 0x17 / 255.0f, 0x1F / 255.0f, 0xEB / 255.0f};
    engine::Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
    // On the box, from its top edge (the close button from its bottom edge).
    DebugItem title{{{0.0f, -30.0f}, {1200.0f, 110.0f}, {0.5f, 1.0f}}, 84.0f};
    DebugItem levelName{{{0.0f, -150.0f}, {1200.0f, 90.0f}, {0.5f, 1.0f}}, 56.0f};
    DebugItem timeScale{{{0.0f, -260.0f}, {1200.0f, 90.0f}, {0.5f, 1.0f}}, 56.0f};
    // The time-scale slider: its track, the handle and their colours.
    UiRect slider{{0.0f, -380.0f}, {1000.0f, 48.0f}, {0.5f, 1.0f}};
    engine::Vec2 handleSize{70.0f, 110.0f};
    engine::Color trackColor{0x40 / 255.0f, 0x45 / 255.0f, 0x52 / 255.0f, 1.0f};
    engine::Color fillColor{0x59 / 255.0f, 0xB2 / 255.0f, 0xFF / 255.0f, 1.0f};
    DebugItem resetTimeScale{{{0.0f, -480.0f}, {760.0f, 120.0f}, {0.5f, 1.0f}}, 52.0f};
    DebugItem gizmos{{{0.0f, -640.0f}, {760.0f, 170.0f}, {0.5f, 1.0f}}, 56.0f};
    DebugItem resetSavedData{{{0.0f, -850.0f}, {760.0f, 120.0f}, {0.5f, 1.0f}}, 52.0f};
    DebugItem lastAction{{{0.0f, -1010.0f}, {1200.0f, 170.0f}, {0.5f, 1.0f}}, 48.0f};
    DebugItem close{{{0.0f, 40.0f}, {520.0f, 120.0f}, {0.5f, 0.0f}}, 56.0f};
    engine::Color buttonColor{0x38 / 255.0f, 0x6B / 255.0f, 0xBF / 255.0f, 1.0f};
    engine::Color dangerColor{0xBF / 255.0f, 0x38 / 255.0f, 0x38 / 255.0f,
                              1.0f};  // resetting the saved data
    engine::Color closeColor{0x59 / 255.0f, 0x59 / 255.0f, 0x66 / 255.0f, 1.0f};
    // On the screen: the corner button that opens the menu and the FPS
    // counter (bottom right and bottom left).
    DebugItem menuButton{{{-20.0f, 20.0f}, {150.0f, 150.0f}, {1.0f, 0.0f}}, 34.0f};
    engine::Color menuButtonColor{0x1A / 255.0f, 0x1A / 255.0f, 0x1A / 255.0f, 0xB2 / 255.0f};
    DebugItem fpsCounter{{{20.0f, 20.0f}, {420.0f, 130.0f}, {0.0f, 0.0f}}, 44.0f};
};
