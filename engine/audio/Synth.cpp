/*
 * Renders an effect's layers into one mono buffer. Synthesize sizes the buffer from the latest
 * layer end, lets AddLayer mix each layer in, then scales the whole sum to the peak. Within a
 * layer, phase and filter history carry over from one sample to the next, so samples must be made
 * in order. The parsers turn asset names into the enums.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// xorshift32: small, fast and the same on every platform.
struct Noise {
    std::uint32_t state;
    // Zero maps to itself under the shifts and xors, so a zero seed is swapped for a fixed
    // non-zero one.
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Scales the 32-bit state to -1..1: 2^31 gives 0 and 3 * 2^30 gives 0.5.
        return static_cast<float>(state) * (2.0f / 4294967296.0f) - 1.0f;
    }
};

// Exponential glide from `from` to `to` over t in [0, 1].
float Slide(float from, float to, float t) {
    // A ratio needs two positive ends, which is also how a slideTo of 0 means no slide. From 700
    // to 1400, t = 0.5 gives 700 * sqrt(2), about 990, half an octave up.
    if (to <= 0.0f || from <= 0.0f || to == from) return from;
    return from * std::pow(to / from, t);
}

// Each stage's length is taken off t before the next is tested. A stage of zero length fails its
// test and is skipped, so nothing divides by zero. With a release of 0.1, 0.05 s into it, left is
// 0.5 and the level 0.25.
float Envelope(const SynthLayer& l, float t) {
    if (t < 0.0f) return 0.0f;
    if (t < l.attack) return t / l.attack;
    t -= l.attack;
    if (t < l.hold) return 1.0f;
    t -= l.hold;
    if (t >= l.release) return 0.0f;
    const float left = 1.0f - t / l.release;
    return left * left;
}

float Oscillator(Waveform wave, float phase, float duty, Noise& noise) {
    switch (wave) {
        case Waveform::Sine:
            return std::sin(kTwoPi * phase);
        case Waveform::Square:
            return phase < duty ? 1.0f : -1.0f;
        case Waveform::Triangle:
            // Rises from -1 at phase 0 to 1 at 0.5, then falls back; 0.25 and 0.75 both give 0.
            return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
        case Waveform::Saw:
            return 2.0f * phase - 1.0f;
        case Waveform::Noise:
            return noise.Next();
    }
    return 0.0f;
}

// Direct form I biquad with the usual cookbook coefficients, recomputed
// every few samples while the cutoff slides.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    void Set(FilterType type, float cutoff, float q, float sampleRate) {
        // Keeps the cutoff under half the sample rate, beyond which a digital filter has no
        // meaning: at 48000 Hz the ceiling is 21600 Hz.
        const float nyquistSafe = std::clamp(cutoff, 10.0f, sampleRate * 0.45f);
        const float w = kTwoPi * nyquistSafe / sampleRate;
        const float alpha = std::sin(w) / (2.0f * std::max(q, 0.05f));
        const float c = std::cos(w);
        float n0 = 1, n1 = 0, n2 = 0;
        switch (type) {
            case FilterType::LowPass:
                n0 = (1 - c) / 2;
                n1 = 1 - c;
                n2 = (1 - c) / 2;
                break;
            case FilterType::HighPass:
                n0 = (1 + c) / 2;
                n1 = -(1 + c);
                n2 = (1 + c) / 2;
                break;
            case FilterType::BandPass:  // 0 dB peak gain
                n0 = alpha;
                n1 = 0;
                n2 = -alpha;
                break;
            case FilterType::None:
                break;
        }
        const float a0 = 1 + alpha;
        b0 = n0 / a0;
        b1 = n1 / a0;
        b2 = n2 / a0;
        a1 = -2 * c / a0;
        a2 = (1 - alpha) / a0;
    }
    float Process(float x) {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

void AddLayer(const SynthLayer& l, std::uint32_t seed, int sampleRate, std::vector<float>& out) {
    const float rate = static_cast<float>(sampleRate);
    const float length = l.attack + l.hold + l.release;
    if (length <= 0.0f) return;
    const auto first = static_cast<std::size_t>(std::lround(l.delay * rate));
    // The small offset stops rounding error in length * rate from adding a sample: 480.0001 gives
    // 480, not 481.
    const auto count = static_cast<std::size_t>(std::ceil(length * rate - 1e-3f));
    Noise noise(seed);
    Biquad filter;
    const bool filtered = l.filter.type != FilterType::None;
    float phase = 0.0f;
    // The bound on out matters since the delay is rounded on its own and may push the layer's last
    // sample past the end.
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float progress = t / length;
        if (filtered && i % 16 == 0)
            filter.Set(l.filter.type, Slide(l.filter.cutoff, l.filter.slideTo, progress),
                       l.filter.q, rate);
        float s = Oscillator(l.wave, phase, l.duty, noise);
        // Filtering before the envelope lets the release fade the filter's ringing too.
        if (filtered) s = filter.Process(s);
        float amp = Envelope(l, t) * l.gain;
        if (l.tremoloDepth > 0.0f && l.tremoloRate > 0.0f)
            amp *= 1.0f - l.tremoloDepth * 0.5f * (1.0f - std::cos(kTwoPi * l.tremoloRate * t));
        out[first + i] += s * amp;
        // Summing per-sample steps keeps the wave continuous while the pitch slides; at 480 Hz and
        // 48000 samples a second a step is 0.01.
        phase += Slide(l.frequency, l.slideTo, progress) / rate;
        phase -= std::floor(phase);
    }
}

}  // namespace

float SynthDef::duration() const {
    float end = 0.0f;
    // Layers may overlap, so the length is the latest end, not the sum.
    for (const SynthLayer& l : layers) end = std::max(end, l.endTime());
    return end;
}

std::vector<float> Synthesize(const SynthDef& def, int sampleRate) {
    const float length = def.duration();
    if (def.layers.empty() || length <= 0.0f || sampleRate <= 0) return {};
    // A hair under a whole sample is float noise in the sum of the times.
    std::vector<float> out(static_cast<std::size_t>(std::ceil(length * sampleRate - 1e-3f)), 0.0f);
    std::uint32_t seed = def.seed;
    for (const SynthLayer& l : def.layers) {
        AddLayer(l, seed, sampleRate, out);
        seed = seed * 747796405u + 2891336453u;  // each noise layer its own stream
    }
    float loudest = 0.0f;
    for (float s : out) loudest = std::max(loudest, std::abs(s));
    // Silence has no peak to scale by and is returned as zeros. Otherwise a loudest of 1.6 with a
    // peak of 0.8 halves each sample.
    if (loudest > 0.0f) {
        const float scale = std::clamp(def.peak, 0.0f, 1.0f) / loudest;
        for (float& s : out) s *= scale;
    }
    return out;
}

// Matches exact lower-case names and leaves out untouched when none fits.
bool ParseWaveform(const std::string& text, Waveform& out) {
    static const std::pair<const char*, Waveform> names[] = {{"sine", Waveform::Sine},
                                                             {"square", Waveform::Square},
                                                             {"triangle", Waveform::Triangle},
                                                             {"saw", Waveform::Saw},
                                                             {"noise", Waveform::Noise}};
    for (const auto& [name, wave] : names)
        if (text == name) {
            out = wave;
            return true;
        }
    return false;
}

bool ParseFilterType(const std::string& text, FilterType& out) {
    static const std::pair<const char*, FilterType> names[] = {{"none", FilterType::None},
                                                               {"lowpass", FilterType::LowPass},
                                                               {"highpass", FilterType::HighPass},
                                                               {"bandpass", FilterType::BandPass}};
    for (const auto& [name, type] : names)
        if (text == name) {
            out = type;
            return true;
        }
    return false;
}

}  // namespace engine
