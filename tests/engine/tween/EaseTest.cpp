/*
 * Checks the easing functions in two ways: by fixed points computed by hand, and by rules that
 * hold across whole families, such as exact ends, mirrored pairs and symmetry about the middle.
 * The rules catch a slip at times the points do not cover, while the points catch a wrong shape
 * that still obeys the rules. The conversion between kinds and names is checked in both
 * directions.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

// Listed by hand, so a new kind has to be added here or the end-point and name tests pass it by.
constexpr Ease kAll[] = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,  Ease::InQuad,
    Ease::OutQuad,     Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,   Ease::InOutCubic,
    Ease::InQuart,     Ease::OutQuart,  Ease::InOutQuart, Ease::InQuint,    Ease::OutQuint,
    Ease::InOutQuint,  Ease::InExpo,    Ease::OutExpo,    Ease::InOutExpo,  Ease::InCirc,
    Ease::OutCirc,     Ease::InOutCirc, Ease::InElastic,  Ease::OutElastic, Ease::InOutElastic,
    Ease::InBack,      Ease::OutBack,   Ease::InOutBack,  Ease::InBounce,   Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(EaseTest, EveryKindStartsAtExactlyZeroAndEndsAtExactlyOne) {
    for (Ease e : kAll) {
        SCOPED_TRACE(std::string(ToString(e)));
        // Compared without tolerance, as a tween must land exactly on its target. The bare formula
        // is not enough for every kind: the textbook InExpo, 2^(10t - 10), gives about 0.001 at 0.
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
        // Outside [0, 1] the ends hold.
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(e, 2.0f), 1.0f);
    }
}

// One sample: the kind, the input time and the eased value expected there.
struct KnownPoint {
    Ease ease;
    float t;
    float expected;
};

// Values worked out by hand from the textbook definitions.
TEST(EaseTest, KnownPoints) {
    // In the first half an in-out kind is its in kind at double time and half height: InOutQuad at
    // 0.25 is 0.5^2 / 2 = 0.125. OutBounce at 0.5 lies on the second arc, 7.5625 * (0.5 -
    // 1.5/2.75)^2 + 0.75 = 0.765625; InBounce is 1 minus that, and InOutBounce at 0.25 is half of
    // InBounce.
    const KnownPoint points[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.25f, (1.0f - std::sqrt(0.5f)) / 2.0f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InOutCirc, 0.25f, (1.0f - std::sqrt(0.75f)) / 2.0f},
        // Amplitude 1, period 0.3: at t = 0.5 the sine sits at 5/6 of a turn
        // past its shift, sin = 0.5, under an envelope of 2^-5.
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        // Overshoot 1.70158: 2.70158 t^3 - 1.70158 t^2.
        {Ease::InBack, 0.5f, 2.70158f * 0.125f - 1.70158f * 0.25f},
        {Ease::OutBack, 0.5f, 1.0f - (2.70158f * 0.125f - 1.70158f * 0.25f)},
        {Ease::OutBack, 0.8f, 1.0f + 2.70158f * -0.008f + 1.70158f * 0.04f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.2f, 7.5625f * 0.04f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(std::string(ToString(p.ease)) + " at " + std::to_string(p.t));
        EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 1e-5f);
    }
}

TEST(EaseTest, InOutKindsArePointSymmetricAboutTheMiddle) {
    // The elastic and back kinds leave the range 0 to 1 on the way, but the symmetry holds for
    // them as well.
    const Ease inOut[] = {Ease::InOutSine,  Ease::InOutQuad,  Ease::InOutCubic, Ease::InOutQuart,
                          Ease::InOutQuint, Ease::InOutExpo,  Ease::InOutCirc,  Ease::InOutElastic,
                          Ease::InOutBack,  Ease::InOutBounce};
    for (Ease e : inOut) {
        SCOPED_TRACE(std::string(ToString(e)));
        EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-5f);
        // Times below the middle are enough, because each check also evaluates the partner at 1 -
        // t.
        for (float t : {0.1f, 0.2f, 0.35f, 0.45f})
            EXPECT_NEAR(Evaluate(e, 1.0f - t), 1.0f - Evaluate(e, t), 1e-5f) << "t = " << t;
    }
}

TEST(EaseTest, OutKindsMirrorTheirInKinds) {
    const std::pair<Ease, Ease> pairs[] = {
        {Ease::InSine, Ease::OutSine},     {Ease::InQuad, Ease::OutQuad},
        {Ease::InCubic, Ease::OutCubic},   {Ease::InQuart, Ease::OutQuart},
        {Ease::InQuint, Ease::OutQuint},   {Ease::InExpo, Ease::OutExpo},
        {Ease::InCirc, Ease::OutCirc},     {Ease::InBack, Ease::OutBack},
        {Ease::InBounce, Ease::OutBounce}, {Ease::InElastic, Ease::OutElastic},
    };
    for (const auto& [in, out] : pairs) {
        SCOPED_TRACE(std::string(ToString(in)));
        // For the quadratic pair at t = 0.8 the in kind gives 0.2^2 = 0.04, so the out kind must
        // give 0.96.
        for (float t : {0.1f, 0.33f, 0.5f, 0.8f})
            EXPECT_NEAR(Evaluate(out, t), 1.0f - Evaluate(in, 1.0f - t), 1e-5f) << "t = " << t;
    }
}

TEST(EaseTest, NamesRoundTripAndUnknownNamesAreRefused) {
    for (Ease e : kAll) {
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(ParseEase(ToString(e), parsed)) << ToString(e);
        EXPECT_EQ(parsed, e);
    }
    // A refused name must leave the output as it was, so it starts from a value that can be
    // recognised afterwards.
    Ease untouched = Ease::OutBack;
    // The match is exact: a missing In or Out, other letter case, an empty name and a trailing
    // space are all refused.
    for (const char* bad : {"Cubic", "inoutsine", "", "InOutSine "}) {
        EXPECT_FALSE(ParseEase(bad, untouched)) << bad;
        EXPECT_EQ(untouched, Ease::OutBack);
    }
    // The round trip would accept any consistent spelling; this pins one name literally.
    EXPECT_EQ(ToString(Ease::InOutSine), "InOutSine");
}

}  // namespace
}  // namespace engine
