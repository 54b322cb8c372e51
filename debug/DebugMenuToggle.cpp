#include "debug/DebugMenuToggle.h"

#include "core/Listener.h"
#include "engine/platform/Input.h"
#include "flow/GameManager.h"

void DebugMenuToggle::Toggle() {
    if (!manager) return;
    if (manager->isOpen()) {
        manager->CloseDebugMenu();
    } else {
        RefreshLevelName();
        manager->OpenDebugMenu();
    }
}

void DebugMenuToggle::RefreshLevelName() {
    if (manager && levelName) manager->SetCurrentLevelName(levelName());
}

void DebugMenuToggle::OnEnable() {
    GameManager::OnLevelResetEvent.AddListener(
        Listener<>::Of(this, &DebugMenuToggle::RefreshLevelName));
}

void DebugMenuToggle::OnDisable() {
    GameManager::OnLevelResetEvent.RemoveListener(
        Listener<>::Of(this, &DebugMenuToggle::RefreshLevelName));
}

void DebugMenuToggle::Update() {
    if (engine::Input::keyWentDown(key)) Toggle();
}
