#pragma once
// Pointer input kept with its frame times, so a duel can be played back:
// one seed, one starting level and one input script give one outcome, and
// the state hashes taken every game second while it was recorded tell
// whether the playback still follows it.
//
// File format (JSON): {"format": "paintduel-input", "version": 2, "seed": S,
// "level": L, "screen": [w, h], "adaptive": [on, step, losses],
// "hashes": ["<16 hex digits>", ...], "frames": [[dt, [[type, x, y], ...]],
// ...]} with L the stored level counter and the adaptive difficulty's record
// (AdaptiveDifficulty.h; absent: on, 0, 0) at the start, type 0 = down,
// 1 = move, 2 = up and positions in pixels from the bottom left. A frame with
// key presses or focus changes has them after its events:
// [dt, [events], [key, ...], [focused, ...]].

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Input.h"

struct RecordedFrame {
    float dt = 0.0f;
    std::vector<engine::PointerEvent> events;
    // Key presses (Escape pauses) and focus changes (true: back), which the
    // game reacts to as well.
    std::vector<int> keys;
    std::vector<bool> focus;
};

// Queues a recorded frame's input for the next frame, as the window would.
void PushRecordedFrame(const RecordedFrame& frame);

class InputRecording {
public:
    // What a file may hold: bounded so that a hostile file is refused before
    // it can take much memory. An hour of play at 60 frames a second fits
    // with room to spare.
    static constexpr std::size_t kMaxBytes = 32u << 20;
    static constexpr std::size_t kMaxValues = 4u << 20;
    // Frame times and positions outside these are refused.
    static constexpr double kMaxFrameSeconds = 10.0;
    static constexpr double kMaxCoordinate = 1.0e5;
    static constexpr int kMaxScreen = 16384;
    static constexpr long long kMaxKey = 0x7fffffff;

    std::uint32_t seed = 0;
    int level = 0;  // stored level counter when the recording began
    // The adaptive difficulty's switch and record when the recording began.
    bool adaptiveOn = true;
    int adaptiveStep = 0, adaptiveLosses = 0;
    int screenWidth = 768;
    int screenHeight = 1024;
    std::vector<std::uint64_t> hashes;  // state hash at every game second
    std::vector<RecordedFrame> frames;

    void AddFrame(float dt, const std::vector<engine::PointerEvent>& events);
    // A frame with what engine::Input saw in it (pointer, keys, focus).
    void AddInputFrame(float dt);
    // Writes the file atomically; false with a message on failure, also when
    // the recording is larger than Load accepts.
    bool Save(const std::string& path, std::string& error) const;
    // Reads a file; nothing (with a one-line message naming the file and the
    // field) when it is not a valid recording.
    static std::optional<InputRecording> Load(const std::string& path, std::string& error);
};
