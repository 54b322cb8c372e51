/*
 * Measures how colours contrast and differ by working in linear light, so each path begins by
 * undoing the sRGB encoding. Ratio and ReadableInk need only RelativeLuminance, while DeltaE runs
 * both colours through Lab, which takes the encoded result of Simulate and decodes it again. The
 * functions keep no state, so they can be called in any order.
 */
#include "utility/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace {

// sRGB transfer function undone; the 0.04045 knee as the guidelines give it.
float Linear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    // For example, an encoded 0.5 becomes (0.555 / 1.055)^2.4, about 0.214.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float Encoded(float c) {
    // The matrices can leave [0, 1]: pure red under protanopia gets a linear blue of -0.0039,
    // which becomes 0 here.
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

using Rows = float[3][3];

// The published matrices, row by row.
const Rows kProtanopia = {{0.152286f, 1.052583f, -0.204868f},
                          {0.114503f, 0.786281f, 0.099216f},
                          {-0.003882f, -0.048116f, 1.051998f}};
// Each row of the deficiency matrices sums to 1 within rounding, so greys come through the
// simulation unchanged.
const Rows kDeuteranopia = {{0.367322f, 0.860646f, -0.227968f},
                            {0.280085f, 0.672501f, 0.047413f},
                            {-0.011820f, 0.042940f, 0.968881f}};
const Rows kTritanopia = {{1.255528f, -0.076749f, -0.178779f},
                          {-0.078411f, 0.930809f, 0.147602f},
                          {0.004733f, 0.691367f, 0.303900f}};
// Linear sRGB to XYZ (D65).
const Rows kToXyz = {
    {0.4124f, 0.3576f, 0.1805f}, {0.2126f, 0.7152f, 0.0722f}, {0.0193f, 0.1192f, 0.9505f}};

engine::Vec3 Apply(const Rows& m, const engine::Vec3& v) {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

}  // namespace

engine::Color ColorContrast::Simulate(const engine::Color& color, ColorVision vision) {
    engine::Vec3 lin(Linear(color.r), Linear(color.g), Linear(color.b));
    switch (vision) {
        case ColorVision::Normal:
            break;
        case ColorVision::Protanopia:
            lin = Apply(kProtanopia, lin);
            break;
        case ColorVision::Deuteranopia:
            lin = Apply(kDeuteranopia, lin);
            break;
        case ColorVision::Tritanopia:
            lin = Apply(kTritanopia, lin);
            break;
    }
    // Encoding clips what falls outside the screen's gamut.
    return {Encoded(lin.x), Encoded(lin.y), Encoded(lin.z), color.a};
}

engine::Vec3 ColorContrast::Lab(const engine::Color& color, ColorVision vision) {
    // Even normal vision goes through Simulate, which clamps the channels, so an out-of-range
    // colour is compared as it would be displayed.
    const engine::Color seen = Simulate(color, vision);
    const engine::Vec3 xyz = Apply(kToXyz, {Linear(seen.r), Linear(seen.g), Linear(seen.b)});
    // Dividing by the white point brings white to about (1, 1, 1), which gives L* near 100 and a*,
    // b* near 0.
    const engine::Vec3 n = xyz / engine::Vec3(0.95047f, 1.0f, 1.08883f);
    auto f = [](float t) {
        // Near zero a straight line replaces the cube root, whose slope grows without bound there.
        // Black gives 16/116, so L* comes out as exactly 116 * 16/116 - 16 = 0.
        return t > 216.0f / 24389.0f ? std::cbrt(t) : (24389.0f / 27.0f * t + 16.0f) / 116.0f;
    };
    const engine::Vec3 fn(f(n.x), f(n.y), f(n.z));
    return {116.0f * fn.y - 16.0f, 500.0f * (fn.x - fn.y), 200.0f * (fn.y - fn.z)};
}

float ColorContrast::DeltaE(const engine::Color& a, const engine::Color& b, ColorVision vision) {
    return engine::Distance(Lab(a, vision), Lab(b, vision));
}

const char* ColorContrast::Name(ColorVision vision) {
    switch (vision) {
        case ColorVision::Normal:
            return "normal";
        case ColorVision::Protanopia:
            return "protanopia";
        case ColorVision::Deuteranopia:
            return "deuteranopia";
        case ColorVision::Tritanopia:
            return "tritanopia";
    }
    return "?";
}

float ColorContrast::RelativeLuminance(const engine::Color& color) {
    return 0.2126f * Linear(color.r) + 0.7152f * Linear(color.g) + 0.0722f * Linear(color.b);
}

float ColorContrast::Ratio(const engine::Color& a, const engine::Color& b) {
    const float la = RelativeLuminance(a);
    const float lb = RelativeLuminance(b);
    // The 0.05 also keeps the divisor above zero for black.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

engine::Color ColorContrast::ReadableInk(const engine::Color& background, const engine::Color& dark,
                                         const engine::Color& light) {
    // For a 0.5 grey (luminance 0.214) white reaches 1.05 / 0.264 = 3.98 and black 0.264 / 0.05 =
    // 5.28, so black is chosen.
    return Ratio(light, background) > Ratio(dark, background) ? light : dark;
}
