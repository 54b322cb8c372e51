#pragma once
// The game's sound: one OpenAL device, the clips, a fixed pool of voices and
// the master limiter. Three modes:
//   Silent    no device (none opened, or none could be): plays are counted
//             and dropped, the game runs on unchanged;
//   Output    the system's sound output (the window's game);
//   Loopback  the mix rendered on demand by Update on the game clock and
//             written to a WAV file (ALC_SOFT_loopback), so a seeded run
//             gives the same file every time, with or without a sound card.
//
// Voices. At most voiceLimit() sounds play at once. A play that finds no free
// voice takes the one that is quietest right now (its volume times the
// clip's level at its playhead), the oldest of equally quiet ones; looping
// voices are never taken. Playing allocates nothing: voices, clips and the
// render buffer are made when the device opens.
//
// Master limiter. Before each mixed stretch Update adds up what the playing
// voices will reach in the next 20 ms (each clip's block peaks ahead of its
// playhead, times its volume and pan) and lowers the master gain at once when
// the sum would pass kLimiterCeiling, recovering over kLimiterRelease. The
// device's own output limiter is on behind it for the last samples.
//
// Settings: "Sound" (int, 1 on by default) and "Volume" (float 0..1, 1 by
// default) in the stored settings. Sound off silences the output at once
// and starts no new voice. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Math.h"

namespace engine {

class AudioClip;

// One play of a clip; empty when nothing was started. Stays valid (and
// harmless to use) after the voice ended or was taken for another play.
struct Voice {
    int index = -1;
    std::uint32_t generation = 0;
    explicit operator bool() const { return index >= 0; }
};

struct PlayParams {
    float volume = 1.0f;  // 0..1 linear
    float pitch = 1.0f;   // playback rate, clamped to 0.25 .. 4
    float pan = 0.0f;     // -1 left .. 1 right
    bool loop = false;
};

enum class AudioMode { Silent, Output, Loopback };

struct AudioStats {
    int playsRequested = 0;  // Play calls with a clip
    int playsStarted = 0;
    int playsDropped = 0;  // silent mode, sound off, or every voice looping
    int voicesStolen = 0;
    int mostVoices = 0;              // most voices playing at one Update
    float loudestPrediction = 0.0f;  // highest sum the limiter foresaw
    float lowestLimiterGain = 1.0f;
    float loudestOutput = 0.0f;  // loopback: loudest mixed sample (1 = full scale)
    std::uint64_t framesRendered = 0;
};

class Audio {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kMaxVoices = 64;
    static constexpr int kDefaultVoiceLimit = 24;
    static constexpr float kLimiterCeiling = 0.9f;
    static constexpr float kLimiterRelease = 0.25f;  // seconds to recover
    static constexpr const char* kSoundKey = "Sound";
    static constexpr const char* kVolumeKey = "Volume";

    // Opens the sound output (`device` empty: the default one), waiting at
    // most `timeoutSeconds` for it. Without one: silent mode, one warning
    // line, false. Closes whatever was open first.
    static bool OpenOutput(const std::string& device = "", float timeoutSeconds = 1.5f);
    // Opens the loopback renderer writing 16-bit stereo at kSampleRate to
    // `wav`; false with a one-line message (silent mode then).
    static bool OpenLoopback(const std::filesystem::path& wav, std::string& error);
    // Stops every voice, finishes the WAV file of a loopback run and closes
    // the device (silent mode after). False with a message when the file
    // could not be written completely.
    static bool Close(std::string& error);
    static void Close();
    static AudioMode mode();

    // Adds a clip of mono samples at kSampleRate, or gives an existing clip
    // of that name the new samples; clips outlive device changes. The
    // pointer stays valid (through replacements too) until ClearClips.
    static const AudioClip* AddClip(std::string name, const std::vector<float>& samples);
    // The same with samples made by `recipe` when first needed: when a device
    // takes the clip's buffer (on opening, or here if one is open) or the
    // clip's samples, length or peaks are read. A silent run never makes them.
    static const AudioClip* AddClip(std::string name, std::function<std::vector<float>()> recipe);
    // nullptr when there is no clip of that name.
    static const AudioClip* FindClip(std::string_view name);
    // Removes every clip (stopping every voice first).
    static void ClearClips();

    static Voice Play(const AudioClip* clip, const PlayParams& params = {});
    static bool IsPlaying(Voice voice);
    static void Stop(Voice voice);
    static void SetPan(Voice voice, float pan);
    static void SetVolume(Voice voice, float volume);
    static void StopAll();
    // Voices playing now (as of the last Update or play).
    static int voicesPlaying();

    static int voiceLimit();
    // 1 .. kMaxVoices; voices beyond a lowered limit are stopped.
    static void SetVoiceLimit(int voices);

    // Once a frame, after the game's logic: ends finished voices, applies
    // the limiter and the master volume, and in loopback mode renders
    // `seconds` of the mix into the file.
    static void Update(float seconds);

    // The stored settings (read again at every Update; the setters store
    // them and take effect at once).
    static bool enabled();
    static void SetEnabled(bool on);
    static float volume();
    static void SetVolume(float volume);
    // The master gain applied last: 0 with sound off, else volume x limiter.
    static float masterGain();
    static float limiterGain();

    // Screen pan for a point: the listener's view-projection matrix maps it
    // to the screen; left edge -1, right edge 1. Set once a frame by the
    // scene's AudioSystem; 0 without one.
    static void SetListenerView(const Mat4& viewProjection);
    static void ClearListenerView();
    static float PanFor(const Vec3& world);

    static const AudioStats& stats();
    static void ResetStats();
};

}  // namespace engine
