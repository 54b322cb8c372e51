// The two sides must stay told apart by players with a colour-vision
// deficiency: the authored side colours are run through a simulation of
// protanopia, deuteranopia and tritanopia (Machado, Oliveira and Fernandes
// 2009, full severity, on linear RGB) and compared in CIELAB, against each
// other and against the neutral stickmen and the floor they walk on.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "app/arena/ArenaConfig.h"

namespace {

using glm::mat3;
using glm::vec3;

float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float ToEncoded(float c) {
    c = glm::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Rows as published; glm is column-major, hence the transpose.
mat3 Rows(vec3 a, vec3 b, vec3 c) {
    return glm::transpose(mat3(a, b, c));
}

struct Vision {
    const char* name;
    mat3 m;
};

const Vision kVisions[] = {
    {"normal", mat3(1.0f)},
    {"protanopia", Rows({0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f},
                        {-0.003882f, -0.048116f, 1.051998f})},
    {"deuteranopia", Rows({0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f},
                          {-0.011820f, 0.042940f, 0.968881f})},
    {"tritanopia", Rows({1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f},
                        {0.004733f, 0.691367f, 0.303900f})},
};

// sRGB colour as seen with `v`, in CIELAB (D65).
vec3 Lab(const engine::Color& c, const Vision& v) {
    vec3 lin = v.m * vec3(ToLinear(c.r), ToLinear(c.g), ToLinear(c.b));
    // Re-encode and decode so that out-of-gamut results are clipped as a screen would.
    lin = vec3(ToLinear(ToEncoded(lin.r)), ToLinear(ToEncoded(lin.g)), ToLinear(ToEncoded(lin.b)));
    const vec3 xyz = Rows({0.4124f, 0.3576f, 0.1805f}, {0.2126f, 0.7152f, 0.0722f},
                          {0.0193f, 0.1192f, 0.9505f}) *
                     lin;
    const vec3 n = xyz / vec3(0.95047f, 1.0f, 1.08883f);
    auto f = [](float t) {
        return t > 216.0f / 24389.0f ? std::cbrt(t) : (24389.0f / 27.0f * t + 16.0f) / 116.0f;
    };
    const vec3 fn(f(n.x), f(n.y), f(n.z));
    return vec3(116.0f * fn.y - 16.0f, 500.0f * (fn.x - fn.y), 200.0f * (fn.y - fn.z));
}

float DeltaE(const engine::Color& a, const engine::Color& b, const Vision& v) {
    return glm::length(Lab(a, v) - Lab(b, v));
}

TEST(SideColourContrastTest, SidesStayApartUnderEveryColourVisionDeficiency) {
    ArenaConfig config;
    std::string error;
    ASSERT_TRUE(
        LoadArenaConfig(std::string(PAINTDUEL_SOURCE_DIR) + "/assets/arena.json", config, error))
        << error;
    // CIELAB distances: about 2 is just noticeable, 20 and more reads as
    // another colour at a glance on a small figure.
    constexpr float kSides = 30.0f;
    constexpr float kBackground = 20.0f;
    for (const Vision& v : kVisions) {
        SCOPED_TRACE(v.name);
        EXPECT_GE(DeltaE(config.player.color, config.ai.color, v), kSides);
        for (const engine::Color* side : {&config.player.color, &config.ai.color}) {
            EXPECT_GE(DeltaE(*side, config.neutralColor, v), kBackground);
            EXPECT_GE(DeltaE(*side, config.groundColor, v), kBackground);
        }
    }
}

// The simulation itself: grey is seen as grey by everyone, and the
// confusion pair of each deficiency (pure red against pure green for the
// red-green ones) comes out far closer than with normal vision.
TEST(SideColourContrastTest, SimulationKeepsGreyAndMergesTheConfusionColours) {
    const engine::Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    const engine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    const engine::Color green{0.0f, 0.6f, 0.0f, 1.0f};
    const float normal = DeltaE(red, green, kVisions[0]);
    for (const Vision& v : kVisions) {
        SCOPED_TRACE(v.name);
        const vec3 g = Lab(grey, v);
        EXPECT_NEAR(g.y, 0.0f, 1.5f);
        EXPECT_NEAR(g.z, 0.0f, 1.5f);
    }
    EXPECT_LT(DeltaE(red, green, kVisions[1]), normal * 0.5f);
    EXPECT_LT(DeltaE(red, green, kVisions[2]), normal * 0.5f);
}

}  // namespace
