#pragma once
// Sound effects built from parameters instead of sample files. An effect is
// a sum of layers; each layer is one oscillator (or noise) with a pitch
// slide, an attack-hold-release envelope, an optional tremolo and an
// optional biquad filter whose cutoff can slide too. The sum is scaled so
// that its loudest sample is exactly `peak`.
//
//   SynthDef pop;
//   pop.peak = 0.6f;
//   SynthLayer& l = pop.layers.emplace_back();
//   l.frequency = 700.0f;  l.slideTo = 1400.0f;   // up an octave
//   l.attack = 0.004f;     l.release = 0.05f;
//   std::vector<float> samples = Synthesize(pop, 48000);
//
// Synthesis is deterministic: noise comes from a generator of its own seeded
// by the effect's `seed`, never from the game's shared random source.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

enum class FilterType { None, LowPass, HighPass, BandPass };

struct SynthFilter {
    FilterType type = FilterType::None;
    float cutoff = 1000.0f;  // Hz at the layer's start (centre for band-pass)
    float slideTo = 0.0f;    // Hz at the layer's end; 0 keeps `cutoff`
    float q = 0.707f;        // resonance; the band-pass's width is cutoff / q

    bool operator==(const SynthFilter&) const = default;
};

struct SynthLayer {
    Waveform wave = Waveform::Sine;
    float frequency = 440.0f;  // Hz at the layer's start (ignored by noise)
    float slideTo = 0.0f;      // Hz at the layer's end, exponential slide; 0: no slide
    float duty = 0.5f;         // square: fraction of the period spent high
    float gain = 1.0f;         // relative to the other layers
    float delay = 0.0f;        // seconds from the effect's start to the layer's
    // Envelope in seconds: linear rise, full level, then a fall to silence
    // along a squared curve (quick at first, like a struck sound).
    float attack = 0.005f;
    float hold = 0.0f;
    float release = 0.1f;
    // Amplitude wobble: rate in Hz, depth 0 (none) .. 1 (down to silence).
    float tremoloRate = 0.0f;
    float tremoloDepth = 0.0f;
    SynthFilter filter;

    // delay + attack + hold + release.
    float endTime() const { return delay + attack + hold + release; }

    bool operator==(const SynthLayer&) const = default;
};

struct SynthDef {
    std::string name;
    float peak = 0.8f;       // loudest sample of the result, 0..1
    std::uint32_t seed = 1;  // noise generator seed
    std::vector<SynthLayer> layers;

    // Seconds until the last layer ends.
    float duration() const;

    bool operator==(const SynthDef&) const = default;
};

// Mono samples in [-peak, peak] at `sampleRate`, as long as def.duration()
// (rounded up to whole samples). No layers, or a zero duration: empty.
std::vector<float> Synthesize(const SynthDef& def, int sampleRate);

// Names as assets write them ("sine", "lowpass", ...); false when unknown.
bool ParseWaveform(const std::string& text, Waveform& out);
bool ParseFilterType(const std::string& text, FilterType& out);

}  // namespace engine
