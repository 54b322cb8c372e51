// The duel heard through the loopback renderer: a seeded headless duel with
// --audio-out, the file against the duel report and the moments it counts;
// and the "not yet" tick of a press made while the next shot still charges.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/game/DuelReport.h"
#include "app/session/GameRunner.h"
#include "app/sound/DuelSounds.h"
#include "app/sound/SoundBank.h"
#include "combatants/Player.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"
#include "engine/audio/WavFile.h"
#include "engine/platform/Input.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "flow/DuelEvents.h"
#include "support/ArenaSession.h"
#include "support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kPi = 3.14159265358979323846;

// Game times of the shots and landings while a run plays.
struct Moments {
    static inline std::vector<float> shots;
    static inline std::vector<float> landings;
    static void Shot(Side*) { shots.push_back(engine::Time::time()); }
    static void Landed(Side*, engine::Vec3, int) { landings.push_back(engine::Time::time()); }
};

class DuelSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetTerminalEnabled(false);
        Moments::shots.clear();
        Moments::landings.clear();
        DuelEvents::OnShotFired.AddListener(Listener<Side*>::Of(&Moments::Shot));
        DuelEvents::OnBallLanded.AddListener(
            Listener<Side*, engine::Vec3, int>::Of(&Moments::Landed));
    }
    void TearDown() override {
        DuelEvents::OnShotFired.RemoveListener(Listener<Side*>::Of(&Moments::Shot));
        DuelEvents::OnBallLanded.RemoveListener(
            Listener<Side*, engine::Vec3, int>::Of(&Moments::Landed));
        engine::Audio::Close();
        engine::Log::SetTerminalEnabled(true);
    }
    Options Duel(const std::string& wav, const std::string& data = "data") const {
        Options o;
        o.headless = true;
        o.autoplay = true;
        o.levels = 1;
        // A duel whose shots start clear of louder sounds (in seed 11's, since
        // the first level changed, the computer's shot starts in the loud
        // decay of a landing 70 ms earlier, and no energy test can hear it).
        o.seed = 12;
        o.dataDir = (dir / data).string();
        o.assetsDir = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
        o.audioOut = wav.empty() ? "" : (dir / wav).string();
        return o;
    }
    static engine::WavData Read(const fs::path& p) {
        engine::WavData w;
        std::string error;
        EXPECT_TRUE(engine::ReadWav(p, w, error)) << error;
        return w;
    }
    static std::string Bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    TestFolder folder{"sound"};
    const fs::path& dir = folder.path();
};

// Mean square of one channel (0 left, 1 right) over game seconds [from, to).
double Energy(const engine::WavData& w, int channel, double from, double to) {
    const auto a = static_cast<std::size_t>(std::max(0.0, from) * w.sampleRate);
    const auto b = std::min(w.frames(), static_cast<std::size_t>(to * w.sampleRate));
    double sum = 0;
    for (std::size_t i = a; i < b; ++i)
        sum += std::pow(w.samples[2 * i + static_cast<std::size_t>(channel)] / 32768.0, 2);
    return b > a ? sum / static_cast<double>(b - a) : 0.0;
}

// Share of the energy of `x` (sampled at `rate`) above `hz`, from its
// discrete Fourier transform (Parseval: the bins' powers sum to the energy).
double ShareAbove(const std::vector<float>& x, double hz, int rate) {
    const std::size_t n = x.size();
    double above = 0, total = 0;
    for (std::size_t k = 0; k <= n / 2; ++k) {
        double re = 0, im = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double a = 2.0 * kPi * static_cast<double>(k * i % n) / static_cast<double>(n);
            re += x[i] * std::cos(a);
            im -= x[i] * std::sin(a);
        }
        // Bins between 0 and n / 2 stand for their mirror too.
        const double power = (re * re + im * im) * (k == 0 || 2 * k == n ? 1.0 : 2.0);
        total += power;
        if (static_cast<double>(k) * rate / static_cast<double>(n) > hz) above += power;
    }
    return total > 0 ? above / total : 0.0;
}

TEST_F(DuelSoundTest, FileFollowsTheDuelAndIsTheSameForTheSameSeed) {
    HeadlessOutcome first = RunHeadless(Duel("first.wav"));
    ASSERT_EQ(first.exitCode, 0) << first.error;
    ASSERT_EQ(first.levels.size(), 1u);
    const std::vector<float> shots = Moments::shots, landings = Moments::landings;

    engine::WavData w = Read(dir / "first.wav");
    ASSERT_EQ(w.channels, 2);
    // As long as the game clock ran, to the sample.
    EXPECT_EQ(w.frames(), static_cast<std::size_t>(
                              std::llround(first.frames * static_cast<double>(kFrame) * 48000)));
    EXPECT_NEAR(static_cast<double>(w.frames()) / w.sampleRate, first.gameSeconds, kFrame);

    // Every shot the report counts is heard: the sound of a frame's events
    // starts with the stretch mixed for that frame. Heard on the side it is
    // panned to: in the other, or in both summed, a louder sound already
    // ringing can hide it (the landing at 9.1 s, under a stickman's death
    // and a plop).
    const LevelResult& level = first.levels[0];
    EXPECT_EQ(static_cast<int>(shots.size()), level.shots[0] + level.shots[1]);
    EXPECT_GE(landings.size(), shots.size() - 2) << "balls still flying at the end may not land";
    for (const auto* moments : {&shots, &landings}) {
        for (float t : *moments) {
            bool rises = false;
            for (int channel : {0, 1}) {
                const double before = Energy(w, channel, t - 3 * kFrame, t - kFrame);
                const double after = Energy(w, channel, t - kFrame, t + kFrame);
                rises = rises || after > 1.1 * before + 1e-6;
            }
            EXPECT_TRUE(rises) << (moments == &shots ? "shot" : "landing") << " at " << t << " s";
        }
    }

    // The same seed again: the same file, byte for byte, and the same duel.
    HeadlessOutcome second = RunHeadless(Duel("second.wav", "data2"));
    ASSERT_EQ(second.exitCode, 0) << second.error;
    EXPECT_EQ(Bytes(dir / "first.wav"), Bytes(dir / "second.wav"));
    // Sound changes nothing in the duel: a run without a file plays the same.
    HeadlessOutcome silent = RunHeadless(Duel("", "data3"));
    EXPECT_EQ(silent.hashes, first.hashes);
    EXPECT_EQ(silent.levels[0].Line(), level.Line());
}

TEST_F(DuelSoundTest, SoundOffGivesSilenceOfTheSameLength) {
    engine::Settings::Open(dir / "data");
    engine::Settings::SetInt("Sound", 0);
    HeadlessOutcome r = RunHeadless(Duel("off.wav"));
    ASSERT_EQ(r.exitCode, 0) << r.error;
    engine::WavData w = Read(dir / "off.wav");
    EXPECT_NEAR(static_cast<double>(w.frames()) / w.sampleRate, r.gameSeconds, kFrame);
    EXPECT_GT(w.frames(), 48000u);
    for (std::int16_t s : w.samples)
        if (s != 0) {
            ADD_FAILURE() << "a sample is not silent";
            break;
        }
    EXPECT_GT(Moments::shots.size(), 0u);
}

TEST_F(DuelSoundTest, WithoutADeviceTheGameStartsAndPlaysALevelSilently) {
    engine::LogCapture log;
    EXPECT_FALSE(engine::Audio::OpenOutput("paintduel test: no such device", 1.0f));
    ArenaSessionDef def;
    def.seed = 11;
    def.assetsDir = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
    std::string error;
    std::vector<engine::SynthDef> sounds;
    ASSERT_TRUE(
        LoadSoundBank(def.assetsDir + "/sounds.json", DuelSounds::SoundNames(), sounds, error))
        << error;
    InstallSoundBank(sounds);
    auto session = ArenaSession::Create(def, error);
    ASSERT_TRUE(session) << error;
    engine::Audio::ResetStats();
    for (int i = 0; i < 60 * 120 && session->report().results().empty(); ++i) session->Step();
    ASSERT_EQ(session->report().results().size(), 1u);
    const engine::AudioStats& stats = engine::Audio::stats();
    EXPECT_GT(stats.playsRequested, 10);
    EXPECT_EQ(stats.playsDropped, stats.playsRequested);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "one line for the missing device";
}

// The tick as synthesised: short, high and soft beside the shot it did not
// fire.
TEST_F(DuelSoundTest, RefusedPressTickIsAShortSoftHighClick) {
    std::vector<engine::SynthDef> sounds;
    std::string error;
    ASSERT_TRUE(LoadSoundBank(std::string(PAINTDUEL_SOURCE_DIR) + "/assets/sounds.json",
                              DuelSounds::SoundNames(), sounds, error))
        << error;
    auto named = [&](const char* name) {
        return *std::find_if(sounds.begin(), sounds.end(),
                             [&](const engine::SynthDef& d) { return d.name == name; });
    };
    const engine::SynthDef tick = named("tick"), shot = named("shot");
    const std::vector<float> samples = engine::Synthesize(tick, 48000);
    EXPECT_LE(tick.duration(), 0.06f);
    EXPECT_GE(ShareAbove(samples, 1000.0, 48000), 0.9) << "energy above 1 kHz";
    EXPECT_LE(tick.peak * DuelSounds::kRefusedTickVolume, 0.25f * shot.peak);
}

// The same duel twice, through the pointer queue, the second with one press
// while the player's next shot charges: the mixes are the same to the
// sample up to the press's frame and differ by a tick from there, and the
// duel itself plays the same.
TEST_F(DuelSoundTest, RefusedPressTicksAtItsFrameAndChangesNothingElse) {
    std::vector<engine::SynthDef> sounds;
    std::string error;
    const std::string assets = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
    ASSERT_TRUE(LoadSoundBank(assets + "/sounds.json", DuelSounds::SoundNames(), sounds, error))
        << error;
    InstallSoundBank(sounds);
    struct Run {
        engine::WavData wav;
        std::vector<std::uint64_t> hashes;
        int pressFrame = -1;
        int refused = 0;
    };
    auto play = [&](bool press) {
        Run run;
        const fs::path wav = dir / (press ? "press.wav" : "plain.wav");
        EXPECT_TRUE(engine::Audio::OpenLoopback(wav, error)) << error;
        ArenaSessionDef def;
        def.seed = 11;
        def.assetsDir = assets;
        auto s = ArenaSession::Create(def, error);
        EXPECT_TRUE(s) << error;
        if (!s) return run;
        int frame = 0;
        auto step = [&](int frames = 1) {
            for (int i = 0; i < frames; ++i, ++frame) s->scene().Frame(kFrame);
        };
        auto tap = [&](glm::vec2 p) {
            engine::Input::PushPointerDown(p);
            step();
            engine::Input::PushPointerUp(p);
            step();
        };
        const engine::Button& start = *s->arena().tapToPlay;
        while (!start.gameObject().activeInHierarchy() && frame < 300) step();
        tap(start.GetComponent<engine::RectTransform>()->screenRect().center());
        Player& player = *s->arena().player;
        while (!player.canShoot && frame < 900) step();
        const glm::vec2 middle = glm::vec2(engine::Input::screenSize()) * 0.5f;
        tap(middle);
        EXPECT_FALSE(player.canShoot) << "the shot fired";
        step(25);
        auto refused = Listener<Side*>::Of(&run, [&run](Side*) { ++run.refused; });
        DuelEvents::OnShotRefused.AddListener(refused);
        if (press) {
            run.pressFrame = frame;
            engine::Input::PushPointerDown(middle);
        }
        step(10);
        if (press) engine::Input::PushPointerUp(middle);
        step(120);
        DuelEvents::OnShotRefused.RemoveListener(refused);
        run.hashes = s->report().hashes();
        s.reset();
        EXPECT_TRUE(engine::Audio::Close(error)) << error;
        run.wav = Read(wav);
        engine::Input::Reset();
        return run;
    };
    const Run plain = play(false), pressed = play(true);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(plain.refused, 0);
    EXPECT_EQ(pressed.refused, 1);
    ASSERT_FALSE(plain.hashes.empty());
    EXPECT_EQ(pressed.hashes, plain.hashes) << "the refused press changed the duel";
    ASSERT_EQ(pressed.wav.samples.size(), plain.wav.samples.size());

    // The first sample that differs is in the press's frame.
    std::size_t first = 0;
    while (first < plain.wav.samples.size() &&
           plain.wav.samples[first] == pressed.wav.samples[first])
        ++first;
    ASSERT_LT(first, plain.wav.samples.size()) << "the press made no sound";
    const double at = static_cast<double>(first / 2) / 48000.0;
    EXPECT_NEAR(at, pressed.pressFrame * static_cast<double>(kFrame), 1.5 * kFrame);
    // What the press added: a high click, over within a tenth of a second.
    std::vector<float> added;
    double early = 0, late = 0;
    for (std::size_t i = first - first % 2; i + 1 < plain.wav.samples.size(); i += 2) {
        const float d = (pressed.wav.samples[i] - plain.wav.samples[i]) / 32768.0f;
        const double since = static_cast<double>(i - first) / 2 / 48000.0;
        if (since < 0.06) added.push_back(d);
        (since < 0.1 ? early : late) += static_cast<double>(d) * d;
    }
    EXPECT_GE(ShareAbove(added, 1000.0, 48000), 0.8) << "energy above 1 kHz";
    EXPECT_LT(late, 0.01 * early) << "it rings on";
}

}  // namespace
