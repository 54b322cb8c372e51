#pragma once
// How well one colour reads on another, by the contrast ratio of the Web
// Content Accessibility Guidelines (2.x): relative luminances of the two
// sRGB colours, (lighter + 0.05) / (darker + 0.05), from 1 (the same) to 21
// (black on white). Text wants 4.5 or more.
//
// Form: static functions of ColorContrast; alpha is ignored throughout.

#include "engine/render/Color.h"

class ColorContrast {
public:
    ColorContrast() = delete;

    // Luminance of an sRGB colour (channels 0..1, clamped), 0 for black to 1
    // for white.
    static float RelativeLuminance(const engine::Color& color);
    // The contrast ratio of `a` and `b`, 1 to 21; the order does not matter.
    static float Ratio(const engine::Color& a, const engine::Color& b);
    // Whichever of `dark` and `light` contrasts more with `background`
    // (`dark` when both contrast the same).
    static engine::Color ReadableInk(const engine::Color& background, const engine::Color& dark,
                                     const engine::Color& light);
};
