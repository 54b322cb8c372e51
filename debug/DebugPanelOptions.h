#pragma once
// What the arena hands to BuildDebugPanel.

#include <functional>
#include <string>
#include <vector>

#include "core/Message.h"
#include "debug/DebugLayout.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"

struct DebugPanelOptions {
    // Where the menu's boxes, lines and buttons stand and their colours.
    DebugLayout layout;
    // Debug-only objects the gizmo toggle shows and hides. They keep their
    // state until the menu first opens (create them inactive).
    std::vector<engine::Ref<engine::GameObject>> gizmoObjects;
    // Listener of DebugManager::onDataReset, run after the stored settings
    // were erased (e.g. RestartFromFirstLevel); none when empty.
    std::function<void()> onDataReset;
    // The current level's name, read when the menu opens and each time
    // `levelChanged` is sent; the name label stays empty when not given.
    std::function<std::string()> levelName;
    // The channel sent after every level reset (the game passes
    // GameManager::OnLevelResetEvent); none when null.
    Message<>* levelChanged = nullptr;
    // Keycode that opens and closes the menu.
    int toggleKey = '`';
    // Range of the time-scale slider.
    float maxTimeScale = 3.0f;
    // Adds the FPS counter in the bottom-left corner.
    bool fpsCounter = true;
};
