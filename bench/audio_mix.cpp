// What sound costs and how the mix holds up. Two programs in one run:
//   BM_DuelSound/seed: a seeded 60-second autoplay duel on the virtual clock,
//     with the mix rendered to a WAV (--audio-out) and, as the baseline in
//     the same run, without. Reported: the rendering's share of the run's
//     time, and what the mixer saw: plays, voices taken, the most voices at
//     once, the lowest master limiter gain and the loudest mixed sample.
//   BM_PopCrowd/pops: `pops` joins of one frame played at once (the voice
//     limit takes over) and mixed: time per frame and the same mix figures.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchAssets.h"
#include "app/session/GameRunner.h"
#include "app/sound/DuelSounds.h"
#include "app/sound/SoundBank.h"
#include "engine/audio/Audio.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Settings.h"

namespace fs = std::filesystem;

namespace {

void Report(benchmark::State& state, const engine::AudioStats& s) {
    state.counters["plays"] = s.playsStarted;
    state.counters["stolen"] = s.voicesStolen;
    state.counters["voices_max"] = s.mostVoices;
    state.counters["limiter_min"] = s.lowestLimiterGain;
    state.counters["foreseen_max"] = s.loudestPrediction;
    state.counters["output_peak"] = s.loudestOutput;
}

double Run(const Options& o, const fs::path& data, engine::AudioStats* stats) {
    fs::remove_all(data);
    const auto t0 = std::chrono::steady_clock::now();
    HeadlessOutcome r = RunHeadless(o);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (stats) *stats = engine::Audio::stats();
    return r.exitCode == 0 ? seconds : -1.0;
}

void BM_DuelSound(benchmark::State& state) {
    engine::Log::SetTerminalEnabled(false);
    const fs::path tmp =
        fs::temp_directory_path() / ("paintduel-bench-sound-" + std::to_string(::getpid()));
    fs::create_directories(tmp);
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.seed = static_cast<std::uint32_t>(state.range(0));
    o.maxSeconds = 60.0f;
    o.assetsDir = bench::FindAssets();
    o.dataDir = (tmp / "data").string();
    Options quiet = o;
    o.audioOut = (tmp / "duel.wav").string();
    double with = 0, without = 0;
    engine::AudioStats stats;
    for (auto _ : state) {
        const double a = Run(o, tmp / "data", &stats);
        const double b = Run(quiet, tmp / "data", nullptr);
        if (a < 0 || b < 0) {
            state.SkipWithError("the duel did not run");
            break;
        }
        with += a;
        without += b;
        state.SetIterationTime(a);
    }
    state.counters["sound_share"] = with > 0 ? (with - without) / with : 0.0;
    Report(state, stats);
    fs::remove_all(tmp);
    engine::Log::SetTerminalEnabled(true);
}
BENCHMARK(BM_DuelSound)
    ->Arg(7)
    ->Arg(11)
    ->Arg(23)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

void BM_PopCrowd(benchmark::State& state) {
    engine::Settings::UseMemory();
    std::vector<engine::SynthDef> sounds;
    std::string error;
    if (!LoadSoundBank(bench::FindAssets() + "/sounds.json", DuelSounds::SoundNames(), sounds,
                       error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    InstallSoundBank(sounds);
    const fs::path wav =
        fs::temp_directory_path() / ("paintduel-bench-pops-" + std::to_string(::getpid()) + ".wav");
    if (!engine::Audio::OpenLoopback(wav, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const engine::AudioClip* pop = engine::Audio::FindClip("join");
    const int pops = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < pops; ++i) {
            engine::PlayParams p;
            p.pan = -1.0f + 2.0f * static_cast<float>(i % 9) / 8.0f;
            engine::Audio::Play(pop, p);
        }
        engine::Audio::Update(1.0f / 60.0f);
    }
    Report(state, engine::Audio::stats());
    engine::Audio::Close();
    engine::Audio::ClearClips();
    fs::remove(wav);
}
BENCHMARK(BM_PopCrowd)->Arg(1)->Arg(24)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
