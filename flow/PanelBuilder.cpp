/*
 * Creates the overlay's objects from a layout and returns pointers to the parts the caller wires
 * up. BuildPanels makes the canvas, then adds its children from back to front: drag surface,
 * panels, fade. Each panel has its own builder, which puts backgrounds before the texts on them
 * and stores its controls in the shared Panels struct or in reference parameters. The UIManager
 * comes last because it is given the finished panels, the fade and the result texts.
 */
#include "flow/PanelBuilder.h"

#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/HazardHints.h"
#include "flow/Panel.h"
#include "flow/PanelType.h"
#include "flow/TutorialHint.h"
#include "flow/UIManager.h"
#include "utility/CanvasReferenceScaler.h"
#include "utility/InputPanel.h"
#include "utility/UiBuilder.h"

using namespace engine;

// Only copies the layout and switches on following the screen; the fitting itself is left to
// CanvasReferenceScaler.
void AddCanvasFit(GameObject& canvas, const CanvasLayout& l) {
    canvas.AddComponent<CanvasReferenceScaler>([&](CanvasReferenceScaler& r) {
        r.mainReferenceResolution = l.referenceResolution;
        r.referenceAspect = l.referenceAspect;
        r.minimumReferenceWidth = l.minimumReferenceWidth;
        r.matchWidthOrHeight = l.matchWidthOrHeight;
        r.uiScaleMode = UiScaleMode::ScaleWithScreenSize;
        r.followScreenSize = true;
    });
}

namespace {

// A health bar on the gameplay panel: the back, the trail (clear until a
// trailing bar colours it), the fill and the number on it.
void BuildHealthBar(GameObject& gameplay, const PanelLayout& l, const Color& color, Vec2 anchor,
                    float dy, const std::string& name, Image*& fillOut, Image*& trailOut,
                    Text*& textOut) {
    // The four parts share one anchor and offset, so they lie on each other in the order they are
    // made: back, trail, fill, number. Moving the trail after the fill would put it in front.
    UiBuilder::Image(gameplay, name + "Back", anchor, Vec2(0, dy), l.healthBackSize,
                     l.healthBackColor, false);
    // Trail and fill differ only in name and colour. Their equal size and fill method make the
    // same fill amount end at the same place on both. With the default sizes they are 20 units
    // narrower and 18 lower than the back, which stays visible around them.
    auto bar = [&](const std::string& part, const Color& c) {
        Image* image = UiBuilder::Image(gameplay, name + part, anchor, Vec2(0, dy),
                                        l.healthFillSize, c, false);
        image->sprite = Texture::White();
        image->type = ImageType::Filled;
        image->fillMethod = FillMethod::Horizontal;
        return image;
    };
    // White with zero alpha: invisible, yet present for a trailing bar to colour.
    trailOut = bar("Trail", Color(1, 1, 1, 0));
    fillOut = bar("Fill", color);
    // The "10" is just the text at build time; the pointer handed out lets the number be replaced.
    textOut = UiBuilder::Text(gameplay, name + "Text", anchor, Vec2(0, dy), l.healthTextSize, "10",
                              l.healthFontSize, Colors::White);
}

// Gameplay: the computer's bar at the top, the player's at the bottom, the
// level's name and the hazard hint line.
GameObject* BuildGameplayPanel(GameObject& canvas, const PanelLayout& l, const Color& playerColor,
                               const Color& aiColor, Panels& out) {
    GameObject* gameplay = UiBuilder::Panel(canvas, "GameplayPanel");
    // Offsets count upwards from the anchor, so the distance is negated to hang the bar below the
    // top edge: 150 becomes -150. The player's bar, anchored at the bottom, takes its distance as
    // it is.
    BuildHealthBar(*gameplay, l, aiColor, Vec2(0.5f, 1.0f), -l.aiHealthDistance, "AIHealth",
                   out.aiHealthFill, out.aiHealthTrail, out.aiHealthText);
    BuildHealthBar(*gameplay, l, playerColor, Vec2(0.5f, 0.0f), l.playerHealthDistance,
                   "PlayerHealth", out.playerHealthFill, out.playerHealthTrail,
                   out.playerHealthText);
    out.levelLabel = UiBuilder::Label(*gameplay, "LevelLabel", l.levelLabel, l.ink);

    Text* hazardLine = UiBuilder::Label(*gameplay, "HazardHint", l.hazardHint, l.ink);
    // Sits on the panel itself, so hiding the panel also disables the hints, which is how those
    // showing or waiting get dropped. fadeSeconds is not set from the layout and keeps its 0.6: of
    // the default 3 seconds, a hint stands 2.4 before it starts to fade.
    gameplay->AddComponent<HazardHints>([&](HazardHints& h) {
        h.line = hazardLine;
        h.waterText = l.hazardWaterText;
        h.lavaText = l.hazardLavaText;
        h.electricText = l.hazardElectricText;
        h.seconds = l.hazardHintSeconds;
    });
    return gameplay;
}

GameObject* BuildTutorialPanel(GameObject& canvas, const PanelLayout& l, const Color& playerColor,
                               Panels& out) {
    GameObject* tutorial = UiBuilder::Panel(canvas, "TutorialPanel");
    // Made before the two lines so that they are drawn on the card.
    Image* card =
        UiBuilder::Image(*tutorial, "Backdrop", l.tutorialBackdrop, l.tutorialBackdropColor);
    Text* hint = UiBuilder::Label(*tutorial, "Hint", l.tutorialHint, l.ink);
    Text* hint2 = UiBuilder::Label(*tutorial, "Hint2", l.tutorialHint2, l.ink);
    Image* hand = UiBuilder::Image(*tutorial, "Arrow", l.tutorialArrow, playerColor);
    hand->sprite = Texture::Arrow();
    // Gets the card and both lines because it has to place them anew on a wide screen. The arrow
    // is not passed and stays where the layout puts it.
    out.tutorialHint = tutorial->AddComponent<TutorialHint>([&](TutorialHint& h) {
        h.card = card->GetComponent<RectTransform>();
        h.lines = {hint, hint2};
        h.wide = l.tutorialWide;
    });
    return tutorial;
}

GameObject* BuildTapToPlayPanel(GameObject& canvas, const PanelLayout& l, Panels& out) {
    GameObject* tap = UiBuilder::Panel(canvas, "TapToPlayPanel");
    // The dimming image covers the whole screen and is also what ButtonOn turns into the button,
    // so a tap anywhere counts, not just one on the text.
    Image* tapImage = UiBuilder::FullScreen(*tap, "TapArea", l.tapDim, true);
    UiBuilder::Label(*tap, "Title", l.tapTitle, Colors::White);
    UiBuilder::Label(*tap, "Tap", l.tapHint, Colors::White);
    out.tapToPlay = UiBuilder::ButtonOn(*tapImage);
    return tap;
}

// A win or lose panel: the veil, the card, the result line and its button.
GameObject* BuildResultPanel(GameObject& canvas, const PanelLayout& l, const char* name,
                             const std::string& button, const Color& accent, Button*& buttonOut,
                             Text*& titleOut) {
    GameObject* p = UiBuilder::Panel(canvas, name);
    UiBuilder::FullScreen(*p, "Dim", l.resultDim, true);
    UiBuilder::Image(*p, "Card", l.resultCard, l.resultCardColor);
    // resultTitle is a bare rectangle, so the label is put together here with its font size. The
    // text starts empty, since the line depends on the level played.
    titleOut = UiBuilder::Label(*p, "Title",
                                UiLabel{l.resultTitle.position, l.resultTitle.size,
                                        l.resultTitleFontSize, "", l.resultTitle.anchor},
                                l.ink);
    // The label is as large as the button and has no offset from it, so the text is laid out over
    // the button's whole area.
    buttonOut = UiBuilder::Button(
        *p, "Button", l.resultButton, accent,
        UiLabel{{0.0f, 0.0f}, l.resultButton.size, l.resultButtonFontSize, button});
    return p;
}

}  // namespace

Panels BuildPanels(const PanelLayout& l, const Color& playerColor, const Color& aiColor) {
    Panels out;
    GameObject* canvas = CreateObject("Canvas");
    // The scaler has to be on the canvas before AddCanvasFit is called.
    canvas->AddComponent<CanvasScaler>();
    AddCanvasFit(*canvas, l.canvas);
    canvas->AddComponent<Canvas>();
    out.canvas = canvas;

    // The drag surface lies under every panel.
    Image* surface = UiBuilder::FullScreen(*canvas, "InputPanel", Color(0, 0, 0, 0), true);
    // The component is given the image on its own object as its input area.
    surface->gameObject().AddComponent<InputPanel>([&](InputPanel& p) { p.inputImage = surface; });

    GameObject* gameplay = BuildGameplayPanel(*canvas, l, playerColor, aiColor, out);
    GameObject* tutorial = BuildTutorialPanel(*canvas, l, playerColor, out);
    GameObject* tap = BuildTapToPlayPanel(*canvas, l, out);
    // Filled through the builders' reference parameters and passed on to the UIManager below; they
    // are not part of the returned struct.
    Text* winText = nullptr;
    Text* loseText = nullptr;
    out.win =
        BuildResultPanel(*canvas, l, "WinPanel", l.winButtonText, playerColor, out.next, winText);
    out.lose =
        BuildResultPanel(*canvas, l, "LosePanel", l.loseButtonText, aiColor, out.retry, loseText);
    GameObject* win = out.win;
    GameObject* lose = out.lose;

    // Added after every panel so that it covers them all during a level change.
    Image* fade = UiBuilder::FullScreen(*canvas, "Fade", l.fadeColor, true);

    // Lives on an object of its own, outside the canvas. A new panel needs an entry in this list
    // to be switched, and one in the loop below to start hidden.
    out.manager = CreateObject("UIManager")->AddComponent<UIManager>([&](UIManager& m) {
        m.fadeImage = fade;
        m.panels = {Panel{tap, PanelType::TapToPlay}, Panel{gameplay, PanelType::Gameplay},
                    Panel{tutorial, PanelType::Tutorial}, Panel{win, PanelType::Win},
                    Panel{lose, PanelType::Lose}};
        m.winLevelText = winText;
        m.loseLevelText = loseText;
    });
    // Done last, once everything is built and wired. The drag surface and the fade are not in the
    // list and stay active.
    for (GameObject* p : {tap, gameplay, tutorial, win, lose}) p->SetActive(false);
    return out;
}
