#pragma once
// What a person sees of the duel on the screen, and nothing more: the grey
// (neutral) stickmen, the gates, the player's own aim ring and the ball
// waiting at the player's base, each where the real camera draws it, plus
// the button a panel offers. Off-screen objects, the cooldown flag, timers
// and the computer's aim are left out on purpose: a scripted player that
// reads only this plays with a person's knowledge of the game.
//
// Positions are screen pixels with the origin at the bottom left, as the
// pointer input takes them (engine/platform/Input.h).

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

struct Arena;

struct ScreenView {
    glm::ivec2 size{0, 0};
    // The duel screen is up: a level runs, no panel or fade covers it.
    bool duel = false;
    // A panel's button to press, when one is on screen and no fade runs:
    // "play" (tap to play), "next" or "retry", at its centre.
    std::string button;
    glm::vec2 buttonAt{0.0f, 0.0f};
    // Grey stickmen on screen (their feet) and gates on screen.
    std::vector<glm::vec2> neutrals;
    std::vector<glm::vec2> gates;
    // The player's aim ring while it is shown.
    std::optional<glm::vec2> ring;
    // The ball at the player's base while it is drawn: its place and its
    // size as a share of its full size (1: full, less: still growing).
    std::optional<glm::vec2> ball;
    float ballFill = 0.0f;
};

// The screen as the current frame shows it.
ScreenView LookAtScreen(const Arena& arena);

// The view as JSON for the browser page: pixels with the origin at the top
// left (as the page's own coordinates run), the canvas size in `size`.
std::string ScreenViewJson(const ScreenView& view);
