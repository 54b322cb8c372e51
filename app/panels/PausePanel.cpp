/*
 * Stops and restarts the duel around a panel of four buttons. The pause button, Escape and a lost
 * focus all go through Open, which checks that pausing is allowed, drops the player's aim, takes
 * the pause hold and shows the panel. Resume undoes this and is also the first half of Restart.
 * The hold and the panel's visibility have to change together, because isOpen reads only the
 * panel. BuildPausePanel creates the objects and connects the buttons to these methods.
 */
#include "app/panels/PausePanel.h"

#include "app/arena/Arena.h"
#include "app/arena/PauseLayout.h"
#include "app/panels/SettingsPanel.h"
#include "app/sound/DuelSounds.h"
#include "combatants/Player.h"
#include "engine/platform/Input.h"
#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/SharedVariables.h"
#include "flow/UIManager.h"
#include "utility/UiBuilder.h"

using engine::Vec2;

bool PausePanel::isOpen() const {
    return panel && panel->activeSelf();
}

bool PausePanel::CanPause() const {
    return GameManager::Instance().didLevelStart() && !SharedVariables::DidGameFinished &&
           !UIManager::Instance().IsFading();
}

void PausePanel::Open() {
    // The checks sit here and not in the callers, so each way of pausing obeys them. The isOpen
    // test also keeps a second request from taking the hold again.
    if (isOpen() || !panel || !CanPause()) return;
    // A press under way when the game stops is dropped, so its release
    // (over the veil, or after the focus came back) fires nothing.
    if (player) player->CancelAim();
    pause_.Hold();
    panel->SetActive(true);
}

void PausePanel::Resume() {
    // The settings panel is an object of its own and not a child of this one, so hiding the pause
    // panel alone would leave it on screen over the running game.
    if (settings) settings->Close();
    if (panel) panel->SetActive(false);
    pause_.Release();
}

void PausePanel::Restart() {
    Resume();
    // The level change fades on scaled time, so time runs again first.
    LevelManager::Instance().ReplayLevel();
}

void PausePanel::OpenSettings() {
    // The pause panel and its hold stay as they are underneath, so closing the settings leads back
    // to a game that is still paused.
    if (settings) settings->Open();
}

void PausePanel::Quit() {
    // Only a flag: the panel stays open and time stays stopped until the runner acts on it.
    quitRequested_ = true;
}

void PausePanel::Update() {
    if (engine::Input::keyWentDown(engine::Input::kKeyEscape)) {
        // One layer per press, topmost first. Settings opened from the gear, with no pause panel
        // below, are closed by this branch too.
        if (settings && settings->isOpen())
            settings->Close();
        else if (isOpen())
            Resume();
        else
            Open();
    }
    // Runs after the Escape branch. If that has just opened the panel in the same update, this
    // second Open returns at once.
    if (pauseOnFocusLoss && engine::Input::focusWentAway()) Open();
}

void PausePanel::OnDestroy() {
    // Without this, a panel destroyed while open would leave its hold in place and time stopped.
    pause_.Release();
}

PausePanel* BuildPausePanel(const Arena& arena, const PauseLayout& l, const engine::Color& ink,
                            SettingsPanel* settings) {
    if (!arena.canvas) return nullptr;
    // Both lookups come before anything is created, so a null result leaves no half-built panel
    // behind.
    engine::Transform* gameplay = arena.canvas->transform().Find("GameplayPanel");
    if (!gameplay) return nullptr;

    // The pause button: two white bars on a dark disc in the top left corner.
    engine::Image* disc =
        UiBuilder::Image(gameplay->gameObject(), "PauseButton", l.button, l.buttonColor, true);
    disc->sprite = engine::Texture::Disc();
    // On a button 100 wide the bars are 13 wide, centred 14 to either side of the middle, which
    // leaves a gap of 15.
    const Vec2 bar(l.button.size.x * 0.13f, l.button.size.y * 0.44f);
    for (float side : {-1.0f, 1.0f})
        UiBuilder::Image(disc->gameObject(), "Bar", Vec2(0.5f),
                         Vec2(side * l.button.size.x * 0.14f, 0.0f), bar, engine::Colors::White,
                         false);
    engine::Button* pauseButton = UiBuilder::ButtonOn(*disc);

    engine::GameObject* root = UiBuilder::Panel(*arena.canvas, "Pause");
    engine::GameObject* panel = UiBuilder::Panel(*root, "PausePanel");
    UiBuilder::FullScreen(*panel, "Dim", l.dim, true);
    UiBuilder::Image(*panel, "Card", l.card, l.cardColor);
    UiBuilder::Label(*panel, "Title", l.title, ink);
    int row = 0;
    auto button = [&](const char* name, const std::string& text, const engine::Color& color) {
        // Each call takes the next row down, so the order of the calls below is the order on the
        // card. With a first button at y 50 and a spacing of 100, the rows lie at 50, -50, -150
        // and -250.
        const UiRect at{l.firstButton.position - Vec2(0.0f, l.buttonSpacing * row++),
                        l.firstButton.size, l.firstButton.anchor};
        return UiBuilder::Button(*panel, name, at, color,
                                 UiLabel{Vec2(0.0f), at.size, l.buttonFontSize, text});
    };

    // The component sits on the root while the panel it hides is a child, so its own object stays
    // active and Update can still see the Escape that opens the panel.
    PausePanel* pause = root->AddComponent<PausePanel>();
    pause->panel = panel;
    pause->pauseButton = pauseButton;
    pause->resume = button("Resume", l.resumeText, l.accent);
    pause->restart = button("Restart", l.restartText, l.accent);
    pause->settingsButton = button("Settings", l.settingsText, l.accent);
    pause->quit = button("Quit", l.quitText, l.quitColor);
    pause->settings = settings;
    pause->player = arena.player;

    pauseButton->onClick.AddListener(pause, &PausePanel::Open);
    pause->resume->onClick.AddListener(pause, &PausePanel::Resume);
    pause->restart->onClick.AddListener(pause, &PausePanel::Restart);
    pause->settingsButton->onClick.AddListener(pause, &PausePanel::OpenSettings);
    pause->quit->onClick.AddListener(pause, &PausePanel::Quit);
    for (engine::Button* b : {pauseButton, pause->resume.get(), pause->restart.get(),
                              pause->settingsButton.get(), pause->quit.get()})
        b->onClick.AddListener([] { DuelSounds::PlayButton(); });
    panel->SetActive(false);
    return pause;
}
