#pragma once
// A sound held in memory: 16-bit mono samples at Audio::kSampleRate, and a
// table of the loudest sample in every block of kBlock samples that the
// mixer's limiter reads ahead of the playhead. Clips are owned by Audio
// (Audio::AddClip) and live until Audio::ClearClips.
//
// A clip can be made from a recipe instead of samples: the recipe runs the
// first time anything reads the sound (samples, length, peaks, or a device
// taking its buffer), so a run that nobody hears or records never pays for
// making sounds. The result is the same as giving the recipe's samples.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kBlock = 480;  // 10 ms at 48 kHz

    // Mono samples in -1 .. 1 at `sampleRate`.
    using Recipe = std::function<std::vector<float>()>;

    AudioClip(std::string name, const std::vector<float>& samples, int sampleRate);
    // Samples made by `recipe` when first read (it runs at most once).
    AudioClip(std::string name, Recipe recipe, int sampleRate);

    const std::string& name() const { return name_; }
    const std::vector<std::int16_t>& samples() const {
        Make();
        return samples_;
    }
    int sampleRate() const { return sampleRate_; }
    // Seconds at the normal pitch.
    float length() const;
    // Loudest absolute sample (0..1) of the whole clip.
    float peak() const {
        Make();
        return peak_;
    }

    // Loudest absolute sample (0..1) from `sample` on for `count` samples;
    // 0 past the end.
    float PeakAhead(std::int64_t sample, std::int64_t count) const;

    // The device's buffer for this clip; 0 while no device is open.
    unsigned buffer = 0;

private:
    void Make() const {
        if (recipe_) RunRecipe();
    }
    void RunRecipe() const;
    void Take(const std::vector<float>& samples) const;

    std::string name_;
    // Made on first read by a const accessor, hence mutable; main thread
    // only, like everything in engine/audio.
    mutable Recipe recipe_;
    mutable std::vector<std::int16_t> samples_;
    mutable std::vector<float> blockPeaks_;
    int sampleRate_;
    mutable float peak_ = 0.0f;
};

}  // namespace engine
