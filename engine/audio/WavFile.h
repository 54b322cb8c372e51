#pragma once
// 16-bit PCM WAV files: a writer that streams interleaved frames to disk and
// fills in the header sizes when it is finished (the file appears whole, or
// not at all, through engine::AtomicFileStream), and a reader for tests and
// tools.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/runtime/AtomicFile.h"

namespace engine {

class WavWriter {
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Starts the file (abandoning one in progress): until Finish, the frames
    // go to a temporary beside `path` and any old file stays as it was.
    // False with a one-line message.
    bool Open(const std::filesystem::path& path, int channels, int sampleRate, std::string& error);
    // Appends `frames` frames of `channels` samples each.
    void Write(const std::int16_t* samples, std::size_t frames);
    // Writes the header's sizes, closes and puts the file in place of any
    // old one; false (with a message) when any write failed since Open, the
    // old file then untouched.
    bool Finish(std::string& error);
    // Drops the file in progress; any old file stays as it was.
    void Abandon() { stream_.Abandon(); }
    bool isOpen() const { return stream_.file() != nullptr; }
    std::uint64_t framesWritten() const { return frames_; }

private:
    AtomicFileStream stream_;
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
