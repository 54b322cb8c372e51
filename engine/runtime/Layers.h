#pragma once
// The table of 32 named layers ("Default" at 0) and layer masks.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

constexpr int kLayerCount = 32;
using LayerMask = std::uint32_t;
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

class Layers {
public:
    // Index of the layer with this name, or -1.
    static int NameToLayer(std::string_view name);
    // Name of a layer, empty when unnamed or out of range.
    static const std::string& LayerToName(int layer);
    // Names a layer (the game's layout names its own); index 0 stays "Default".
    static void SetName(int layer, std::string name);
    // Mask with the bits of the named layers; unknown names are ignored.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    // Back to only "Default" named.
    static void Reset();
};

}  // namespace engine
