#pragma once
// The authored look of the gear and the settings panel, on the 1536 x 2048
// canvas reference (read from the "settings" section of arena.json). The
// panel's veil, card colour and accent are the pause panel's (PauseLayout),
// its text the ui ink, so one colour is set in one place.

#include "engine/render/Color.h"
#include "engine/runtime/Math.h"
#include "utility/UiLayout.h"

// Colours are the shipped file's hex bytes over 255, so that each default is
// exactly the colour arena.json gives.
struct SettingsLayout {
    // The gear on the tap-to-play screen, anchored at its top left corner.
    UiRect gear{{130.0f, -130.0f}, {170.0f, 170.0f}, {0.0f, 1.0f}};
    // The card over the veil and its title.
    UiRect card{{0.0f, 40.0f}, {1200.0f, 1900.0f}};
    UiLabel title{{0.0f, 820.0f}, {1100.0f, 140.0f}, 104.0f, "settings.title"};
    // The height of each row's centre on the card, from its middle.
    struct Rows {
        float sound = 550.0f;
        float volume = 365.0f;
        float haptics = 180.0f;
        float reducedMotion = -10.0f;
        float adaptive = -200.0f;
        float largeText = -390.0f;
        float language = -580.0f;
    } rows;
    // Within a row (a rect's y is added to its row's): the name of a row
    // with a switch, of a row with a wider control (volume, language), and
    // the names' size in points.
    UiRect switchName{{-210.0f, 0.0f}, {740.0f, 176.0f}};
    UiRect wideName{{-310.0f, 0.0f}, {540.0f, 176.0f}};
    float nameFontSize = 66.0f;
    // A switch, its ON / OFF word and its colour in each state.
    UiRect switchBody{{350.0f, 0.0f}, {280.0f, 130.0f}};
    UiLabel switchState{{0.0f, 0.0f}, {280.0f, 130.0f}, 60.0f, ""};
    engine::Color on{0x33 / 255.0f, 0xAD / 255.0f, 0x61 / 255.0f, 1.0f};
    engine::Color off{0x9E / 255.0f, 0xA1 / 255.0f, 0xA8 / 255.0f, 1.0f};
    // The volume slider: its track, the track's colour and the handle (the
    // fill and the handle are in the accent).
    UiRect volumeTrack{{240.0f, 0.0f}, {440.0f, 48.0f}};
    engine::Color volumeTrackColor{0xD1 / 255.0f, 0xD4 / 255.0f, 0xDB / 255.0f, 1.0f};
    engine::Vec2 volumeHandleSize{80.0f, 110.0f};
    // The language button and the language's name on it.
    UiRect language{{250.0f, 0.0f}, {480.0f, 130.0f}};
    UiLabel languageName{{0.0f, 0.0f}, {460.0f, 130.0f}, 56.0f, ""};
    // The button that closes the panel, on the card (not in a row).
    UiRect done{{0.0f, -780.0f}, {600.0f, 150.0f}};
    UiLabel doneLabel{{0.0f, 0.0f}, {600.0f, 150.0f}, 84.0f, "settings.done"};
};
