#pragma once
// Text resources by name from the assets folder: "GUIDebugSettings" is
// assets/GUIDebugSettings.json (or .txt).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
public:
    // The file of the resource, or nothing when no such file exists or the
    // name could leave the assets folder.
    static std::optional<std::filesystem::path> Find(std::string_view name);
    // The text of the resource, or nothing when no such file exists.
    static std::optional<std::string> LoadText(std::string_view name);
    // The same, refusing a file of more than `maxBytes` before reading it:
    // nothing, with `error` naming the file, when it is too large or cannot
    // be read; nothing with `error` empty when there is no such resource.
    static std::optional<std::string> LoadText(std::string_view name, std::size_t maxBytes,
                                               std::string& error);
};

}  // namespace engine
