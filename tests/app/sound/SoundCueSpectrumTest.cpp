// How the game's sounds carry on a phone's speaker, which plays little below
// about 300 Hz. Each cue is synthesised from the shipped assets/sounds.json
// and measured two ways: the share of its energy above 300 Hz (an FFT of the
// whole clip, tests/support/Spectrum.h), and how much quieter it gets through
// a model of the speaker, a 300 Hz second-order Butterworth high-pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "app/sound/DuelSounds.h"
#include "app/sound/SoundBank.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"
#include "support/Spectrum.h"

namespace {

constexpr int kRate = engine::Audio::kSampleRate;
constexpr double kSpeakerHz = 300;

// Energy gain of the second-order Butterworth high-pass at `hz`, in dB.
double ButterworthDb(double hz) {
    const double r4 = std::pow(hz / kSpeakerHz, 4);
    return 10.0 * std::log10(r4 / (1 + r4));
}

// A second of sines (hz, amplitude), faded in and out over 10 ms.
std::vector<float> Tones(std::vector<std::pair<double, double>> tones) {
    std::vector<float> s(static_cast<std::size_t>(kRate));
    const double fade = 0.01 * kRate;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i);
        const double edge = std::min({1.0, t / fade, (static_cast<double>(s.size()) - t) / fade});
        double v = 0;
        for (auto [hz, amplitude] : tones)
            v += amplitude * std::sin(2 * std::numbers::pi * hz * t / kRate);
        s[i] = static_cast<float>(edge * v);
    }
    return s;
}

TEST(SoundCueSpectrumTest, MeasuresAgreeWithSignalsOfKnownSpectrum) {
    struct Case {
        const char* what;
        std::vector<float> samples;
        double share;     // of the energy above 300 Hz
        double centroid;  // Hz
        double lossDb;    // through the speaker model
    };
    const Case cases[] = {
        {"1 kHz", Tones({{1000, 0.5}}), 1.0, 1000, ButterworthDb(1000)},
        {"100 Hz", Tones({{100, 0.5}}), 0.0, 100, ButterworthDb(100)},
        {"at the cutoff", Tones({{300, 0.5}}), 0.5, 300, -3.01},
        // Equal energies at 150 Hz and 1200 Hz.
        {"150 Hz and 1200 Hz", Tones({{150, 0.4}, {1200, 0.4}}), 0.5, 675,
         10 * std::log10(
                  (std::pow(10, ButterworthDb(150) / 10) + std::pow(10, ButterworthDb(1200) / 10)) /
                  2)},
        // A quarter of the energy at 200 Hz, three quarters at 600 Hz.
        {"200 Hz under 600 Hz", Tones({{200, 0.2}, {600, 0.2 * std::sqrt(3.0)}}), 0.75, 500,
         10 * std::log10(0.25 * std::pow(10, ButterworthDb(200) / 10) +
                         0.75 * std::pow(10, ButterworthDb(600) / 10))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Spectrum spectrum(c.samples, kRate);
        double energy = 0;
        for (float x : c.samples) energy += static_cast<double>(x) * x;
        EXPECT_NEAR(spectrum.Total(), energy, 1e-9 * energy) << "Parseval";
        // A tone exactly at the cutoff splits between the bins on either side.
        EXPECT_NEAR(spectrum.ShareAbove(kSpeakerHz), c.share, c.share == 0.5 ? 0.3 : 0.005);
        EXPECT_NEAR(spectrum.Centroid(), c.centroid, 2);
        EXPECT_NEAR(HighPassLossDb(c.samples, kRate, kSpeakerHz), c.lossDb, 0.05);
    }
}

// The cues a player has to hear: a shot, a landing, a base hit, a win, a loss.
const std::vector<std::string> kCarryingCues = {"shot", "splat", "basehit", "win", "lose"};

TEST(SoundCueSpectrumTest, ShippedCuesCarryOnAPhoneSpeaker) {
    std::vector<engine::SynthDef> sounds;
    std::string error;
    ASSERT_TRUE(LoadSoundBank(std::string(PAINTDUEL_SOURCE_DIR) + "/assets/sounds.json",
                              DuelSounds::SoundNames(), sounds, error))
        << error;
    // The level through the speaker is the energy left after the model, as
    // dB of a full-scale second, for comparing cues and versions by ear.
    std::printf("%-14s %12s %12s %12s %14s\n", "cue", ">300 Hz", "speaker dB", "centroid Hz",
                "speaker level");
    for (const engine::SynthDef& def : sounds) {
        SCOPED_TRACE(def.name);
        const std::vector<float> clip = engine::Synthesize(def, kRate);
        const Spectrum spectrum(clip, kRate);
        const double share = spectrum.ShareAbove(kSpeakerHz);
        const double lossDb = HighPassLossDb(clip, kRate, kSpeakerHz);
        std::printf("%-14s %11.1f%% %12.2f %12.0f %11.1f dB\n", def.name.c_str(), 100 * share,
                    lossDb, spectrum.Centroid(),
                    10 * std::log10(spectrum.Total() / kRate) + lossDb);
        if (std::find(kCarryingCues.begin(), kCarryingCues.end(), def.name) !=
            kCarryingCues.end()) {
            EXPECT_GE(share, 0.6) << "at least 60% of the energy above 300 Hz";
            EXPECT_GE(lossDb, -6.0) << "at most 6 dB quieter through the speaker";
        } else {
            EXPECT_GE(share, 0.5) << "no sound lies mostly where the speaker plays nothing";
        }
    }
}

}  // namespace
