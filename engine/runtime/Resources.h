#pragma once
// Text resources by name from the assets folder: "GUIDebugSettings" is
// assets/GUIDebugSettings.json (or .txt).

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
public:
    // The text of the resource, or nothing when no such file exists.
    static std::optional<std::string> LoadText(std::string_view name);
};

}  // namespace engine
