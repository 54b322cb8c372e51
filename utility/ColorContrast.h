#pragma once
// How well one colour reads on another, by the contrast ratio of the Web
// Content Accessibility Guidelines (2.x): relative luminances of the two
// sRGB colours, (lighter + 0.05) / (darker + 0.05), from 1 (the same) to 21
// (black on white). Text wants 4.5 or more.
//
// Also how far apart two colours look with normal vision and with each
// full colour-vision deficiency: the deficiency simulated on linear RGB
// (Machado, Oliveira and Fernandes 2009, severity 1), the result clipped as
// a screen would show it and compared in CIELAB (D65).
//
// Form: static functions of ColorContrast; alpha is ignored throughout.

#include "engine/render/Color.h"
#include "engine/runtime/Math.h"

enum class ColorVision { Normal, Protanopia, Deuteranopia, Tritanopia };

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

    // `color` as seen with `vision` (sRGB, channels 0..1).
    static engine::Color Simulate(const engine::Color& color, ColorVision vision);
    // CIELAB (L*, a*, b*) of an sRGB colour as seen with `vision`.
    static engine::Vec3 Lab(const engine::Color& color, ColorVision vision);
    // The CIE76 distance of the two as seen with `vision`: about 2 is just
    // noticeable, 30 and more reads as another colour at a glance.
    static float DeltaE(const engine::Color& a, const engine::Color& b, ColorVision vision);
    static const char* Name(ColorVision vision);
};
