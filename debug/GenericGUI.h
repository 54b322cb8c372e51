#pragma once
// A GUI debugger row watching a value of type T: two cells side by side, the
// label and the value's current text, fetched anew on every draw. Subclasses
// change the text by overriding GetValue.

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "debug/DebugFormat.h"
#include "debug/GUILayoutOption.h"
#include "debug/GUIStyleSettings.h"
#include "debug/IGUI.h"
#include "engine/ui/DebugGui.h"

// Types with a text form: text, bool, numbers, and anything fmt can format.
template <class T>
concept DebugTextForm = std::is_arithmetic_v<T> || std::is_convertible_v<const T&, std::string> ||
    fmt::is_formattable<T>::value;

// The text form of a watched value: text as is, "True"/"False", decimal
// integers, floats with up to 7 significant digits, anything else through
// its fmt formatter.
template <DebugTextForm T>
std::string DebugValueText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_convertible_v<const T&, std::string>) {
        return std::string(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return DebugFormat::General(static_cast<float>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else {
        return fmt::format("{}", value);
    }
}

template <class T>
class GenericGUI : public IGUI {
public:
    using GetUpdatedValue = std::function<T()>;

    GenericGUI(std::string label, GetUpdatedValue getValueEvent,
               std::vector<GUILayoutOption> guiLayoutOptions, GUIStyleSettings skinSettings)
        : label(std::move(label)),
          guiLayoutOptions(std::move(guiLayoutOptions)),
          skinSettings(skinSettings),
          GETValueEvent(std::move(getValueEvent)) {}

    // Inside a debug GUI pass only: one horizontal group with the label cell
    // and the value cell, both styled by skinSettings and sized by
    // guiLayoutOptions. Calls the value function once.
    void Draw() final {
        engine::DebugGui::BeginHorizontal();
        engine::DebugLabelStyle style;
        style.fontSize = skinSettings.fontSize;
        style.margin = skinSettings.margin;
        style.border = skinSettings.border;
        style.overflow = skinSettings.overflow;
        style.padding = skinSettings.padding;
        float width = 0.0f, height = 0.0f;
        GUILayoutOption::Resolve(guiLayoutOptions, width, height);
        engine::DebugGui::Label(label, style, width, height);
        engine::DebugGui::Label(GetValue(), style, width, height);
        engine::DebugGui::EndHorizontal();
    }

    const std::string label;
    const std::vector<GUILayoutOption> guiLayoutOptions;
    const GUIStyleSettings skinSettings;

protected:
    // The value's text; calls GETValueEvent once. A T without a text form
    // (a vector) needs a subclass that overrides this; the base shows "".
    virtual std::string GetValue() {
        if constexpr (DebugTextForm<T>)
            return DebugValueText(GETValueEvent());
        else
            return {};
    }

    const GetUpdatedValue GETValueEvent;
};
