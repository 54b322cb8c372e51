/*
 * Everything goes through Toggle and RefreshLevelName, which do nothing while manager is null.
 */
#include "debug/DebugMenuToggle.h"

#include "core/Listener.h"
#include "engine/platform/Input.h"

void DebugMenuToggle::Toggle() {
    if (!manager) return;
    if (manager->isOpen()) {
        manager->CloseDebugMenu();
    } else {
        // Done first, so the menu opens with the current name.
        RefreshLevelName();
        manager->OpenDebugMenu();
    }
}

void DebugMenuToggle::RefreshLevelName() {
    if (manager && levelName) manager->SetCurrentLevelName(levelName());
}

void DebugMenuToggle::OnEnable() {
    if (levelChanged)
        levelChanged->AddListener(Listener<>::Of(this, &DebugMenuToggle::RefreshLevelName));
}

void DebugMenuToggle::OnDisable() {
    // Has to match the listener built in OnEnable, so object and method must stay the same in
    // both.
    if (levelChanged)
        levelChanged->RemoveListener(Listener<>::Of(this, &DebugMenuToggle::RefreshLevelName));
}

void DebugMenuToggle::Update() {
    if (engine::Input::keyWentDown(key)) Toggle();
}
