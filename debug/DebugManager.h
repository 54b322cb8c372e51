#pragma once
// The component behind the on-screen debug panel: opens and closes it, sets
// the global time scale from its slider, shows or hides the debug-only
// objects (gizmos), erases the stored settings and shows the current level's
// name. Every action writes a line into the last-action text. Its
// operations are bound to the panel's controls; no game code calls them.
//
// While the menu is open the game is paused (a pause hold, so a tester
// loses nothing behind it); closing it lets time run again at the speed
// chosen, unless something else (the pause panel) still holds it paused.
// The slider sets that speed only while the menu is open; it stays as set
// after the menu closes. The gizmo objects are switched only when the menu
// opens or the state is toggled, never when it closes.

#include <string>
#include <vector>

#include "debug/DebugState.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

class DebugManager : public engine::Component {
public:
    static constexpr const char* LastActionPrefix = "Last Action\n";
    static constexpr const char* GizmosPrefix = "Gizmos\n";

    // Authored. Required: debugPanel, gizmosText, timeScaleText,
    // levelNameText (a missing one is logged as an error and its step
    // skipped). Optional: lastActionText, timeScaleSlider.
    engine::Ref<engine::GameObject> debugPanel;  // active while the menu is open
    engine::Ref<engine::Text> lastActionText;
    engine::Ref<engine::Text> gizmosText;
    DebugState gizmosVisibility = DebugState::Off;
    // Raised with the new state after every toggle.
    engine::UiEvent<DebugState> onGizmosVisibilityChange;
    std::vector<engine::Ref<engine::GameObject>> gizmoObjects;
    // Raised after the stored settings were erased; what follows (rebuilding
    // the level list, restarting) is up to its listeners.
    engine::UiEvent<> onDataReset;
    engine::Ref<engine::Text> timeScaleText;
    engine::Ref<engine::Slider> timeScaleSlider;
    engine::Ref<engine::Text> levelNameText;

    // True while debugPanel is active.
    bool isOpen() const;

    // Shows the panel, pauses the game, applies the gizmo state to the gizmo
    // objects and lets the slider set the game's speed.
    void OpenDebugMenu();
    // Hides the panel, releases its pause and detaches the slider; gizmos and
    // the speed stay.
    void CloseDebugMenu();
    // Flips the gizmo state, shows it ("Gizmos\nON" / "Gizmos\nOFF"), raises
    // onGizmosVisibilityChange and applies it to the gizmo objects.
    void ToggleGizmosVisibility();
    // Activates (true) or deactivates every gizmo object that still exists.
    void ChangeGizmoVisibility(bool visibility);
    // Erases every stored setting, then raises onDataReset.
    void ResetSavedData();
    // The slider's listener: sets the global time scale (the game's speed,
    // in force once no pause holds it) to `value` (negative values as 0) and
    // shows it with one decimal. A NaN or infinite value is
    // refused with a logged error.
    void OnTimeScaleValueChanged(float value);
    // Sets the slider's interactable flag and attaches (true) or detaches
    // (false) OnTimeScaleValueChanged; never attaches it twice. Nothing
    // without a slider.
    void ChangeTimeScaleInteractivity(bool interactable);
    // Time scale and slider back to 1.
    void ResetTimeScale();
    void SetCurrentLevelName(const std::string& levelName);

    void OnDestroy() override;

private:
    void UpdateLastActionText(const std::string& lastAction);
    // Writes `text` into a required label, or logs that `field` is missing.
    void SetRequiredText(const engine::Ref<engine::Text>& label, const char* field,
                         const std::string& text);

    engine::PauseHold pause_;
};
