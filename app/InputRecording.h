#pragma once
// Pointer input kept with its frame times, so a duel can be played back:
// one seed and one input script give one outcome.
//
// File format (JSON): {"format": "paintduel-input", "version": 1, "seed": S,
// "frames": [[dt, [[type, x, y], ...]], ...]} with type 0 = down, 1 = move,
// 2 = up and positions in pixels from the bottom left.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Input.h"

struct RecordedFrame {
    float dt = 0.0f;
    std::vector<engine::PointerEvent> events;
};

class InputRecording {
public:
    std::uint32_t seed = 0;
    int screenWidth = 768;
    int screenHeight = 1024;
    std::vector<RecordedFrame> frames;

    void AddFrame(float dt, const std::vector<engine::PointerEvent>& events);
    // Writes the file atomically; false with a message on failure.
    bool Save(const std::string& path, std::string& error) const;
    // Reads a file; nothing (with a one-line message naming the file and the
    // field) when it is not a valid recording.
    static std::optional<InputRecording> Load(const std::string& path, std::string& error);
};
