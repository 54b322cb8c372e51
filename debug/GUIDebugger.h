#pragma once
// An on-screen list of watched values drawn with the debug GUI. Code
// anywhere adds a row with a label and a function that yields the current
// value; while the panel is open, every row shows its label and the value's
// text, fetched anew on every GUI pass. A black square button in the top
// right corner opens and closes the panel. Rows only display values.
//
//   int index = -1;
//   GUIDebugger::Instance().AddInt("Stickmen", [&] { return count; }, index);
//   ...
//   GUIDebugger::Instance().Remove(index);
//
// Indices start at 0, rise by one per added row and are never reused.
// Rows are drawn in ascending index order. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/SoloSingleton.h"
#include "debug/BoolGUI.h"
#include "debug/FloatGUI.h"
#include "debug/GUIDebugSettings.h"
#include "debug/GUILayoutOption.h"
#include "debug/GenericGUI.h"
#include "debug/IGUI.h"
#include "debug/IntGUI.h"
#include "debug/StringGUI.h"
#include "debug/Vector2GUI.h"
#include "debug/Vector3GUI.h"
#include "engine/runtime/Log.h"

class GUIDebugger : public SoloSingleton<GUIDebugger> {
public:
    // Side of the square toggle button, in pixels.
    static constexpr float Size = 63.0f;

    // Each add creates a row and writes its index to `index`. Returns false
    // (logged, `index` set to -1, nothing added) when the settings could not
    // be loaded or `getValueAction` is empty.
    bool AddString(std::string label, std::function<std::string()> getValueAction, int& index) {
        return AddRow<StringGUI>(std::move(label), std::move(getValueAction), index);
    }
    bool AddBool(std::string label, std::function<bool()> getValueAction, int& index) {
        return AddRow<BoolGUI>(std::move(label), std::move(getValueAction), index);
    }
    bool AddInt(std::string label, std::function<int()> getValueAction, int& index) {
        return AddRow<IntGUI>(std::move(label), std::move(getValueAction), index);
    }
    bool AddFloat(std::string label, std::function<float()> getValueAction, int& index) {
        return AddRow<FloatGUI>(std::move(label), std::move(getValueAction), index);
    }
    bool AddVector2(std::string label, std::function<engine::Vec2()> getValueAction, int& index) {
        return AddRow<Vector2GUI>(std::move(label), std::move(getValueAction), index);
    }
    bool AddVector3(std::string label, std::function<engine::Vec3()> getValueAction, int& index) {
        return AddRow<Vector3GUI>(std::move(label), std::move(getValueAction), index);
    }
    // A row showing the value's own text form (see DebugValueText).
    template <DebugTextForm T>
    bool AddCustom(std::string label, std::function<T()> getValueAction, int& index) {
        return AddRow<GenericGUI<T>>(std::move(label), std::move(getValueAction), index);
    }
    // Removes the row with this index; an unknown index does nothing.
    void Remove(int index);
    // Removes every row and closes the panel; the next index stays.
    void Clear();

    bool isOpened() const { return isOpened_; }
    // The index the next added row receives.
    int lastIndex() const { return lastIndex_; }
    int rowCount() const { return static_cast<int>(debugValues_.size()); }
    // The loaded settings; empty when the resource was missing or broken.
    const std::optional<GUIDebugSettings>& guiDebugSettings() const { return guiDebugSettings_; }
    // [fixed height, fixed width] shared by every row; empty without settings.
    const std::vector<GUILayoutOption>& guiLayoutOptions() const { return guiLayoutOptions_; }

    // Loads the settings resource and builds the layout options.
    void Awake() override;
    // The toggle button and the rows are drawn while the component is enabled.
    void OnEnable() override;
    void OnDisable() override;

private:
    // One pass of the debug GUI.
    void OnGUI();

    template <class Row, class Fn>
    bool AddRow(std::string label, Fn getValueAction, int& index) {
        index = -1;
        if (!guiDebugSettings_) {
            engine::Log::Error("GUIDebugger: no settings loaded; row \"" + label + "\" not added",
                               this);
            return false;
        }
        if (!getValueAction) {
            engine::Log::Error(
                "GUIDebugger: row \"" + label + "\" has no value function; not added", this);
            return false;
        }
        auto row = std::make_shared<Row>(std::move(label), std::move(getValueAction),
                                         guiLayoutOptions_, guiDebugSettings_->guiStyle);
        index = lastIndex_++;
        debugValues_.emplace(index, std::move(row));
        return true;
    }

    std::optional<GUIDebugSettings> guiDebugSettings_;
    std::vector<GUILayoutOption> guiLayoutOptions_;
    bool isOpened_ = false;
    int lastIndex_ = 0;
    // Shared so that a pass can keep the rows it draws alive while a value
    // function removes rows.
    std::map<int, std::shared_ptr<IGUI>> debugValues_;
    int drawCallback_ = 0;
};
