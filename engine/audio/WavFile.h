#pragma once
// 16-bit PCM WAV files: a writer that streams interleaved frames to disk and
// fills in the header sizes when it is finished, and a reader for tests and
// tools.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or replaces) the file; false with a one-line message.
    bool Open(const std::filesystem::path& path, int channels, int sampleRate, std::string& error);
    // Appends `frames` frames of `channels` samples each.
    void Write(const std::int16_t* samples, std::size_t frames);
    // Writes the header's sizes and closes; false (with a message) when any
    // write failed since Open.
    bool Finish(std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    std::uint64_t framesWritten() const { return frames_; }

private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    int channels_ = 2;
    std::uint64_t frames_ = 0;
    bool failed_ = false;
};

struct WavData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<std::int16_t> samples;  // interleaved
    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// Reads a 16-bit PCM WAV; false with a message for anything else.
bool ReadWav(const std::filesystem::path& path, WavData& out, std::string& error);

}  // namespace engine
