/*
 * Turns float samples into 16-bit ones and builds the block peaks that the limiter reads. Both are
 * filled by Take, either in the constructor or, for a recipe, by the first method that needs the
 * sound. The const methods can do this because the fields are mutable.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, const std::vector<float>& samples, int sampleRate)
    : name_(std::move(name)), sampleRate_(sampleRate) {
    Take(samples);
}

AudioClip::AudioClip(std::string name, Recipe recipe, int sampleRate)
    : name_(std::move(name)), recipe_(std::move(recipe)), sampleRate_(sampleRate) {}

void AudioClip::RunRecipe() const {
    // Moved out and cleared before the call, so Make finds no recipe afterwards and cannot run it
    // twice.
    Recipe recipe = std::move(recipe_);
    recipe_ = nullptr;
    Take(recipe());
}

void AudioClip::Take(const std::vector<float>& samples) const {
    samples_.clear();
    blockPeaks_.clear();
    peak_ = 0.0f;
    samples_.reserve(samples.size());
    for (float s : samples) {
        const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        samples_.push_back(static_cast<std::int16_t>(std::lround(c * 32767.0f)));
    }
    // Rounded up so that a partial last block gets an entry: 1000 samples make 3 blocks.
    blockPeaks_.assign((samples_.size() + kBlock - 1) / kBlock, 0.0f);
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        const float a = std::abs(static_cast<float>(samples_[i])) / 32767.0f;
        float& block = blockPeaks_[i / kBlock];
        block = std::max(block, a);
        peak_ = std::max(peak_, a);
    }
}

float AudioClip::length() const {
    Make();
    return sampleRate_ > 0 ? static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_)
                           : 0.0f;
}

float AudioClip::PeakAhead(std::int64_t sample, std::int64_t count) const {
    Make();
    if (sample < 0) sample = 0;
    if (count <= 0) count = 1;
    const auto blocks = static_cast<std::int64_t>(blockPeaks_.size());
    const std::int64_t first = sample / kBlock;
    // Whole blocks are read: samples 470 to 489 touch blocks 0 and 1. An empty clip or a start
    // past the end skips the loop.
    const std::int64_t last = std::min(blocks - 1, (sample + count - 1) / kBlock);
    float loudest = 0.0f;
    for (std::int64_t b = first; b <= last; ++b)
        loudest = std::max(loudest, blockPeaks_[static_cast<std::size_t>(b)]);
    return loudest;
}

}  // namespace engine
