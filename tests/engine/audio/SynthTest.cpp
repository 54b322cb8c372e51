/*
 * Renders sounds from small definitions and measures the samples, rather than comparing them with
 * stored output. Builder functions put layers and definitions together, Synthesize turns them into
 * samples, and the helpers read peak, audible length and frequency back out of the result. The
 * helpers all assume the one sample rate set here, so every call to Synthesize has to use it too.
 */
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "support/Spectrum.h"

using namespace engine;

namespace {

constexpr int kRate = 48000;

// Magnitude of one frequency over the Hann-windowed samples.
double Magnitude(const std::vector<float>& s, double hz) {
    // This is one term of a Fourier transform, so hz need not fall on an FFT bin. The result isn't
    // scaled by length or window, so it can only be compared between frequencies of the same
    // samples.
    double re = 0, im = 0;
    const double w = 2.0 * std::numbers::pi * hz / kRate;
    const double n = static_cast<double>(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double x = static_cast<double>(i);
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * x / n);
        re += s[i] * hann * std::cos(w * x);
        im -= s[i] * hann * std::sin(w * x);
    }
    return std::hypot(re, im);
}

// The strongest frequency between 40 Hz and 12 kHz: the loudest bin of a
// zero-padded FFT of the Hann-windowed samples, refined to 0.5 Hz.
double DominantFrequency(const std::vector<float>& s) {
    // Padding to at least four times the length brings the bins closer together. A sound of 14880
    // samples needs 59520, rounded up to 65536, which gives bins about 0.73 Hz apart.
    std::size_t n = 1;
    while (n < 4 * s.size()) n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                                 static_cast<double>(s.size()));
        a[i] = s[i] * hann;
    }
    Fft(a);
    const double binHz = static_cast<double>(kRate) / static_cast<double>(n);
    std::size_t best = 0;
    for (std::size_t k = static_cast<std::size_t>(40 / binHz); k * binHz <= 12000; ++k)
        if (std::abs(a[k]) > std::abs(a[best])) best = k;
    double bestHz = best * binHz, bestMag = -1;
    // The true peak may lie between bins, so one bin to either side is searched in steps of 0.5
    // Hz. bestMag starts at -1 so that the first step is always taken.
    for (double f = best * binHz - binHz; f <= best * binHz + binHz; f += 0.5) {
        const double m = Magnitude(s, f);
        if (m > bestMag) bestMag = m, bestHz = f;
    }
    return bestHz;
}

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::abs(x));
    return p;
}

// Seconds until the last sample louder than 1/1000 of the peak.
double AudibleEnd(const std::vector<float>& s) {
    const float floor = Peak(s) * 1e-3f;
    // Walks back from the end and returns the end of the sample found, hence i + 1. Silence gives
    // 0, because no sample is strictly above a floor of zero.
    for (std::size_t i = s.size(); i-- > 0;)
        if (std::abs(s[i]) > floor) return static_cast<double>(i + 1) / kRate;
    return 0;
}

// Fields not set here keep the defaults of SynthLayer, so a test changes only what it is about.
SynthLayer Layer(Waveform wave, float hz, float attack, float hold, float release) {
    SynthLayer l;
    l.wave = wave;
    l.frequency = hz;
    l.attack = attack;
    l.hold = hold;
    l.release = release;
    return l;
}

// Takes the layer by value and returns the changed copy, so calls can be nested around Layer.
// Delayed works the same way.
SynthLayer Filtered(SynthLayer l, FilterType type, float cutoff, float q) {
    l.filter.type = type;
    l.filter.cutoff = cutoff;
    l.filter.q = q;
    return l;
}

// Expected values are written out by hand, so that they check duration() and the synthesis
// independently. A wide tolerance stands for a range: 200 with 200 accepts 0 to 400 Hz, and 9000
// with 3000 accepts 6000 to 12000 Hz.
struct Case {
    const char* what;
    SynthDef def;
    double duration;   // seconds, from the parameters
    double dominant;   // Hz
    double tolerance;  // Hz
};

SynthDef Def(float peak, std::vector<SynthLayer> layers) {
    SynthDef d;
    d.peak = peak;
    d.layers = std::move(layers);
    return d;
}

SynthLayer Delayed(SynthLayer l, float delay, float gain) {
    l.delay = delay;
    l.gain = gain;
    return l;
}

TEST(SynthTest, DurationPeakAndDominantFrequencyFollowTheParameters) {
    // A layer lasts for delay + attack + hold + release, and the longest one sets the duration. In
    // the last case the layers end at 0.31 s and at 0.25 + 0.01 + 0.1 + 0.1 = 0.46 s, so 0.46 is
    // expected.
    const std::vector<Case> cases = {
        {"sine", Def(0.8f, {Layer(Waveform::Sine, 440, 0.01f, 0.1f, 0.2f)}), 0.31, 440, 3},
        {"square's fundamental", Def(0.5f, {Layer(Waveform::Square, 220, 0.005f, 0.2f, 0.1f)}),
         0.305, 220, 3},
        {"triangle", Def(1.0f, {Layer(Waveform::Triangle, 660, 0.02f, 0.05f, 0.3f)}), 0.37, 660, 3},
        {"saw", Def(0.3f, {Layer(Waveform::Saw, 330, 0.0f, 0.25f, 0.05f)}), 0.3, 330, 3},
        {"band-passed noise centres on its cutoff",
         Def(0.7f, {Filtered(Layer(Waveform::Noise, 0, 0.01f, 0.3f, 0.1f), FilterType::BandPass,
                             2000, 12)}),
         0.41, 2000, 120},
        {"low-passed noise stays below its cutoff",
         Def(0.6f, {Filtered(Layer(Waveform::Noise, 0, 0.01f, 0.3f, 0.1f), FilterType::LowPass, 300,
                             0.7f)}),
         0.41, 200, 200},
        {"high-passed noise stays above its cutoff",
         Def(0.6f, {Filtered(Layer(Waveform::Noise, 0, 0.01f, 0.3f, 0.1f), FilterType::HighPass,
                             6000, 0.7f)}),
         0.41, 9000, 3000},
        {"a delayed quiet layer extends the sound, the loud one dominates",
         Def(0.9f, {Layer(Waveform::Sine, 200, 0.01f, 0.2f, 0.1f),
                    Delayed(Layer(Waveform::Sine, 1000, 0.01f, 0.1f, 0.1f), 0.25f, 0.3f)}),
         0.46, 200, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.def.duration(), c.duration, 1e-5);
        std::vector<float> s = Synthesize(c.def, kRate);
        // A partial sample counts as a whole one. Taking off 1e-3 first keeps a rounding error
        // from adding a sample, as when 0.31 * 48000 comes out a hair above 14880.
        EXPECT_EQ(s.size(), static_cast<std::size_t>(std::ceil(c.duration * kRate - 1e-3)));
        // The peak belongs to the finished mix: it must match the definition whatever the number
        // of layers, their gains or the filter.
        EXPECT_NEAR(Peak(s), c.def.peak, 1e-5);
        // The squared release is down to 1/1000 a little before its end.
        EXPECT_GT(AudibleEnd(s), c.duration - 0.05 * c.def.layers.back().release - 0.002);
        EXPECT_LE(AudibleEnd(s), c.duration + 1e-6);
        EXPECT_NEAR(DominantFrequency(s), c.dominant, c.tolerance);
    }
}

// Average frequency over a stretch, from its zero crossings.
double CrossingFrequency(const std::vector<float>& s, double from, double to) {
    const auto a = static_cast<std::size_t>(from * kRate), b = static_cast<std::size_t>(to * kRate);
    int crossings = 0;
    // Each cycle crosses zero twice, which is why the count is halved. Over 0.05 s one crossing is
    // worth 10 Hz, so tolerances can't be much tighter than that. The stretch must lie within the
    // samples.
    for (std::size_t i = a + 1; i < b; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    return crossings / 2.0 / (to - from);
}

TEST(SynthTest, PitchSlidesFromItsFrequencyToItsTarget) {
    SynthLayer up = Layer(Waveform::Sine, 300, 0.0f, 1.0f, 0.0f);
    up.slideTo = 1200;
    std::vector<float> s = Synthesize(Def(0.5f, {up}), kRate);
    // The slide is even in pitch, not in Hz: after t seconds of the one-second layer the frequency
    // is 300 * 4^t. Each stretch is compared with its midpoint, so 0.5 to 0.55 s expects 300 *
    // 4^0.525, about 621 Hz.
    EXPECT_NEAR(CrossingFrequency(s, 0.0, 0.05), 300 * std::pow(4.0, 0.025), 25);
    EXPECT_NEAR(CrossingFrequency(s, 0.5, 0.55), 300 * std::pow(4.0, 0.525), 40);
    EXPECT_NEAR(CrossingFrequency(s, 0.95, 1.0), 300 * std::pow(4.0, 0.975), 60);
}

TEST(SynthTest, FilterCutoffSlideMovesTheBand) {
    SynthLayer l =
        Filtered(Layer(Waveform::Noise, 0, 0.0f, 1.0f, 0.0f), FilterType::BandPass, 4000, 10);
    l.filter.slideTo = 500;
    std::vector<float> s = Synthesize(Def(0.5f, {l}), kRate);
    // Head and tail are 0.1 s each, short enough for the band to stay nearly in place. Their
    // midpoints are at 0.05 s and 0.95 s, where a slide by equal ratios from 4000 to 500 Hz has
    // reached about 3605 and 555 Hz.
    std::vector<float> head(s.begin(), s.begin() + kRate / 10);
    std::vector<float> tail(s.end() - kRate / 10, s.end());
    EXPECT_NEAR(DominantFrequency(head), 4000 * std::pow(0.125, 0.05), 500);
    EXPECT_NEAR(DominantFrequency(tail), 500 * std::pow(8.0, 0.05), 100);
}

TEST(SynthTest, TremoloDipsTheLevelAtItsRate) {
    SynthLayer l = Layer(Waveform::Sine, 1000, 0.0f, 0.2f, 0.0f);
    l.tremoloRate = 10;  // full at 0 s, 0.1 s, 0.2 s; silent at 0.05 s, 0.15 s
    l.tremoloDepth = 1;
    std::vector<float> s = Synthesize(Def(1.0f, {l}), kRate);
    // The window of 4 ms holds four periods of the 1000 Hz sine, so its peak shows the envelope
    // and not the phase of the wave.
    auto level = [&](double at) {
        float p = 0;
        for (auto i = static_cast<std::size_t>((at - 0.002) * kRate);
             i < static_cast<std::size_t>((at + 0.002) * kRate); ++i)
            p = std::max(p, std::abs(s[i]));
        return p;
    };
    EXPECT_LT(level(0.05), 0.01f);
    EXPECT_GT(level(0.1), 0.95f);
    EXPECT_LT(level(0.15), 0.01f);
}

TEST(SynthTest, SameSeedSameNoiseAndNothingForEmptyDefinitions) {
    SynthDef noise = Def(0.5f, {Layer(Waveform::Noise, 0, 0.0f, 0.1f, 0.0f)});
    EXPECT_EQ(Synthesize(noise, kRate), Synthesize(noise, kRate));
    SynthDef other = noise;
    // The second seed only has to differ from the default; the unequal results below prove that it
    // does.
    other.seed = 2;
    EXPECT_NE(Synthesize(noise, kRate), Synthesize(other, kRate));
    EXPECT_TRUE(Synthesize(SynthDef{}, kRate).empty());
    // A layer whose times are all zero lasts no time, so it gives no samples at all, just like a
    // definition without layers.
    EXPECT_TRUE(Synthesize(Def(0.5f, {Layer(Waveform::Sine, 440, 0, 0, 0)}), kRate).empty());
}

TEST(SynthTest, NamesParseAndUnknownOnesAreRefused) {
    Waveform w{};
    FilterType f{};
    EXPECT_TRUE(ParseWaveform("triangle", w));
    EXPECT_EQ(w, Waveform::Triangle);
    // Names are matched with their case, so a capital letter is enough to be refused.
    EXPECT_FALSE(ParseWaveform("Triangle", w));
    EXPECT_TRUE(ParseFilterType("bandpass", f));
    EXPECT_EQ(f, FilterType::BandPass);
    EXPECT_FALSE(ParseFilterType("notch", f));
}

}  // namespace
