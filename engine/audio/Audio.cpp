/*
 * Keeps one static State holding an OpenAL device, its sources and the clips, and turns play
 * requests into running sources. Opening a device makes the sources and uploads the clips'
 * samples; Play then picks a slot, starts its source and hands back an index with a generation,
 * which Slot checks on later calls. Update must run regularly: it frees ended voices, sums the
 * coming peaks to set the limiter, and in loopback mode renders the elapsed time into the WAV
 * file. Closing releases sources before buffers, then the context, then the device.
 */
#include "engine/audio/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <numbers>
#include <thread>

#ifdef PAINTDUEL_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "engine/platform/Backend.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Settings.h"

namespace engine {

namespace {

// Largest number of stereo frames rendered in one call. OpenLoopback sizes both buffers from it,
// so Update must not ask for more: 2400 due frames go out as 1024, 1024 and 352.
constexpr int kChunkFrames = 1024;
// How far ahead of the playheads the limiter looks: a little more than a
// frame, so a voice's attack is seen before it is mixed.
constexpr float kLookAhead = 0.02f;

// A slot is reused by many plays. While busy, it has a clip borrowed from State::clips, and its
// params hold the clamped values, not the caller's.
struct VoiceSlot {
    ALuint source = 0;
    // Goes up on release and again on play, so a Voice from an earlier play no longer matches.
    std::uint32_t generation = 0;
    const AudioClip* clip = nullptr;
    PlayParams params;
    std::uint64_t serial = 0;  // play order, for "oldest"
    bool busy = false;
};

struct State {
    AudioMode mode = AudioMode::Silent;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    WavWriter wav;
    std::vector<float> mixBuffer;
    std::vector<std::int16_t> pcmBuffer;
    // Total seconds fed to the loopback renderer; frames due come from this total, so rounding
    // errors do not add up over the steps.
    double elapsed = 0.0;
    std::uint64_t rendered = 0;

    std::array<VoiceSlot, Audio::kMaxVoices> voices{};
    int voiceCount = 0;  // sources made on this device
    int voiceLimit = Audio::kDefaultVoiceLimit;
    std::uint64_t serial = 0;
    // Held by pointer so that the addresses given out by AddClip survive growth of the vector.
    std::vector<std::unique_ptr<AudioClip>> clips;

    bool enabled = true;
    float volume = 1.0f;
    float limiter = 1.0f;
    float master = 1.0f;
    float predicted = 0.0f;  // the limiter's sum as of the last Update or play

    Mat4 view{1.0f};
    bool hasView = false;
    AudioStats stats;
};

State& S() {
    static State s;
    return s;
}

bool Ready() {
    return S().mode != AudioMode::Silent && S().context;
}

// Refreshes the cached values only; ApplyMaster must follow before a change is heard. A volume
// that is not finite counts as 1.
void ReadSettings() {
    State& s = S();
    s.enabled = Settings::GetInt(Audio::kSoundKey, 1) != 0;
    const float v = Settings::GetFloat(Audio::kVolumeKey, 1.0f);
    s.volume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

// Equal-power gains of the two speakers for a pan in -1 .. 1, as the
// device's stereo panning gives them for the angles SetSourcePan uses.
void PanGains(float pan, float& left, float& right) {
    // Maps -1 .. 1 to 0 .. 90 degrees: pan -1 gives left 1 and right 0, pan 0 gives about 0.707 on
    // both.
    const float a = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    left = std::cos(a);
    right = std::sin(a);
}

// A source straight ahead at the pan's angle: -1 and 1 are the two
// speakers' directions (30 degrees off centre), so a full pan plays on one
// side only and everything between is spread evenly.
void SetSourcePan(ALuint source, float pan) {
    // Pan 1 becomes 30 degrees, at (0.5, 0, -0.866). Only the direction matters, since
    // StartContext turns distance attenuation off.
    const float a = std::clamp(pan, -1.0f, 1.0f) * std::numbers::pi_v<float> / 6.0f;
    alSource3f(source, AL_POSITION, std::sin(a), 0.0f, -std::cos(a));
}

// The gain is stored even without a device. Volume 0.5 with limiter 0.8 gives 0.4; sound off gives
// 0 and leaves the limiter as it is.
void ApplyMaster() {
    State& s = S();
    s.master = s.enabled ? s.volume * s.limiter : 0.0f;
    if (Ready()) alListenerf(AL_GAIN, s.master);
}

// The offset counts sample frames; clips are mono, so it is also an index into the clip's samples.
std::int64_t PlayheadOf(const VoiceSlot& v) {
    ALint offset = 0;
    alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
    return offset;
}

// What one voice adds to the louder speaker in the look-ahead window.
float Contribution(const VoiceSlot& v, std::int64_t playhead) {
    if (!v.clip) return 0.0f;
    // The window is in clip samples, so it grows with pitch: about 960 at pitch 1 and 1920 at
    // pitch 2, both 20 ms of playing time.
    const auto window = static_cast<std::int64_t>(kLookAhead * Audio::kSampleRate *
                                                  std::max(v.params.pitch, 0.25f));
    float l = 0.0f, r = 0.0f;
    PanGains(v.params.pan, l, r);
    float e = v.clip->PeakAhead(playhead, window);
    // A loop about to wrap will also play its start. With 48000 samples, playhead 47500 and window
    // 960, the end is passed, so the first block peaks count too.
    if (v.params.loop && playhead + window > static_cast<std::int64_t>(v.clip->samples().size()))
        e = std::max(e, v.clip->PeakAhead(0, window));
    // Using the louder speaker makes the sum over voices a cautious one: two voices at 0.6, one
    // hard left and one hard right, count as 1.2 though neither speaker gets more than 0.6.
    return v.params.volume * e * std::max(l, r);
}

// Lowers the limiter at once for a foreseen sum; raising is Update's job.
void Foresee(float predicted) {
    // The stored sum leaves out the master volume, which is multiplied in here. A sum of 1.5 at
    // volume 0.8 is a level of 1.2, so the limiter drops to 0.9 / 1.2 = 0.75.
    State& s = S();
    s.predicted = predicted;
    s.stats.loudestPrediction = std::max(s.stats.loudestPrediction, predicted * s.volume);
    const float level = predicted * s.volume;
    if (level > Audio::kLimiterCeiling) {
        const float target = Audio::kLimiterCeiling / level;
        if (target < s.limiter) {
            s.limiter = target;
            s.stats.lowestLimiterGain = std::min(s.stats.lowestLimiterGain, s.limiter);
            ApplyMaster();
        }
    }
}

// A paused source still holds its slot. The start value makes a failed query count as ended.
bool SourcePlaying(const VoiceSlot& v) {
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

// The source is stopped first because OpenAL refuses a buffer change on a playing one, and
// detached because a buffer still attached to a source cannot be deleted. The new generation cuts
// off handles to the ended play.
void Release(VoiceSlot& v) {
    if (v.source) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
    }
    v.busy = false;
    v.clip = nullptr;
    ++v.generation;
}

// Turns a handle into its slot, or nullptr once that play is over. A play with generation 7
// becomes 8 on release and 9 on the next play, so the old handle fails. After Close voiceCount is
// 0 and no index passes.
VoiceSlot* Slot(Voice voice) {
    State& s = S();
    if (voice.index < 0 || voice.index >= s.voiceCount) return nullptr;
    VoiceSlot& v = s.voices[static_cast<std::size_t>(voice.index)];
    return v.busy && v.generation == voice.generation ? &v : nullptr;
}

// Gives the clip a device buffer. Without a device nothing happens, and StartContext uploads it
// later; after a failure the clip keeps no new buffer, and Play drops clips whose buffer is 0.
void Upload(AudioClip& clip) {
    if (!Ready() || clip.samples().empty()) return;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, clip.samples().data(),
                 static_cast<ALsizei>(clip.samples().size() * sizeof(std::int16_t)),
                 clip.sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        if (buffer) alDeleteBuffers(1, &buffer);
        Log::Warning("audio: clip \"" + clip.name() + "\" could not be loaded; it stays silent");
        return;
    }
    clip.buffer = buffer;
}

// The context, the voices and the clips' buffers on a freshly opened device.
bool StartContext(const ALCint* attributes, std::string& error) {
    State& s = S();
    s.context = alcCreateContext(s.device, attributes);
    if (!s.context || !alcMakeContextCurrent(s.context)) {
        error = "the sound device gave no mixing context";
        return false;
    }
    // Clears an older error so that the check after the first alGenSources sees only its own.
    alGetError();
    alDistanceModel(AL_NONE);
    s.voiceCount = 0;
    // A device may offer fewer sources than kMaxVoices; stopping at the first failure keeps slots
    // 0 .. voiceCount - 1 usable without gaps. Generations are not reset, so handles from before a
    // device change stay stale.
    for (auto& v : s.voices) {
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) {
            v.source = 0;
            break;
        }
        // Positions are then relative to the listener, as SetSourcePan needs.
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        v.busy = false;
        v.clip = nullptr;
        ++s.voiceCount;
    }
    if (s.voiceCount == 0) {
        error = "the sound device gave no voices";
        return false;
    }
    // Clips outlive devices but their buffers do not, so they are uploaded again here.
    for (auto& clip : s.clips) Upload(*clip);
    s.limiter = 1.0f;
    s.predicted = 0.0f;
    s.elapsed = 0.0;
    s.rendered = 0;
    s.stats = AudioStats{};
    ReadSettings();
    ApplyMaster();
    return true;
}

// Also undoes a half-finished opening, so each step checks what exists. The WAV file is left to
// the caller: Close finishes it, a failed OpenLoopback abandons it.
void Teardown() {
    State& s = S();
    if (s.context) {
        for (int i = 0; i < s.voiceCount; ++i) {
            VoiceSlot& v = s.voices[static_cast<std::size_t>(i)];
            Release(v);
            alDeleteSources(1, &v.source);
            v.source = 0;
        }
        // Comes after the sources are gone, since attached buffers cannot be deleted, and before
        // the context goes, since deleting needs it.
        for (auto& clip : s.clips) {
            if (clip->buffer) alDeleteBuffers(1, &clip->buffer);
            clip->buffer = 0;
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s.context);
        s.context = nullptr;
    }
    s.voiceCount = 0;
    if (s.device) alcCloseDevice(s.device);
    s.device = nullptr;
    s.render = nullptr;
    s.mode = AudioMode::Silent;
}

#ifdef PAINTDUEL_HAVE_ALSA
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

// A machine without a sound card would otherwise print a dozen lines from
// ALSA and OpenAL for the one warning that matters; a log level set by the
// user (ALSOFT_LOGLEVEL) is kept.
void QuietLibraries() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("ALSOFT_LOGLEVEL", "0", 0);
#ifdef PAINTDUEL_HAVE_ALSA
    snd_lib_error_set_handler(&DropAlsaMessage);
#endif
}

// The device is opened on a helper thread so that a sound server that
// hangs cannot hold up start-up; one that answers late is closed again.
ALCdevice* OpenDeviceWithin(const std::string& name, float timeoutSeconds, bool& timedOut) {
    if (!Backend::HasThreads()) {
        // The browser's audio context opens at once.
        timedOut = false;
        return alcOpenDevice(name.empty() ? nullptr : name.c_str());
    }
    struct Pending {
        std::mutex m;
        std::condition_variable cv;
        ALCdevice* device = nullptr;
        bool done = false;
        bool abandoned = false;
    };
    // Shared ownership, because the helper may still be running after this function has returned;
    // the name is copied into it for the same reason.
    auto p = std::make_shared<Pending>();
    std::thread([p, name] {
        // The slow call runs without the lock, so the waiting side can time out meanwhile.
        ALCdevice* d = alcOpenDevice(name.empty() ? nullptr : name.c_str());
        std::lock_guard<std::mutex> lock(p->m);
        if (p->abandoned && d) alcCloseDevice(d);
        if (!p->abandoned) p->device = d;
        p->done = true;
        p->cv.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(p->m);
    const auto wait = std::chrono::duration<float>(std::max(timeoutSeconds, 0.0f));
    // The lock is released while waiting and held again afterwards, so setting abandoned cannot
    // cross the helper's hand-over: one side gets the device. With a 1.5 s limit and an open
    // taking 3 s, nullptr is returned at 1.5 s and the helper closes the device at 3 s.
    timedOut = !p->cv.wait_for(lock, wait, [&] { return p->done; });
    if (timedOut) p->abandoned = true;
    return p->device;
}

}  // namespace

bool Audio::OpenOutput(const std::string& device, float timeoutSeconds) {
    Close();
    QuietLibraries();
    State& s = S();
    bool timedOut = false;
    s.device = OpenDeviceWithin(device, timeoutSeconds, timedOut);
    std::string error;
    if (!s.device) {
        error = timedOut ? "the sound output did not answer in time" : "no sound output device";
    } else {
        // Pairs of key and value ended by a 0; index 2 is the key of the limiter pair, so a 0
        // there ends the list after HRTF.
        ALCint attributes[] = {ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
        // A device that does not know the limiter refuses the whole list: it
        // ends before the limiter there.
        if (!Backend::AudioOutputLimiter()) attributes[2] = 0;
        // Must be set before StartContext: Upload and ApplyMaster go through Ready, which refuses
        // silent mode, and the clips would get no buffers.
        s.mode = AudioMode::Output;
        if (!StartContext(attributes, error)) Teardown();
    }
    if (s.mode == AudioMode::Silent) {
        Log::Warning("audio: " + error + "; the game plays without sound");
        return false;
    }
    return true;
}

// Takes the renderer's functions, the device, the file and the context in that order; a failure
// gives back what was already taken and leaves silent mode.
bool Audio::OpenLoopback(const std::filesystem::path& wav, std::string& error) {
    Close();
    State& s = S();
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    s.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !s.render) {
        error = "this OpenAL has no loopback rendering (ALC_SOFT_loopback)";
        s.render = nullptr;
        return false;
    }
    s.device = open(nullptr);
    if (!s.device || !supported(s.device, kSampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        error = "the loopback renderer does not mix 48 kHz stereo";
        Teardown();
        return false;
    }
    // Opened before the context is made, so a bad path fails before any clip is uploaded.
    if (!s.wav.Open(wav, 2, kSampleRate, error)) {
        Teardown();
        return false;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 kSampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_TRUE,
                                 0};
    s.mode = AudioMode::Loopback;
    if (!StartContext(attributes, error)) {
        s.wav.Abandon();
        Teardown();
        return false;
    }
    // Two values per stereo frame, allocated once here so that Update need not allocate them.
    s.mixBuffer.assign(static_cast<std::size_t>(kChunkFrames) * 2, 0.0f);
    s.pcmBuffer.assign(static_cast<std::size_t>(kChunkFrames) * 2, 0);
    return true;
}

// The device goes first, so nothing more can be rendered when the file is finished. With no file
// open, the result is true and error is untouched.
bool Audio::Close(std::string& error) {
    State& s = S();
    Teardown();
    if (s.wav.isOpen()) return s.wav.Finish(error);
    return true;
}

void Audio::Close() {
    std::string error;
    if (!Close(error)) Log::Error("audio: " + error);
}

AudioMode Audio::mode() {
    return S().mode;
}

namespace {

// Adds or replaces the clip of that name with AudioClip(name, source, rate).
template <class Source>
const AudioClip* PutClip(std::string name, Source&& source) {
    State& s = S();
    for (auto& existing : s.clips) {
        if (existing->name() != name) continue;
        // Voices still playing the old sound end first; the clip object
        // stays, so pointers handed out before keep working.
        for (int i = 0; i < s.voiceCount; ++i)
            if (s.voices[static_cast<std::size_t>(i)].clip == existing.get())
                Release(s.voices[static_cast<std::size_t>(i)]);
        // Possible only because the voices using this buffer were released just above.
        if (existing->buffer && Ready()) alDeleteBuffers(1, &existing->buffer);
        *existing = AudioClip(std::move(name), std::forward<Source>(source), Audio::kSampleRate);
        Upload(*existing);
        return existing.get();
    }
    s.clips.push_back(std::make_unique<AudioClip>(std::move(name), std::forward<Source>(source),
                                                  Audio::kSampleRate));
    Upload(*s.clips.back());
    return s.clips.back().get();
}

}  // namespace

const AudioClip* Audio::AddClip(std::string name, const std::vector<float>& samples) {
    return PutClip(std::move(name), samples);
}

const AudioClip* Audio::AddClip(std::string name, std::function<std::vector<float>()> recipe) {
    // The wrapper carries the function into PutClip unevaluated; Upload asks for the samples only
    // when a device is open.
    return PutClip(std::move(name), AudioClip::Recipe(std::move(recipe)));
}

const AudioClip* Audio::FindClip(std::string_view name) {
    for (const auto& clip : S().clips)
        if (clip->name() == name) return clip.get();
    return nullptr;
}

// Voices stop first, so that no source holds a buffer being deleted. Clip pointers handed out
// earlier are invalid afterwards.
void Audio::ClearClips() {
    State& s = S();
    StopAll();
    for (auto& clip : s.clips)
        if (clip->buffer && Ready()) alDeleteBuffers(1, &clip->buffer);
    s.clips.clear();
}

// Reuses a free slot or takes one over, sets up its source, and lowers the limiter at once if the
// new sum needs it. A null clip is not counted as a request; other refusals count as dropped and
// give an empty Voice.
Voice Audio::Play(const AudioClip* clip, const PlayParams& params) {
    State& s = S();
    if (!clip) return {};
    ++s.stats.playsRequested;
    if (!Ready() || !s.enabled || !clip->buffer) {
        ++s.stats.playsDropped;
        return {};
    }
    const int limit = std::min(s.voiceLimit, s.voiceCount);
    VoiceSlot* chosen = nullptr;
    int playing = 0;
    for (int i = 0; i < limit; ++i) {
        VoiceSlot& v = s.voices[static_cast<std::size_t>(i)];
        // Frees ended voices here too, so several plays between two Updates do not take over live
        // voices needlessly.
        if (v.busy && !SourcePlaying(v)) Release(v);
        if (!v.busy) {
            // The first free slot is kept, but the loop goes on so that playing counts the busy
            // ones.
            if (!chosen) chosen = &v;
        } else {
            ++playing;
        }
    }
    if (!chosen) {
        // Every voice busy: take the quietest, the oldest of equals.
        float quietest = 0.0f;
        for (int i = 0; i < limit; ++i) {
            VoiceSlot& v = s.voices[static_cast<std::size_t>(i)];
            if (v.params.loop) continue;
            const float level =
                v.params.volume * v.clip->PeakAhead(PlayheadOf(v), AudioClip::kBlock);
            // Levels within 1e-6 count as equal, and the lower serial wins. For levels 0.30, 0.12,
            // 0.12 with serials 5, 9, 7, the choice moves from the first to the second to the
            // third.
            if (!chosen || level < quietest - 1e-6f ||
                (level <= quietest + 1e-6f && v.serial < chosen->serial)) {
                chosen = &v;
                quietest = level;
            }
        }
        if (!chosen) {
            ++s.stats.playsDropped;
            return {};
        }
        // Must come before Release, which clears the clip and would make the contribution 0; the
        // taken voice would then stay in the sum. The floor at 0 covers a playhead that has moved
        // on since the sum was made.
        s.predicted = std::max(0.0f, s.predicted - Contribution(*chosen, PlayheadOf(*chosen)));
        Release(*chosen);
        ++s.stats.voicesStolen;
        --playing;
    }
    VoiceSlot& v = *chosen;
    v.clip = clip;
    v.params = params;
    // Values that are not finite are replaced before clamping: volume by 0, pitch by 1, pan by 0.
    v.params.volume = std::isfinite(params.volume) ? std::clamp(params.volume, 0.0f, 1.0f) : 0.0f;
    v.params.pitch = std::isfinite(params.pitch) ? std::clamp(params.pitch, 0.25f, 4.0f) : 1.0f;
    v.params.pan = std::isfinite(params.pan) ? std::clamp(params.pan, -1.0f, 1.0f) : 0.0f;
    v.busy = true;
    v.serial = ++s.serial;
    ++v.generation;
    // The source still carries the last play's settings, so buffer, gain, pitch, looping and
    // position are all set again before it starts.
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(clip->buffer));
    alSourcef(v.source, AL_GAIN, v.params.volume);
    alSourcef(v.source, AL_PITCH, v.params.pitch);
    alSourcei(v.source, AL_LOOPING, v.params.loop ? AL_TRUE : AL_FALSE);
    SetSourcePan(v.source, v.params.pan);
    alSourcePlay(v.source);
    ++s.stats.playsStarted;
    s.stats.mostVoices = std::max(s.stats.mostVoices, playing + 1);
    // Plays between Updates add to the running sum: three of 0.5 each at volume 1 give 0.5, 1.0
    // and 1.5, and the limiter goes from 1 to 0.9 to 0.6.
    Foresee(s.predicted + Contribution(v, 0));
    return Voice{static_cast<int>(&v - s.voices.data()), v.generation};
}

// Asks the source itself, so this turns false when the sound ends, even if the slot has not been
// freed yet.
bool Audio::IsPlaying(Voice voice) {
    VoiceSlot* v = Slot(voice);
    return v && SourcePlaying(*v);
}

void Audio::Stop(Voice voice) {
    if (VoiceSlot* v = Slot(voice)) Release(*v);
}

// A stale handle changes nothing. The limiter takes the new pan into account at the next Update.
void Audio::SetPan(Voice voice, float pan) {
    if (VoiceSlot* v = Slot(voice)) {
        v->params.pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
        SetSourcePan(v->source, v->params.pan);
    }
}

void Audio::SetVolume(Voice voice, float volume) {
    if (VoiceSlot* v = Slot(voice)) {
        v->params.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
        alSourcef(v->source, AL_GAIN, v->params.volume);
    }
}

// Empties the predicted sum but not the limiter, which climbs back in the following Updates.
void Audio::StopAll() {
    State& s = S();
    for (int i = 0; i < s.voiceCount; ++i) {
        VoiceSlot& v = s.voices[static_cast<std::size_t>(i)];
        if (v.busy) Release(v);
    }
    s.predicted = 0.0f;
}

int Audio::voicesPlaying() {
    State& s = S();
    int n = 0;
    for (int i = 0; i < s.voiceCount; ++i) n += s.voices[static_cast<std::size_t>(i)].busy ? 1 : 0;
    return n;
}

int Audio::voiceLimit() {
    return S().voiceLimit;
}

// Slots from the new limit upwards are released whatever they play, loops included, since Play
// looks only below the limit.
void Audio::SetVoiceLimit(int voices) {
    State& s = S();
    s.voiceLimit = std::clamp(voices, 1, kMaxVoices);
    for (int i = s.voiceLimit; i < s.voiceCount; ++i) {
        VoiceSlot& v = s.voices[static_cast<std::size_t>(i)];
        if (v.busy) Release(v);
    }
}

// The order matters: settings, ended voices, the new sum and the gain come before rendering, so a
// loopback stretch is mixed with the gain worked out for it.
void Audio::Update(float seconds) {
    State& s = S();
    ReadSettings();
    if (!Ready()) return;
    // Summed afresh from the real playheads, replacing the running sum that plays have added to.
    float predicted = 0.0f;
    int playing = 0;
    for (int i = 0; i < s.voiceCount; ++i) {
        VoiceSlot& v = s.voices[static_cast<std::size_t>(i)];
        if (!v.busy) continue;
        if (!SourcePlaying(v)) {
            Release(v);
            continue;
        }
        ++playing;
        predicted += Contribution(v, PlayheadOf(v));
    }
    s.stats.mostVoices = std::max(s.stats.mostVoices, playing);
    // Recover towards unity (or towards what the sum allows) ...
    const float level = predicted * s.volume;
    const float allowed = level > kLimiterCeiling ? kLimiterCeiling / level : 1.0f;
    if (allowed > s.limiter) {
        const float dt = std::max(seconds, 0.0f);
        // Closes a share of the gap that depends on time, not frame rate, and cannot overshoot.
        // From 0.5 towards 1, 0.25 s closes 63 percent and gives about 0.816.
        s.limiter += (allowed - s.limiter) * (1.0f - std::exp(-dt / kLimiterRelease));
    }
    // Needed even when the limiter did not move, to apply a changed volume or sound setting;
    // Foresee applies the gain only when it lowers it.
    ApplyMaster();
    // ... and cut at once where the sum needs it.
    Foresee(predicted);

    if (s.mode != AudioMode::Loopback || !s.render || !(seconds > 0.0f)) return;
    s.elapsed += seconds;
    // Rounds the total, not the step: steps of 0.0167 s are 801.6 frames each and give 802, 801
    // and 802 frames.
    const auto due = static_cast<std::uint64_t>(std::llround(s.elapsed * kSampleRate));
    while (s.rendered < due) {
        const auto frames =
            static_cast<int>(std::min<std::uint64_t>(due - s.rendered, kChunkFrames));
        s.render(s.device, s.mixBuffer.data(), frames);
        for (int i = 0; i < frames * 2; ++i) {
            const float x = s.mixBuffer[static_cast<std::size_t>(i)];
            const float a = std::abs(x);
            // Measured before the clamp, so it can exceed 1 and show that the mix went over full
            // scale.
            if (a > s.stats.loudestOutput) s.stats.loudestOutput = a;
            // Keeps the scaled value within 16 bits: 1.5 becomes 32767 and -1 becomes -32767.
            const float c = std::clamp(x, -1.0f, 1.0f);
            s.pcmBuffer[static_cast<std::size_t>(i)] =
                static_cast<std::int16_t>(std::lround(c * 32767.0f));
        }
        s.wav.Write(s.pcmBuffer.data(), static_cast<std::size_t>(frames));
        s.rendered += static_cast<std::uint64_t>(frames);
        s.stats.framesRendered += static_cast<std::uint64_t>(frames);
    }
}

bool Audio::enabled() {
    return Settings::GetInt(kSoundKey, 1) != 0;
}

// Stores first, because ReadSettings takes the value back from the stored settings; ApplyMaster
// then makes it heard without waiting for Update.
void Audio::SetEnabled(bool on) {
    Settings::SetInt(kSoundKey, on ? 1 : 0);
    ReadSettings();
    ApplyMaster();
}

float Audio::volume() {
    const float v = Settings::GetFloat(kVolumeKey, 1.0f);
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

void Audio::SetVolume(float volume) {
    Settings::SetFloat(kVolumeKey, std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f);
    ReadSettings();
    ApplyMaster();
}

float Audio::masterGain() {
    return S().master;
}

float Audio::limiterGain() {
    return S().limiter;
}

void Audio::SetListenerView(const Mat4& viewProjection) {
    S().view = viewProjection;
    S().hasView = true;
}

void Audio::ClearListenerView() {
    S().hasView = false;
}

float Audio::PanFor(const Vec3& world) {
    const State& s = S();
    if (!s.hasView) return 0.0f;
    const Vec4 clip = s.view * Vec4(world, 1.0f);
    // A point on or behind the camera plane has no usable screen position and is centred; written
    // this way round, the test also catches NaN.
    if (!(clip.w > 1e-6f)) return 0.0f;
    // Perspective divide: x 3 with w 6 gives pan 0.5, while x 8 with w 4 gives 2, off screen, and
    // is clamped to 1.
    const float x = clip.x / clip.w;
    return std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f;
}

// Closing leaves the counts alone, so they can be read after a run; StartContext clears them when
// a device is opened.
const AudioStats& Audio::stats() {
    return S().stats;
}

void Audio::ResetStats() {
    S().stats = AudioStats{};
}

}  // namespace engine
