#pragma once
// Settings of the GUI debugger, read from the resource "GUIDebugSettings"
// (assets/GUIDebugSettings.json):
//
//   {
//     "guiItemHeight": 72,
//     "guiItemWidth": 144,
//     "guiStyle": {
//       "fontSize": 24,
//       "border":   { "left": 0, "right": 0, "top": 0, "bottom": 0 },
//       "padding":  { "left": 6, "right": 6, "top": 4, "bottom": 4 },
//       "margin":   { ... }, "overflow": { ... }
//     }
//   }
//
// A missing field keeps its default. A wrong one (bad JSON, wrong type,
// unknown field, a size not above 0, a font size below MinFontSize) is an
// error naming the file and the field path, e.g.
//   assets/GUIDebugSettings.json: guiStyle.padding.left: expected an integer
// and nothing is loaded.

#include <optional>
#include <string>
#include <string_view>

#include "debug/GUIStyleSettings.h"

class FieldTableBase;

struct GUIDebugSettings {
    static constexpr const char* ResourceName = "GUIDebugSettings";
    static constexpr int MinFontSize = 8;
    static constexpr std::size_t MaxFileBytes = 16 * 1024;
    static constexpr int MaxDepth = 4;

    float guiItemHeight = 72.0f;  // pixels
    float guiItemWidth = 144.0f;  // pixels
    GUIStyleSettings guiStyle;

    // The field table of the file (tests walk it against docs/assets.md).
    static const FieldTableBase& Fields();

    // Parses `text`; `fileName` names it in errors. False with `error` set
    // (and `out` untouched) on failure.
    static bool Parse(std::string_view text, const std::string& fileName, GUIDebugSettings& out,
                      std::string& error);
    // Loads and parses the resource; nothing (with `error` set) when it is
    // missing or broken.
    static std::optional<GUIDebugSettings> Load(std::string& error);
};
