#include "engine/runtime/Resources.h"

#include "engine/runtime/Paths.h"

namespace engine {

std::optional<std::string> Resources::LoadText(std::string_view name) {
    // Resource names are plain names inside the assets folder; anything that
    // could climb out of it is refused.
    std::string n(name);
    if (n.empty() || n.find("..") != std::string::npos || n.front() == '/') return std::nullopt;
    for (const char* ext : {"", ".json", ".txt"}) {
        std::string text;
        auto path = Paths::AssetsDir() / (n + ext);
        if (std::filesystem::is_regular_file(path) && ReadFile(path, text)) return text;
    }
    return std::nullopt;
}

}  // namespace engine
