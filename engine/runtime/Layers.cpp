/*
 * Keeps one table of layer names shared by the whole program and converts between names, indices
 * and bit masks. Lookups scan the table from index 0, so when two layers share a name the lower
 * index wins.
 */
#include "engine/runtime/Layers.h"

#include <array>

namespace engine {
namespace {
std::array<std::string, kLayerCount>& Names() {
    static std::array<std::string, kLayerCount> names = [] {
        std::array<std::string, kLayerCount> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}
const std::string kEmpty;
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (n[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return kEmpty;
    return Names()[static_cast<std::size_t>(layer)];
}

void Layers::SetName(int layer, std::string name) {
    if (layer <= 0 || layer >= kLayerCount) return;
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask = 0;
    for (auto name : names) {
        int l = NameToLayer(name);
        // Skipping -1 matters, since a negative shift is undefined. Layers 0 and 3 give 1 | 8 = 9.
        if (l >= 0) mask |= (1u << l);
    }
    return mask;
}

void Layers::Reset() {
    auto& n = Names();
    for (auto& s : n) s.clear();
    n[0] = "Default";
}

}  // namespace engine
