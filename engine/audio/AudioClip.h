#pragma once
// A sound held in memory: 16-bit mono samples at Audio::kSampleRate, and a
// table of the loudest sample in every block of kBlock samples that the
// mixer's limiter reads ahead of the playhead. Clips are owned by Audio
// (Audio::AddClip) and live until Audio::ClearClips.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kBlock = 480;  // 10 ms at 48 kHz

    AudioClip(std::string name, const std::vector<float>& samples, int sampleRate);

    const std::string& name() const { return name_; }
    const std::vector<std::int16_t>& samples() const { return samples_; }
    int sampleRate() const { return sampleRate_; }
    // Seconds at the normal pitch.
    float length() const;
    // Loudest absolute sample (0..1) of the whole clip.
    float peak() const { return peak_; }
    // Loudest absolute sample (0..1) from `sample` on for `count` samples;
    // 0 past the end.
    float PeakAhead(std::int64_t sample, std::int64_t count) const;

    // The device's buffer for this clip; 0 while no device is open.
    unsigned buffer = 0;

private:
    std::string name_;
    std::vector<std::int16_t> samples_;
    std::vector<float> blockPeaks_;
    int sampleRate_;
    float peak_ = 0.0f;
};

}  // namespace engine
