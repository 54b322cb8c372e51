#pragma once
// Opens and closes the debug menu from a key (the backtick by default) and
// from the panel's corner button, and keeps the menu's level name current:
// it is read from `levelName` whenever the menu opens and each time
// `levelChanged` is sent.

#include <functional>
#include <string>

#include "core/Message.h"
#include "debug/DebugManager.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

class DebugMenuToggle : public engine::Component {
public:
    engine::Ref<DebugManager> manager;
    // Keycode that toggles the menu (see engine::Input::PushKeyDown).
    int key = '`';
    // The current level's name; empty function: the name is left alone.
    std::function<std::string()> levelName;
    // Sent after every level reset; subscribed while enabled. Set before
    // the component is enabled; null: the name is read only on opening.
    Message<>* levelChanged = nullptr;

    // Closes the menu when it is open, else opens it.
    void Toggle();
    // Shows levelName() in the menu.
    void RefreshLevelName();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};
