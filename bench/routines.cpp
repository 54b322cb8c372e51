// Routine resumption: the cost per resumed routine with 10,000 routines that
// each wait a frame. A frame of the same scene without routines is measured
// beside it; the difference per routine is the resumption cost.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Scene.h"

namespace {

constexpr int kRoutines = 10000;

class Ticker : public engine::Component {
public:
    long long ticks = 0;
    engine::Routine Tick() {
        for (;;) {
            co_await engine::NextFrame();
            ++ticks;
        }
    }
};

void Run(benchmark::State& state, bool withRoutines) {
    engine::Scene scene;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < kRoutines; ++i) {
        auto* t = scene.CreateObject("ticker")->AddComponent<Ticker>();
        if (withRoutines) t->StartRoutine("TickRoutine", t->Tick());
        tickers.push_back(t);
    }
    scene.Frame(1.0f / 60.0f);  // first frame: Start hooks
    for (auto _ : state) scene.Frame(1.0f / 60.0f);
    state.counters["per_routine"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRoutines,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (withRoutines && tickers.front()->ticks < static_cast<long long>(state.iterations()))
        state.SkipWithError("routines did not resume every frame");
}

void BM_FrameWith10000WaitingRoutines(benchmark::State& state) {
    Run(state, true);
}
void BM_FrameWith10000ComponentsNoRoutines(benchmark::State& state) {
    Run(state, false);
}

BENCHMARK(BM_FrameWith10000WaitingRoutines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWith10000ComponentsNoRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
