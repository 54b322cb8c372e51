/*
 * Carries out what the debug menu's controls ask for and reports it in the menu's labels. Opening
 * takes the pause hold and attaches the slider listener; from then on slider events reach
 * OnTimeScaleValueChanged until closing detaches it. The menu actions share the last-action label,
 * and each writes its line at the end, after any call that could write another.
 */
#include "debug/DebugManager.h"

#include <cmath>

#include <fmt/format.h>

#include "debug/DebugFormat.h"
#include "engine/runtime/Check.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Time.h"

namespace {

// Shifts only ASCII a to z, whatever the locale: "On" becomes "ON" because 'n' - 'a' + 'A' is 'N'.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

bool DebugManager::isOpen() const {
    return debugPanel && debugPanel->activeSelf();
}

void DebugManager::UpdateLastActionText(const std::string& lastAction) {
    if (lastActionText) lastActionText->text = LastActionPrefix + lastAction;
}

void DebugManager::SetRequiredText(const engine::Ref<engine::Text>& label, const char* field,
                                   const std::string& text) {
    if (!PD_CHECK_DATA_IN(this, label, "DebugManager: {} is not assigned", field)) return;
    label->text = text;
}

void DebugManager::ChangeGizmoVisibility(bool visibility) {
    for (const auto& gizmo : gizmoObjects)
        if (gizmo) gizmo->SetActive(visibility);
}

void DebugManager::ChangeTimeScaleInteractivity(bool interactable) {
    if (!timeScaleSlider) return;
    timeScaleSlider->SetInteractable(interactable);
    // Detach every registration first: opening twice must not leave a second
    // listener behind that would keep driving the time scale once closed.
    while (timeScaleSlider->onValueChanged.RemoveListener(this,
                                                          &DebugManager::OnTimeScaleValueChanged)) {
    }
    if (interactable)
        timeScaleSlider->onValueChanged.AddListener(this, &DebugManager::OnTimeScaleValueChanged);
}

void DebugManager::OpenDebugMenu() {
    if (debugPanel)
        debugPanel->SetActive(true);
    else
        engine::Log::Error("DebugManager: debugPanel is not assigned", this);
    pause_.Hold();
    // The state may not have reached the objects yet: with gizmosVisibility still Off, an object
    // that was created active is hidden here.
    ChangeGizmoVisibility(gizmosVisibility == DebugState::On);
    ChangeTimeScaleInteractivity(true);
    UpdateLastActionText("Debug Panel Opened");
}

void DebugManager::CloseDebugMenu() {
    if (debugPanel)
        debugPanel->SetActive(false);
    else
        engine::Log::Error("DebugManager: debugPanel is not assigned", this);
    pause_.Release();
    ChangeTimeScaleInteractivity(false);
    UpdateLastActionText("Debug Panel Closed");
}

void DebugManager::ToggleGizmosVisibility() {
    gizmosVisibility = gizmosVisibility == DebugState::On ? DebugState::Off : DebugState::On;
    SetRequiredText(gizmosText, "gizmosText", GizmosPrefix + Upper(ToString(gizmosVisibility)));
    // Listeners run after the state has flipped but before the gizmo objects are switched.
    onGizmosVisibilityChange.Invoke(gizmosVisibility);
    ChangeGizmoVisibility(gizmosVisibility == DebugState::On);
    UpdateLastActionText("Toggle Gizmos Visibility to <b>" + ToString(gizmosVisibility) + "</b>");
}

void DebugManager::OnTimeScaleValueChanged(float value) {
    // Has to come before the clamp below, where NaN would fail the comparison and become 0 and
    // infinity would pass through.
    if (!std::isfinite(value)) {
        engine::Log::Error(
            fmt::format("DebugManager: time scale value {} refused; expected a finite number",
                        value),
            this);
        return;
    }
    const float v = value > 0.0f ? value : 0.0f;  // also turns -0 into 0
    engine::Time::SetTimeScale(v);
    // Only the text is rounded: a value of 0.25 sets the scale to 0.25 but reads "0.3".
    const std::string shown = DebugFormat::Fixed(v, 1);
    SetRequiredText(timeScaleText, "timeScaleText", "Current Time Scale : " + shown);
    UpdateLastActionText("Time Scale set to : " + shown);
}

void DebugManager::ResetTimeScale() {
    engine::Time::SetTimeScale(1.0f);
    // Moving the slider can run OnTimeScaleValueChanged, which writes its own "set to" line; the
    // reset line below comes later and replaces it. The direct SetTimeScale above also covers a
    // menu without a slider.
    if (timeScaleSlider) timeScaleSlider->SetValue(1.0f);
    SetRequiredText(timeScaleText, "timeScaleText", "Current Time Scale : 1.0");
    UpdateLastActionText("Time Scale reset to : 1.0");
}

void DebugManager::ResetSavedData() {
    // Erased first, since anything a listener stores during onDataReset would otherwise be deleted
    // again.
    engine::Settings::DeleteAll();
    onDataReset.Invoke();
    UpdateLastActionText("Reset saved data");
}

void DebugManager::OnDestroy() {
    // Ends the hold when the component is destroyed while the menu is still open.
    pause_.Release();
}

void DebugManager::SetCurrentLevelName(const std::string& levelName) {
    SetRequiredText(levelNameText, "levelNameText", levelName);
}
