/*
 * Awake loads the settings that rows need before they can be added, and a draw callback, held
 * while the component is enabled, runs OnGUI to handle the button and draw the rows.
 */
#include "debug/GUIDebugger.h"

#include "engine/platform/Input.h"
#include "engine/ui/DebugGui.h"

void GUIDebugger::Awake() {
    std::string error;
    guiDebugSettings_ = GUIDebugSettings::Load(error);
    // Without settings the component still runs, but AddRow refuses every row.
    if (!guiDebugSettings_) {
        engine::Log::Error(error, this);
        return;
    }
    guiLayoutOptions_ = {GUILayoutOption::Height(guiDebugSettings_->guiItemHeight),
                         GUILayoutOption::Width(guiDebugSettings_->guiItemWidth)};
}

void GUIDebugger::OnEnable() {
    // 0 stands for no callback, so enabling twice does not register OnGUI twice.
    if (drawCallback_ == 0) drawCallback_ = engine::DebugGui::AddDrawCallback([this] { OnGUI(); });
}

void GUIDebugger::OnDisable() {
    engine::DebugGui::RemoveDrawCallback(drawCallback_);
    drawCallback_ = 0;
}

void GUIDebugger::Remove(int index) {
    debugValues_.erase(index);
}

void GUIDebugger::Clear() {
    // lastIndex_ is kept, so an index from before cannot remove a newer row.
    debugValues_.clear();
    isOpened_ = false;
}

void GUIDebugger::OnGUI() {
    const float screenWidth = static_cast<float>(engine::Input::screenSize().x);
    // On a screen 1080 pixels wide the button starts at x = 1017.
    if (engine::DebugGui::TexturedButton("GUIDebuggerToggle", engine::DebugGui::BlackTexture(),
                                         {screenWidth - Size, 0.0f, Size, Size}))
        isOpened_ = !isOpened_;
    if (!isOpened_) return;
    // A value function may add or remove rows; draw the rows of the pass's
    // start and keep them alive until drawn.
    std::vector<std::shared_ptr<IGUI>> rows;
    rows.reserve(debugValues_.size());
    for (const auto& [index, row] : debugValues_) rows.push_back(row);
    for (const auto& row : rows) row->Draw();
}
