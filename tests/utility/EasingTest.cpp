/*
 * Checks the easing curves against a table of quarter points, both by kind through Interpolate and
 * by calling each function directly. Further tests probe the places where a curve changes its
 * rule, such as the bounce thresholds and the exact ends of the exponential curves. Progress given
 * straight to a curve is not clamped, whereas the overload that steps a progress variable by
 * elapsed time keeps it between 0 and 1 and writes it back. The last test takes the kinds to their
 * names and back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "utility/EaseType.h"
#include "utility/Easing.h"

namespace {

// The equality the ease table is held to: relative 1e-6, or a few of the
// smallest floats near zero.
bool Near(float a, float b) {
    // The comparison below is strict, so two exact zeros would fail with a purely relative
    // tolerance of 0; the tiny floor keeps it positive. Near 1 the tolerance is 1e-6, roughly
    // eight float steps.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                     8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(a - b) < tolerance;
}

// Ties a kind to the function it must select. The function pointer and the kind in a row have to
// belong together, because the test demands identical results from both.
struct EaseCase {
    EaseType type;
    float (*function)(float);
    // The ends are not always exactly 0 and 1: BackEaseOut starts at about -1.2e-7 through
    // rounding. The relative tolerance there is only about 1.2e-13, so even a clean 0 would fail,
    // and reordering the arithmetic of a curve can break a row.
    float expected[5];  // at 0, 0.25, 0.5, 0.75, 1
};

// Expected values were worked out separately, step by step in single
// precision (each sine, cosine, root and power rounded once to float).
const EaseCase kCases[] = {
    {EaseType::Linear, &Easing::Linear, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    {EaseType::QuadraticEaseIn, &Easing::QuadraticEaseIn, {0.0f, 0.0625f, 0.25f, 0.5625f, 1.0f}},
    {EaseType::QuadraticEaseOut, &Easing::QuadraticEaseOut, {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}},
    {EaseType::QuadraticEaseInOut, &Easing::QuadraticEaseInOut, {0.0f, 0.125f, 0.5f, 0.875f, 1.0f}},
    {EaseType::CubicEaseIn, &Easing::CubicEaseIn, {0.0f, 0.015625f, 0.125f, 0.421875f, 1.0f}},
    {EaseType::CubicEaseOut, &Easing::CubicEaseOut, {0.0f, 0.578125f, 0.875f, 0.984375f, 1.0f}},
    {EaseType::CubicEaseInOut, &Easing::CubicEaseInOut, {0.0f, 0.0625f, 0.5f, 0.9375f, 1.0f}},
    {EaseType::QuarticEaseIn,
     &Easing::QuarticEaseIn,
     {0.0f, 0.00390625f, 0.0625f, 0.31640625f, 1.0f}},
    {EaseType::QuarticEaseOut,
     &Easing::QuarticEaseOut,
     {0.0f, 0.68359375f, 0.9375f, 0.99609375f, 1.0f}},
    {EaseType::QuarticEaseInOut, &Easing::QuarticEaseInOut, {0.0f, 0.03125f, 0.5f, 0.96875f, 1.0f}},
    {EaseType::QuinticEaseIn,
     &Easing::QuinticEaseIn,
     {0.0f, 0.0009765625f, 0.03125f, 0.2373046875f, 1.0f}},
    {EaseType::QuinticEaseOut,
     &Easing::QuinticEaseOut,
     {0.0f, 0.7626953125f, 0.96875f, 0.9990234375f, 1.0f}},
    {EaseType::QuinticEaseInOut,
     &Easing::QuinticEaseInOut,
     {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
    {EaseType::SineEaseIn,
     &Easing::SineEaseIn,
     {0.0f, 0.07612049579620361f, 0.2928932309150696f, 0.6173165440559387f, 1.0f}},
    {EaseType::SineEaseOut,
     &Easing::SineEaseOut,
     {0.0f, 0.3826834559440613f, 0.7071067690849304f, 0.9238795042037964f, 1.0f}},
    {EaseType::SineEaseInOut,
     &Easing::SineEaseInOut,
     {0.0f, 0.1464466154575348f, 0.5f, 0.8535534143447876f, 1.0f}},
    {EaseType::CircularEaseIn,
     &Easing::CircularEaseIn,
     {0.0f, 0.031754136085510254f, 0.1339746117591858f, 0.3385621905326843f, 1.0f}},
    {EaseType::CircularEaseOut,
     &Easing::CircularEaseOut,
     {0.0f, 0.6614378094673157f, 0.8660253882408142f, 0.9682458639144897f, 1.0f}},
    {EaseType::CircularEaseInOut,
     &Easing::CircularEaseInOut,
     {0.0f, 0.0669873058795929f, 0.5f, 0.9330127239227295f, 1.0f}},
    {EaseType::ExponentialEaseIn,
     &Easing::ExponentialEaseIn,
     {0.0f, 0.005524271633476019f, 0.03125f, 0.1767766922712326f, 1.0f}},
    {EaseType::ExponentialEaseOut,
     &Easing::ExponentialEaseOut,
     {0.0f, 0.8232232928276062f, 0.96875f, 0.9944757223129272f, 1.0f}},
    {EaseType::ExponentialEaseInOut,
     &Easing::ExponentialEaseInOut,
     {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
    {EaseType::ElasticEaseIn,
     &Easing::ElasticEaseIn,
     {0.0f, -0.005103760864585638f, -0.022097093984484673f, 0.06764942407608032f, 1.0f}},
    {EaseType::ElasticEaseOut,
     &Easing::ElasticEaseOut,
     {0.0f, 0.9323505163192749f, 1.022097110748291f, 1.0051037073135376f, 1.0f}},
    {EaseType::ElasticEaseInOut,
     &Easing::ElasticEaseInOut,
     {0.0f, -0.011048546992242336f, 0.5f, 1.0110485553741455f, 1.0f}},
    {EaseType::BackEaseIn,
     &Easing::BackEaseIn,
     {0.0f, -0.1611516922712326f, -0.375f, -0.10845506191253662f, 1.0000001192092896f}},
    {EaseType::BackEaseOut,
     &Easing::BackEaseOut,
     {-1.1920928955078125e-07f, 1.1084550619125366f, 1.375f, 1.161151647567749f, 1.0f}},
    {EaseType::BackEaseInOut,
     &Easing::BackEaseInOut,
     {0.0f, -0.1875f, 0.4999999403953552f, 1.1875f, 1.0f}},
    {EaseType::BounceEaseIn,
     &Easing::BounceEaseIn,
     {0.0f, 0.041136741638183594f, 0.2812497615814209f, 0.52734375f, 1.0f}},
    {EaseType::BounceEaseOut,
     &Easing::BounceEaseOut,
     {0.0f, 0.47265625f, 0.7187502384185791f, 0.9588632583618164f, 1.0f}},
    {EaseType::BounceEaseInOut,
     &Easing::BounceEaseInOut,
     {0.0f, 0.14062488079071045f, 0.5f, 0.8593751192092896f, 1.0f}},
};

TEST(EasingTest, EveryKindMatchesItsCurveAtQuarterPoints) {
    const float points[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    // A kind added to the enumeration without a row here fails at once instead of going unchecked.
    ASSERT_EQ(std::size(kCases), static_cast<std::size_t>(EaseTypeCount));
    for (const EaseCase& c : kCases) {
        for (int i = 0; i < 5; ++i) {
            const float p = points[i];
            const float viaTable = Easing::Interpolate(p, c.type);
            const float viaFunction = c.function(p);
            EXPECT_TRUE(Near(viaTable, c.expected[i]))
                << ToString(c.type) << "(" << p << ") = " << viaTable << ", expected "
                << c.expected[i];
            // Exact equality, since selecting by kind must run the very same computation as the
            // direct call.
            EXPECT_EQ(viaFunction, viaTable) << ToString(c.type) << "(" << p << ")";
        }
    }
}

TEST(EasingTest, ValuesOutsideTheEnumerationEaseLinearly) {
    // The table holds 31 kinds numbered from 0, so 31 is the first value past the last one.
    for (int raw : {-1, 31, 1000}) {
        EXPECT_EQ(Easing::Interpolate(0.3f, static_cast<EaseType>(raw)), 0.3f) << raw;
        EXPECT_EQ(Easing::Interpolate(1.7f, static_cast<EaseType>(raw)), 1.7f) << raw;
    }
}

TEST(EasingTest, ProgressIsNotClamped) {
    // Clamped progress would give 1 here and 0 on the next line, instead of 2 squared and -1
    // cubed.
    EXPECT_FLOAT_EQ(Easing::Interpolate(2.0f, EaseType::QuadraticEaseIn), 4.0f);
    EXPECT_FLOAT_EQ(Easing::Interpolate(-1.0f, EaseType::CubicEaseIn), -1.0f);
}

TEST(EasingTest, BounceThresholdsUseTheNextArc) {
    // At each threshold the strict comparison hands over to the next arc;
    // both arcs give about 1 there, and the exact float tells them apart
    // (arc 1 gives exactly 1 at 4/11, arc 2 1.0000002; arc 2 gives
    // 1.0000005 at 8/11, arc 3 0.999999; arc 3 0.999999 at 0.9, arc 4 1).
    EXPECT_EQ(Easing::BounceEaseOut(4.0f / 11.0f), 1.000000238418579f);
    EXPECT_EQ(Easing::BounceEaseOut(8.0f / 11.0f), 0.9999990463256836f);
    EXPECT_EQ(Easing::BounceEaseOut(0.9f), 1.0f);
    // Each arc is lowest midway between its thresholds: 6/11 lies between 4/11 and 8/11, and 0.95
    // between 0.9 and 1.
    EXPECT_NEAR(Easing::BounceEaseOut(6.0f / 11.0f), 0.7f, 1e-6f);  // floor of arc 2
    EXPECT_NEAR(Easing::BounceEaseOut(0.95f), 0.973f, 1e-6f);       // floor of arc 4
    EXPECT_EQ(Easing::BounceEaseOut(1.0f), 1.0f);
    // The in curve is the out curve turned round, 1 - out(1 - p), so its start follows from the
    // end of the other.
    EXPECT_EQ(Easing::BounceEaseIn(0.0f), 1.0f - Easing::BounceEaseOut(1.0f));
}

TEST(EasingTest, ExponentialEndsAreExact) {
    // The in curve is 2^(10(p - 1)), which at 0 would give 2^-10, about 0.001. The exact ends
    // therefore need special cases and do not come from the formula.
    EXPECT_EQ(Easing::ExponentialEaseIn(0.0f), 0.0f);
    EXPECT_EQ(Easing::ExponentialEaseOut(1.0f), 1.0f);
    EXPECT_EQ(Easing::ExponentialEaseInOut(0.0f), 0.0f);
    EXPECT_EQ(Easing::ExponentialEaseInOut(1.0f), 1.0f);
    // Next to the ends the curves jump to about 2^-10 (in: only exact 0 is
    // special) ...
    EXPECT_NEAR(Easing::ExponentialEaseIn(1e-7f), std::pow(2.0f, -10.0f), 1e-6f);
    // The in-out curve halves the power in its first half, so the jump next to 0 is 2^-11, about
    // 0.0005.
    EXPECT_NEAR(Easing::ExponentialEaseInOut(1e-4f), 0.5f * std::pow(2.0f, -10.0f), 1e-5f);
    EXPECT_NEAR(Easing::ExponentialEaseOut(0.9999f), 1.0f - std::pow(2.0f, -10.0f), 1e-5f);
    // ... while out and in-out pass a value within 1e-6 of 1 through as it is.
    const float almostOne = std::nextafter(1.0f, 0.0f);
    // One float step below 1 is about 6e-8 away, well inside the window. The formula would instead
    // give about 1 - 2^-10, visibly lower than the input.
    EXPECT_EQ(Easing::ExponentialEaseOut(almostOne), almostOne);
    EXPECT_EQ(Easing::ExponentialEaseInOut(almostOne), almostOne);
}

TEST(EasingTest, ElasticEndsFollowTheSinglePrecisionConstant) {
    // Unlike the exponential ends, these are held to 1e-6 and not to equality, which leaves room
    // for rounding in the curve.
    EXPECT_NEAR(Easing::ElasticEaseOut(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(Easing::ElasticEaseIn(1.0f), 1.0f, 1e-6f);
}

TEST(EasingTest, SteppedInterpolateAdvancesClampsAndWritesBack) {
    float t = 0.0f;
    // The progress advances first, by 0.5 / 2 = 0.25, and is eased afterwards: 0.25 squared is
    // 0.0625.
    EXPECT_FLOAT_EQ(Easing::Interpolate(t, 2.0f, 0.5f, false, EaseType::QuadraticEaseIn), 0.0625f);
    EXPECT_FLOAT_EQ(t, 0.25f);
    // A step of 4 / 2 would take the progress from 0.25 to 2.25.
    EXPECT_FLOAT_EQ(Easing::Interpolate(t, 2.0f, 4.0f, false, EaseType::Linear), 1.0f);
    EXPECT_EQ(t, 1.0f);  // clamped
    // With true the progress runs backwards: 1 - 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(Easing::Interpolate(t, 2.0f, 1.0f, true, EaseType::Linear), 0.5f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    // Stepping back by 5 / 2 from 0.5 would give -2, so the lower limit applies.
    Easing::Interpolate(t, 2.0f, 5.0f, true, EaseType::Linear);
    EXPECT_EQ(t, 0.0f);
}

TEST(EaseTypeTest, NamesRoundTripAndUnknownNamesAreRefused) {
    // Relies on the kinds being numbered from 0 without gaps.
    for (int i = 0; i < EaseTypeCount; ++i) {
        EaseType parsed = EaseType::Linear;
        ASSERT_TRUE(ParseEaseType(ToString(static_cast<EaseType>(i)), parsed)) << i;
        EXPECT_EQ(static_cast<int>(parsed), i);
    }
    // Starts from a kind other than Linear, the one numbered 0, so a refused name that reset the
    // output would be noticed. Names must match in full and in case.
    EaseType out = EaseType::BackEaseIn;
    EXPECT_FALSE(ParseEaseType("Cubic", out));
    EXPECT_FALSE(ParseEaseType("cubicEaseIn", out));
    EXPECT_EQ(out, EaseType::BackEaseIn);
}

}  // namespace
