// Speed of the headless duel: a seeded autoplay game on the virtual clock,
// run as fast as it goes on this one thread (no rendering). One iteration
// plays 60 game seconds from a fresh data folder, so every iteration starts
// at level 1 and plays the same duel. Reported: game seconds per wall-clock
// second and per second of this thread's CPU time, over all iterations and
// for the fastest one (the machine is shared: load only ever slows a run
// down, so the best iteration is the closest to what the code costs). The
// wall-clock figures include the waits for the disk when progress is saved
// (each save is flushed to storage); the CPU figure leaves them out.
// Goal: at least 1000 times real time on one core; twenty levels at least
// 2000 times (BM_HeadlessTwentyLevels).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchAssets.h"
#include "app/session/GameRunner.h"
#include "engine/runtime/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr float kGameSeconds = 60.0f;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_HeadlessDuel(benchmark::State& state) {
    const fs::path data =
        fs::temp_directory_path() / ("paintduel-bench-duel-" + std::to_string(::getpid()));
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.seed = static_cast<std::uint32_t>(state.range(0));
    o.maxSeconds = kGameSeconds;
    o.assetsDir = bench::FindAssets();
    o.dataDir = data.string();

    double game = 0.0, wall = 0.0, cpu = 0.0, best = 0.0;
    long long frames = 0, levels = 0;
    for (auto _ : state) {
        fs::remove_all(data);
        const double cpu0 = ThreadCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        HeadlessOutcome r = RunHeadless(o);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += ThreadCpuSeconds() - cpu0;
        state.SetIterationTime(seconds);
        if (r.exitCode != 0) {
            state.SkipWithError(r.error.c_str());
            break;
        }
        wall += seconds;
        game += r.gameSeconds;
        best = std::max(best, r.gameSeconds / seconds);
        frames += r.frames;
        levels += static_cast<long long>(r.levels.size());
    }
    fs::remove_all(data);
    if (wall <= 0.0) return;
    state.counters["x_realtime"] = game / wall;
    state.counters["x_realtime_best"] = best;
    state.counters["x_realtime_cpu"] = cpu > 0.0 ? game / cpu : 0.0;
    state.counters["frames_per_s"] = static_cast<double>(frames) / wall;
    state.counters["levels_per_run"] =
        static_cast<double>(levels) / static_cast<double>(state.iterations());
}

// Twenty levels as `paintduel --headless --autoplay --levels 20` plays them,
// with the data folder on tmpfs when there is one (/dev/shm), so that the
// saves at each level's end cost what the code costs rather than the disk.
// Reported: the sum of the levels' game seconds (what the level lines say)
// per wall-clock second, the median of the iterations and the fastest.
void BM_HeadlessTwentyLevels(benchmark::State& state) {
    const fs::path shm = "/dev/shm";
    const fs::path root = fs::is_directory(shm) ? shm : fs::temp_directory_path();
    const fs::path data = root / ("paintduel-bench-levels-" + std::to_string(::getpid()));
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.seed = static_cast<std::uint32_t>(state.range(0));
    o.levels = 20;
    o.assetsDir = bench::FindAssets();
    o.dataDir = data.string();

    std::vector<double> factors;
    for (auto _ : state) {
        fs::remove_all(data);
        const auto t0 = std::chrono::steady_clock::now();
        HeadlessOutcome r = RunHeadless(o);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(seconds);
        if (r.exitCode != 0) {
            state.SkipWithError(r.error.c_str());
            break;
        }
        double levelSeconds = 0.0;
        for (const LevelResult& l : r.levels) levelSeconds += l.seconds;
        factors.push_back(levelSeconds / seconds);
    }
    fs::remove_all(data);
    if (factors.empty()) return;
    std::sort(factors.begin(), factors.end());
    state.counters["x_realtime_levels"] = factors[factors.size() / 2];
    state.counters["x_realtime_levels_best"] = factors.back();
}

BENCHMARK(BM_HeadlessTwentyLevels)
    ->Arg(5)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

BENCHMARK(BM_HeadlessDuel)
    ->Arg(7)
    ->Arg(21)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    // Stickmen log a line at the end of every run; keep the terminal quiet.
    engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "goal: x_realtime >= 1000 (game seconds per wall-clock second, one thread; "
        "x_realtime_cpu per second of its CPU time, without the waits for saves to reach the "
        "disk)\n");
    std::printf(
        "goal: x_realtime_levels >= 2000 (twenty levels, the sum of the level lines' game "
        "seconds per wall-clock second, data folder on tmpfs, one core: pin with taskset; "
        "in-process, so the program's start and the dynamic loader are not counted)\n");
    return 0;
}
