#pragma once
// Builds the screen overlay: the canvas on the 1536 x 2048 reference, the
// drag surface under every panel, the gameplay, tutorial, tap-to-play, win
// and lose panels, the full-screen fade and the UIManager switching them.
// Every panel is left inactive; the UIManager shows them.

#include <string>

#include "engine/render/Color.h"
#include "engine/runtime/Math.h"
#include "flow/TutorialHint.h"
#include "utility/UiLayout.h"

class UIManager;
namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

// How the overlay's canvas follows the screen (see CanvasReferenceScaler).
// With these values the whole reference resolution is on screen at every
// aspect: a screen narrower than 3:4 matches its width to 1536 units, a
// wider one its height to 2048.
struct CanvasLayout {
    engine::Vec2 referenceResolution{1536.0f, 2048.0f};
    float referenceAspect = 0.75f;  // width / height on which the reference applies
    float minimumReferenceWidth = 1536.0f;
    float matchWidthOrHeight = 0.0f;
};

struct PanelLayout {
    CanvasLayout canvas;
    engine::Color ink{};  // dark text on light cards
    // Gameplay: the computer's health bar hangs from the top edge, the
    // player's stands on the bottom edge, both this far from their edge.
    float aiHealthDistance = 150.0f;
    float playerHealthDistance = 90.0f;
    engine::Vec2 healthBackSize{900.0f, 70.0f};
    engine::Color healthBackColor{};
    engine::Vec2 healthFillSize{880.0f, 52.0f};
    engine::Vec2 healthTextSize{880.0f, 60.0f};
    float healthFontSize = 52.0f;
    UiLabel levelLabel{{0.0f, -60.0f}, {900.0f, 80.0f}, 64.0f, "", {0.5f, 1.0f}};
    // Tutorial: the card and its two lines hang from the top edge, between
    // the computer's bar and the field, so that they hide nothing the player
    // aims at; the arrow stands over the player's base (from the centre).
    UiRect tutorialBackdrop{{0.0f, -232.0f}, {1150.0f, 180.0f}, {0.5f, 1.0f}};
    engine::Color tutorialBackdropColor{};
    UiLabel tutorialHint{{0.0f, -240.0f}, {1100.0f, 80.0f}, 64.0f, "tutorial.drag", {0.5f, 1.0f}};
    UiLabel tutorialHint2{
        {0.0f, -334.0f}, {1100.0f, 60.0f}, 46.0f, "tutorial.release", {0.5f, 1.0f}};
    UiRect tutorialArrow{{0.0f, -420.0f}, {120.0f, 120.0f}};
    // The card and its lines beside the field on a wide screen.
    TutorialWideLayout tutorialWide;
    // The line explaining a hazard the first time it is met, from the top edge.
    UiLabel hazardHint{{0.0f, -420.0f}, {1400.0f, 80.0f}, 56.0f, "", {0.5f, 1.0f}};
    // Keys of the lines in the strings (Strings), as every text of a panel.
    std::string hazardWaterText = "hazard.water";
    std::string hazardLavaText = "hazard.lava";
    std::string hazardElectricText = "hazard.electric";
    float hazardHintSeconds = 3.0f;
    // Tap to play.
    engine::Color tapDim{};
    UiLabel tapTitle{{0.0f, 260.0f}, {1400.0f, 200.0f}, 150.0f, "tap.title"};
    UiLabel tapHint{{0.0f, -40.0f}, {1400.0f, 140.0f}, 100.0f, "tap.hint"};
    // Win and lose.
    engine::Color resultDim{};
    UiRect resultCard{{0.0f, 80.0f}, {1250.0f, 820.0f}};
    engine::Color resultCardColor{};
    UiRect resultTitle{{0.0f, 300.0f}, {1200.0f, 160.0f}};
    float resultTitleFontSize = 110.0f;
    UiRect resultButton{{0.0f, -130.0f}, {760.0f, 220.0f}};
    float resultButtonFontSize = 96.0f;
    std::string winButtonText = "result.next";
    std::string loseButtonText = "result.retry";
    engine::Color fadeColor{};
};

// What the arena wires up after building.
struct Panels {
    engine::GameObject* canvas = nullptr;
    UIManager* manager = nullptr;  // holds the panels, the fade and the result texts
    engine::Button* tapToPlay = nullptr;
    engine::Button* next = nullptr;
    engine::Button* retry = nullptr;
    engine::Text* levelLabel = nullptr;
    // Health displays: the bar's fill, the trail behind it (clear as built)
    // and the number on it.
    engine::Image* playerHealthFill = nullptr;
    engine::Image* playerHealthTrail = nullptr;
    engine::Text* playerHealthText = nullptr;
    engine::Image* aiHealthFill = nullptr;
    engine::Image* aiHealthTrail = nullptr;
    engine::Text* aiHealthText = nullptr;
    // The result panels (inactive as built).
    engine::GameObject* win = nullptr;
    engine::GameObject* lose = nullptr;
    // Ends the first level's hint at the player's first landing; its
    // `player` is for the caller to set.
    TutorialHint* tutorialHint = nullptr;
};

// Adds the reference scaler that makes the canvas on `canvas` (which carries
// a CanvasScaler) follow the screen as `layout` says, resizes included.
void AddCanvasFit(engine::GameObject& canvas, const CanvasLayout& layout);

// `playerColor` tints the player's bar, the tutorial arrow and the win
// button; `aiColor` the computer's bar and the lose button.
Panels BuildPanels(const PanelLayout& layout, const engine::Color& playerColor,
                   const engine::Color& aiColor);
