#pragma once
// Pause and quit. The pause button on the gameplay panel, Escape (the back
// action on a phone) and the window losing the focus or being minimised
// open the pause panel while a level is being played: time stops (a pause
// hold: the game's speed comes back on resume, and another hold such as
// the debug menu's keeps time stopped until it is released too), a press under
// way is dropped without firing, and the panel's veil takes every press so
// none reaches the duel. The panel offers resume, restart the level, the
// settings panel and quit. Escape again closes the settings, then resumes.

#include "engine/render/Color.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Time.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
class Player;
class SettingsPanel;
struct Arena;
struct PauseLayout;

class PausePanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> pauseButton;
    engine::Ref<engine::Button> resume;
    engine::Ref<engine::Button> restart;
    engine::Ref<engine::Button> settingsButton;
    engine::Ref<engine::Button> quit;
    engine::Ref<SettingsPanel> settings;
    engine::Ref<Player> player;
    // Whether losing the window's focus pauses (off for the bot and replays,
    // which would otherwise stall on the veil).
    bool pauseOnFocusLoss = true;

    bool isOpen() const;
    // A level is being played and no level change is under way.
    bool CanPause() const;
    // Pauses and shows the panel (when CanPause and not already open).
    void Open();
    // Hides the panel (and the settings over it) and lets time run again.
    void Resume();
    // Resumes and plays the level again from its start.
    void Restart();
    void OpenSettings();
    // Asks the program to end; the runner reads quitRequested().
    void Quit();
    bool quitRequested() const { return quitRequested_; }

    void Update() override;
    void OnDestroy() override;

private:
    engine::PauseHold pause_;
    bool quitRequested_ = false;
};

// Builds the pause button on the gameplay panel and the pause panel on the
// arena's canvas (build it before the settings panel, which then lies above
// it). The title is in `ink` (the authored ui.ink).
PausePanel* BuildPausePanel(const Arena& arena, const PauseLayout& layout, const engine::Color& ink,
                            SettingsPanel* settings);
