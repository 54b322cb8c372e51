/*
 * Plays clips through Audio's global state and checks the outcome by handles, counters and the
 * samples that reach a file. In the fixture tests a loopback device is opened first, Update calls
 * then move time on by sixtieths of a second, and Finish closes the device so that the written
 * samples can be read and measured. Positions in that file are therefore counted in the frames
 * stepped so far, and changing a step count shifts the measuring windows after it. The tests
 * outside the fixture cover runs without a device and open or close one themselves.
 */
#include "engine/audio/Audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSource.h"
#include "engine/audio/WavFile.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "support/CountingAllocator.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The sine starts at phase zero and the sample count is rounded down. Two tones with the same
// arguments are identical, so voices started together add up in phase, which the limiter test
// relies on for its load.
std::vector<float> Tone(float hz, float seconds, float level) {
    std::vector<float> s(static_cast<std::size_t>(seconds * Audio::kSampleRate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = level * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) /
                                Audio::kSampleRate);
    return s;
}

// A loopback device writing to a file in the test's temp folder; the file is
// read back by Finish.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::UseMemory();
        // The file takes the name of the running test, so two tests never write to the same file.
        path_ =
            std::filesystem::path(::testing::TempDir()) /
            (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".wav");
        std::string error;
        // A failed ASSERT here skips the test body, but TearDown still runs, so TearDown must cope
        // with a device that was not opened.
        ASSERT_TRUE(Audio::OpenLoopback(path_, error)) << error;
        Audio::SetVoiceLimit(Audio::kDefaultVoiceLimit);
        tone_ = Audio::AddClip("tone", Tone(440, 2.0f, 0.9f));
    }
    void TearDown() override {
        // Tests that called Finish have closed the device already, so a second Close has to be
        // harmless. It comes before the file is removed, because the device writes to that file.
        // Clips and the voice limit are global and would otherwise carry over into the next test.
        Audio::Close();
        Audio::ClearClips();
        Audio::SetVoiceLimit(Audio::kDefaultVoiceLimit);
        std::filesystem::remove(path_);
    }
    // Audio time moves only through these updates, not with the wall clock: 90 calls give 1.5 s of
    // sound however fast the test runs.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Audio::Update(kFrame);
    }
    WavData Finish() {
        std::string error;
        // The file is read only after Close has reported success. These are EXPECTs because a
        // fatal ASSERT can't be used in a function that returns a value; after a failure the test
        // goes on with whatever ReadWav left in wav.
        EXPECT_TRUE(Audio::Close(error)) << error;
        WavData wav;
        EXPECT_TRUE(ReadWav(path_, wav, error)) << error;
        return wav;
    }
    // Mean square of each channel over frames [from, to).
    static void Energy(const WavData& w, std::size_t from, std::size_t to, double& l, double& r) {
        l = r = 0;
        for (std::size_t i = from; i < to && i < w.frames(); ++i) {
            // Samples are interleaved, left at 2i and right at 2i + 1, so the data must be stereo.
            // Dividing by 32768 brings 16-bit values into the range -1 to 1.
            l += std::pow(w.samples[2 * i] / 32768.0, 2);
            r += std::pow(w.samples[2 * i + 1] / 32768.0, 2);
        }
        // The divisor is the width asked for, even if the file ends earlier, so missing frames
        // count as silence. The range must not be empty: to has to be greater than from.
        l /= static_cast<double>(to - from);
        r /= static_cast<double>(to - from);
    }
    static int Peak(const WavData& w) {
        int p = 0;
        // Widening to int first keeps the magnitude of -32768, which is 32768 and doesn't fit in
        // 16 bits.
        for (std::int16_t s : w.samples) p = std::max(p, std::abs(static_cast<int>(s)));
        return p;
    }

    std::filesystem::path path_;
    const AudioClip* tone_ = nullptr;
};

TEST_F(AudioTest, FileHoldsTheRenderedGameTimeInStereo) {
    Audio::Play(tone_);
    Frames(90);  // 1.5 s
    WavData w = Finish();
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.sampleRate, Audio::kSampleRate);
    EXPECT_EQ(w.frames(),
              static_cast<std::size_t>(std::llround(90.0 * kFrame * Audio::kSampleRate)));
    double l, r;
    Energy(w, 0, w.frames(), l, r);
    // A sine of level 0.9 has a mean square of 0.81 / 2 = 0.405, shared by the two channels. The
    // bound of 0.05 only has to tell sound from near silence; the tone lasts 2 s, so it fills the
    // whole 1.5 s.
    EXPECT_GT(l, 0.05);
    EXPECT_NEAR(l, r, l * 0.01) << "a centred voice is even on both sides";
}

// The expected shares follow an equal-power pan: the left share is the squared cosine of (pan + 1)
// * 45 degrees. For pan -0.5 that is cos²(22.5°) = 0.854, and the right side gets the remaining
// 0.146.
TEST_F(AudioTest, PanPlacesTheVoiceBetweenTheSpeakers) {
    struct Row {
        float pan;
        double leftShare;  // left energy / both
    };
    for (Row row :
         {Row{-1.0f, 1.0}, Row{-0.5f, 0.854}, Row{0.0f, 0.5}, Row{0.5f, 0.146}, Row{1.0f, 0.0}}) {
        PlayParams p;
        p.pan = row.pan;
        Voice v = Audio::Play(tone_, p);
        // Each row takes seven frames, six sounding and one after the stop, which keeps the rows
        // apart in the file. perRow below must match this sum.
        Frames(6);
        Audio::Stop(v);
        Frames(1);
    }
    WavData w = Finish();
    const std::size_t perRow = static_cast<std::size_t>(7 * kFrame * Audio::kSampleRate);
    int index = 0;
    for (double expected : {1.0, 0.854, 0.5, 0.146, 0.0}) {
        double l, r;
        // Measuring starts 1000 samples into the row, past the start of the voice and anything
        // left of the row before it.
        const std::size_t from = perRow * static_cast<std::size_t>(index) + 1000;
        Energy(w, from, from + 3000, l, r);
        EXPECT_NEAR(l / (l + r), expected, 0.08) << "row " << index;
        ++index;
    }
}

TEST_F(AudioTest, VoiceLimitTakesTheQuietestThenTheOldestButNeverALoop) {
    Audio::SetVoiceLimit(4);
    // Voices differ only in volume and looping, so those two and the order of the calls decide
    // which one gives way.
    auto play = [&](float volume, bool loop = false) {
        PlayParams p;
        p.volume = volume;
        p.loop = loop;
        return Audio::Play(tone_, p);
    };
    Voice loud = play(0.9f);
    Voice quietOld = play(0.2f);
    Voice quietNew = play(0.2f);
    // The loop is the quietest voice of all at 0.05. A rule that looked at volume alone would take
    // it instead of one of the 0.2 voices.
    Voice loop = play(0.05f, true);
    Frames(1);
    EXPECT_EQ(Audio::voicesPlaying(), 4);
    Voice fifth = play(0.5f);
    EXPECT_TRUE(fifth);
    EXPECT_FALSE(Audio::IsPlaying(quietOld)) << "the older of the two quietest gives way";
    for (Voice v : {loud, quietNew, loop, fifth}) EXPECT_TRUE(Audio::IsPlaying(v));
    EXPECT_EQ(Audio::stats().voicesStolen, 1);
    EXPECT_EQ(Audio::voicesPlaying(), 4);

    // A stale handle does nothing to the voice now in its slot.
    Audio::Stop(quietOld);
    Audio::SetVolume(quietOld, 0.0f);
    EXPECT_TRUE(Audio::IsPlaying(fifth));

    // Only loops left: the play is dropped.
    Audio::StopAll();
    // Four loops fill the limit of 4. Even a play at full volume finds no voice it may take, so it
    // returns an empty handle and counts as dropped, not stolen.
    for (int i = 0; i < 4; ++i) play(0.1f, true);
    EXPECT_FALSE(play(1.0f));
    EXPECT_EQ(Audio::stats().playsDropped, 1);
}

TEST_F(AudioTest, LimiterKeepsAHundredSimultaneousPopsFromClipping) {
    // The pop lasts 0.08 s, just under five frames, so the twelve frames stepped after it let it
    // end before the crowd starts.
    const AudioClip* pop = Audio::AddClip("pop", Tone(900, 0.08f, 0.9f));
    Audio::SetVoiceLimit(Audio::kMaxVoices);
    // One pop alone passes untouched.
    Audio::Play(pop);
    Frames(12);
    EXPECT_FLOAT_EQ(Audio::stats().lowestLimiterGain, 1.0f);
    // All the pops start between two updates and so run in phase. With 64 voices at 0.9 the plain
    // sum is 57.6 times full scale, before any loss from panning, so the gain has to fall far
    // below the 0.05 checked later.
    for (int i = 0; i < 100; ++i) Audio::Play(pop);
    Frames(6);
    // Read before the recovery, so the value belongs to the crowd and not to the last pop.
    const float cut = Audio::stats().lowestLimiterGain;
    // ... and the master recovers once the crowd is over.
    Frames(120);
    Audio::Play(pop);
    Frames(12);
    const AudioStats stats = Audio::stats();
    WavData w = Finish();
    EXPECT_LT(cut, 0.05f);
    EXPECT_GT(Audio::limiterGain(), 0.95f);
    // The first pop has ended: 100 plays on 64 voices.
    EXPECT_EQ(stats.voicesStolen, 100 - Audio::kMaxVoices);
    EXPECT_LE(stats.loudestOutput, 1.0f);
    EXPECT_LT(Peak(w), 32767) << "no sample reaches full scale";
    EXPECT_GT(Peak(w), 0.5 * 32767) << "the crowd is loud, not muted";
    // The last pop is as loud as the first.
    const std::size_t frame = static_cast<std::size_t>(kFrame * Audio::kSampleRate);
    // Looks at both channels and has no bounds check, so the range must lie within the file. The
    // steps above add up to 12 + 6 + 120 + 12 = 150 frames, which is where the last window ends.
    auto peakIn = [&](std::size_t from, std::size_t to) {
        int p = 0;
        for (std::size_t i = 2 * from; i < 2 * to; ++i)
            p = std::max(p, std::abs(static_cast<int>(w.samples[i])));
        return p;
    };
    // The last pop starts at frame 12 + 6 + 120 = 138. Both windows are twelve frames long and
    // begin with a pop, so equal peaks mean the limiter has let go completely.
    EXPECT_NEAR(peakIn(138 * frame, 150 * frame), peakIn(0, 12 * frame), 0.02 * 32767);
}

TEST_F(AudioTest, SoundOffIsSilentAtOnceAndStartsNothing) {
    PlayParams loop;
    loop.loop = true;
    Voice hum = Audio::Play(tone_, loop);
    Frames(10);
    Audio::SetEnabled(false);
    // The fallback of 1 differs from the expected 0, so this passes only if the switch was really
    // stored. The volume check below works the same way.
    EXPECT_EQ(Settings::GetInt("Sound", 1), 0);
    EXPECT_EQ(Audio::masterGain(), 0.0f);
    EXPECT_FALSE(Audio::Play(tone_));
    Frames(10);
    Audio::SetEnabled(true);
    Audio::SetVolume(0.5f);
    EXPECT_FLOAT_EQ(Settings::GetFloat("Volume", 1.0f), 0.5f);
    Frames(10);
    // Switching sound off mutes the running loop without ending it, so it is heard again
    // afterwards under its old handle.
    EXPECT_TRUE(Audio::IsPlaying(hum));
    WavData w = Finish();
    const std::size_t frame = static_cast<std::size_t>(kFrame * Audio::kSampleRate);
    double on, off, half, ignored;
    // Sound is on in frames 0 to 10, off in 10 to 20 and at half volume in 20 to 30. Each window
    // starts two frames after a change to leave the fade out.
    Energy(w, 2 * frame, 9 * frame, on, ignored);
    // The device fades the gain out over about a frame (no click), then
    // nothing at all.
    Energy(w, 12 * frame, 20 * frame, off, ignored);
    Energy(w, 22 * frame, 30 * frame, half, ignored);
    EXPECT_GT(on, 0.1);
    EXPECT_EQ(off, 0.0);
    EXPECT_NEAR(half / on, 0.25, 0.03) << "half the volume is a quarter of the energy";
}

TEST_F(AudioTest, PlayingAllocatesNothing) {
    const AudioClip* pop = Audio::AddClip("pop", Tone(900, 0.05f, 0.5f));
    // One play and two updates come before counting starts, so that memory set up on first use is
    // not charged to the loop.
    Audio::Play(pop);
    Frames(2);
    CountingAllocator::Start();
    for (int i = 0; i < 500; ++i) {
        PlayParams p;
        // Pitch runs through ten values from 0.5 to 1.4, and an update follows every seventh play,
        // so voices are started, changed and mixed while allocations are counted.
        p.pitch = 0.5f + static_cast<float>(i % 10) * 0.1f;
        Voice v = Audio::Play(pop, p);
        Audio::SetPan(v, -0.3f);
        if (i % 7 == 0) Audio::Update(kFrame);
    }
    EXPECT_EQ(CountingAllocator::Stop(), 0);
}

TEST_F(AudioTest, SoundSourceLoopsFollowTheObjectAndStopWithIt) {
    Scene scene;
    // The callback asks for the main camera at the time of the call, so the camera may be created
    // later, as it is here. Without one it returns an empty optional.
    AudioSystem::Ensure(scene, []() -> std::optional<Mat4> {
        if (const Camera* camera = Camera::main()) return camera->viewProjectionMatrix();
        return std::nullopt;
    });
    GameObject* cam = CreateObject("Camera");
    cam->transform().SetPosition(Vec3(0, 0, -10));
    cam->AddComponent<Camera>([](Camera& c) { c.SetAspect(1.0f); });
    GameObject* go = CreateObject("Hum");
    go->transform().SetPosition(Vec3(-3, 0, 0));
    auto* source = go->AddComponent<SoundSource>([&](SoundSource& s) {
        s.clip = tone_;
        s.loop = true;
    });
    scene.Frame(kFrame);  // the listener looks through the camera from now on
    source->Play();
    EXPECT_LT(Audio::PanFor(go->transform().position()), -0.2f);
    scene.Frame(kFrame);
    EXPECT_TRUE(source->isPlaying());
    go->transform().SetPosition(Vec3(3, 0, 0));
    scene.Advance(0.2f);
    go->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    scene.Advance(0.1f);
    WavData w = Finish();
    const std::size_t frame = static_cast<std::size_t>(kFrame * Audio::kSampleRate);
    double l, r;
    // The source starts after the first frame, so it is heard on the left only in the second one.
    // The window skips the first 200 samples of that frame.
    Energy(w, frame + 200, 2 * frame, l, r);
    EXPECT_GT(l, 2 * r) << "on the left of the screen";
    // The object moves after frame 2, and 0.2 s is another twelve frames. Frames 6 to 12 lie
    // inside that stretch, clear of the move and of the stop.
    Energy(w, 6 * frame, 12 * frame, l, r);
    EXPECT_GT(r, 2 * l) << "followed to the right";
    // The 0.1 s after deactivation is six frames; checking only the last three leaves time for a
    // fade.
    Energy(w, w.frames() - 3 * frame, w.frames(), l, r);
    EXPECT_EQ(l + r, 0.0) << "stopped with its object";
}

TEST_F(AudioTest, ReplacingAClipKeepsItsPointerAndEndsItsVoices) {
    Voice v = Audio::Play(tone_);
    Frames(1);
    const AudioClip* again = Audio::AddClip("tone", Tone(220, 0.5f, 0.3f));
    // Code may hold on to a clip pointer, so a new clip under a known name must fill the same
    // object. Voices still playing the old samples have to end first.
    EXPECT_EQ(again, tone_);
    EXPECT_FALSE(Audio::IsPlaying(v));
    EXPECT_NEAR(tone_->length(), 0.5f, 1e-4f);
    EXPECT_NEAR(tone_->peak(), 0.3f, 1e-3f);
    EXPECT_TRUE(Audio::IsPlaying(Audio::Play(tone_))) << "the new samples are on the device";
    EXPECT_EQ(Audio::FindClip("tone"), tone_);
}

TEST(AudioSilentTest, NoDeviceMeansOneWarningAndPlaysThatChangeNothing) {
    Settings::UseMemory();
    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Audio::OpenOutput("paintduel test: no such device", 1.0f));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(Audio::mode(), AudioMode::Silent);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("audio:"));
    const AudioClip* clip = Audio::AddClip("tone", Tone(440, 0.1f, 0.5f));
    // Counters are global and may hold values from earlier tests, so they are cleared before exact
    // counts are checked.
    Audio::ResetStats();
    EXPECT_FALSE(Audio::Play(clip));
    Audio::Update(kFrame);
    EXPECT_EQ(Audio::stats().playsRequested, 1);
    EXPECT_EQ(Audio::stats().playsDropped, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "the warning is said once";
    Audio::ClearClips();
}

TEST(AudioSilentTest, RecipeClipsAreMadeOnceWhenADeviceOrAReaderFirstNeedsThem) {
    Settings::UseMemory();
    // This test has no fixture, so it makes sure itself that no device is open; an open one would
    // make the clips as they are added.
    Audio::Close();
    int made = 0;
    // The counter is captured by reference, so copies of the recipe all count into the same
    // variable. The clips should be cleared before it goes out of scope.
    auto recipe = [&made] {
        ++made;
        return Tone(440, 0.25f, 0.5f);
    };
    const AudioClip* a = Audio::AddClip("a", recipe);
    const AudioClip* b = Audio::AddClip("b", recipe);
    Audio::ResetStats();
    EXPECT_FALSE(Audio::Play(a));
    Audio::Update(kFrame);
    EXPECT_EQ(made, 0) << "a silent run makes no samples";
    EXPECT_EQ(Audio::stats().playsRequested, 1) << "but its plays are counted as before";
    EXPECT_EQ(Audio::stats().playsDropped, 1);

    EXPECT_NEAR(a->length(), 0.25f, 1e-4f);
    EXPECT_NEAR(a->peak(), 0.5f, 1e-3f);
    EXPECT_EQ(made, 1) << "reading the clip makes it, once";
    EXPECT_EQ(a->samples(),
              AudioClip("eager", Tone(440, 0.25f, 0.5f), Audio::kSampleRate).samples())
        << "the same samples as given directly";

    const auto wav = std::filesystem::path(::testing::TempDir()) / "recipe-clips.wav";
    std::string error;
    ASSERT_TRUE(Audio::OpenLoopback(wav, error)) << error;
    // Clip a was made by the reads above, so opening the device adds only b: 1 + 1 = 2.
    EXPECT_EQ(made, 2) << "the device takes every clip's buffer";
    EXPECT_TRUE(Audio::IsPlaying(Audio::Play(b)));
    Audio::AddClip("c", recipe);
    EXPECT_EQ(made, 3) << "added while a device is open: made at once";
    Audio::Close();
    ASSERT_TRUE(Audio::OpenLoopback(wav, error)) << error;
    EXPECT_EQ(made, 3) << "a device opened again makes nothing again";
    Audio::Close();
    Audio::ClearClips();
    std::filesystem::remove(wav);
}

TEST(AudioSilentTest, LoopbackToAFolderThatDoesNotExistFailsWithTheFileName) {
    std::string error;
    const auto bad = std::filesystem::path(::testing::TempDir()) / "no-such-folder" / "out.wav";
    EXPECT_FALSE(Audio::OpenLoopback(bad, error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
    // A failed open must leave the system in silent mode, not half open.
    EXPECT_EQ(Audio::mode(), AudioMode::Silent);
}

}  // namespace
