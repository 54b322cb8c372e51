/*
 * Turns a resource name into a file under the assets folder by trying a few spellings, then reads
 * that file whole as text. The loaders share this lookup, so to them a refused name and an absent
 * file look the same.
 */
#include "engine/runtime/Resources.h"

#include "engine/runtime/JsonReader.h"
#include "engine/runtime/Paths.h"

namespace engine {

std::optional<std::filesystem::path> Resources::Find(std::string_view name) {
    // Resource names are plain names inside the assets folder; anything that
    // could climb out of it is refused.
    std::string n(name);
    if (n.empty() || n.find("..") != std::string::npos || n.front() == '/') return std::nullopt;
    // The bare name comes first: for "a" the order is a, a.json, a.txt, and the first regular file
    // wins.
    for (const char* ext : {"", ".json", ".txt"}) {
        auto path = Paths::AssetsDir() / (n + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    const auto path = Find(name);
    std::string text;
    if (!path || !ReadFile(*path, text)) return std::nullopt;
    return text;
}

std::optional<std::string> Resources::LoadText(std::string_view name, std::size_t maxBytes,
                                               std::string& error) {
    error.clear();
    const auto path = Find(name);
    if (!path) return std::nullopt;
    std::string text;
    if (!ReadBoundedFile(*path, path->string(), maxBytes, text, error)) return std::nullopt;
    return text;
}

}  // namespace engine
