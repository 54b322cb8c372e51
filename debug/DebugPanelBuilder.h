#pragma once
// Builds the in-game debug menu under an existing canvas and wires its
// controls to a DebugManager:
//   - a small "DEBUG" button in the bottom-right corner (and the toggle key)
//     opening and closing the menu;
//   - the menu (inactive until opened): level name, time-scale text and
//     slider (0 to maxTimeScale), "Reset Time Scale", the gizmo toggle,
//     "Reset Saved Data", the last-action text and "Close";
//   - optionally an FPSCounter in the bottom-left corner.
// The objects are added as the canvas's last children, so they draw over
// what the canvas already holds; give the debug UI a canvas of its own with
// a higher sortingOrder to keep it above everything else.
//
//   DebugPanelOptions options;
//   options.gizmoObjects = {aimLimits, borders, gateBox};
//   options.onDataReset = [&] { RestartFromFirstLevel(LevelManager::Instance()); };
//   options.levelChanged = &GameManager::OnLevelResetEvent;
//   options.levelName = [] { return fmt::format("Level {}", LevelManager::StoredLevel() + 1); };
//   DebugManager* debug = BuildDebugPanel(*debugCanvas, options);

#include "debug/DebugManager.h"
#include "debug/DebugPanelOptions.h"
#include "engine/runtime/GameObject.h"

// Returns the menu's DebugManager (on an object named "DebugMenu" under
// `canvasRoot`, which also carries the DebugMenuToggle).
DebugManager* BuildDebugPanel(engine::GameObject& canvasRoot, const DebugPanelOptions& options);
