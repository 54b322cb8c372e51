#pragma once
// Parsing of HTML-style colour texts.
//
// Form: static function of ColorExtensions; the component receiver is kept
// for the extension's shape and is not used.

#include <string_view>

#include "engine/render/Color.h"

namespace engine {
class Component;
}

class ColorExtensions {
public:
    ColorExtensions() = delete;

    // Parses "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (hex digits of either
    // case; alpha 1 when absent) or one of the basic colour names (red,
    // green, blue, white, black, yellow, cyan, magenta, gray/grey, clear,
    // orange, purple, lime, ...; lower case) into `color`. False, and `color`
    // unchanged, for any other text.
    static bool TryGetColor(const engine::Component& cp, std::string_view hex,
                            engine::Color& color);
    // The same without a receiver.
    static bool TryParseHtmlColor(std::string_view text, engine::Color& color);
};
