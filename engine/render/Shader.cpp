/*
 * Numbers property names in order of first use, with one process-wide table holding both
 * directions of the mapping; the named accessors register on their first call and cache the id.
 */
#include "engine/render/Shader.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// Kept in step: names[i] is the string that ids maps to i.
struct Registry {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

// Built on first call, so static initialisers elsewhere can already look up ids.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
    Registry& r = registry();
    std::string key(name);
    auto it = r.ids.find(key);
    if (it != r.ids.end()) return it->second;
    // Size before the push is the new index: 0 for the first name, 1 for the second.
    const int id = static_cast<int>(r.names.size());
    r.names.push_back(key);
    r.ids.emplace(std::move(key), id);
    return id;
}

const std::string& Shader::IDToProperty(int id) {
    static const std::string empty;
    const Registry& r = registry();
    if (id < 0 || id >= static_cast<int>(r.names.size())) return empty;
    return r.names[static_cast<std::size_t>(id)];
}

int Shader::ColorId() {
    static const int id = PropertyToID("_Color");
    return id;
}
int Shader::BaseColorId() {
    static const int id = PropertyToID("_BaseColor");
    return id;
}
int Shader::EmissionColorId() {
    static const int id = PropertyToID("_EmissionColor");
    return id;
}
int Shader::MainTexStId() {
    static const int id = PropertyToID("_MainTex_ST");
    return id;
}

}  // namespace engine
