#include "utility/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace {

// sRGB transfer function undone; the 0.04045 knee as the guidelines give it.
float Linear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

float ColorContrast::RelativeLuminance(const engine::Color& color) {
    return 0.2126f * Linear(color.r) + 0.7152f * Linear(color.g) + 0.0722f * Linear(color.b);
}

float ColorContrast::Ratio(const engine::Color& a, const engine::Color& b) {
    const float la = RelativeLuminance(a);
    const float lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

engine::Color ColorContrast::ReadableInk(const engine::Color& background, const engine::Color& dark,
                                         const engine::Color& light) {
    return Ratio(light, background) > Ratio(dark, background) ? light : dark;
}
