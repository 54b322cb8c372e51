// Tween update cost per tween with 10,000 running, for transform tweens and
// plain float tweens, next to a hand-written loop doing the same eased
// writes without the tween machinery.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace {

constexpr int kTweens = 10000;
// Long enough that no tween ends while measured.
constexpr float kDuration = 1.0e9f;

// Records an inverted rate: the measured time divided by iterations times kTweens, shown as time
// per tween. An iteration of 1 ms gives 1 ms / 10,000 = 100 ns. Call it after the timing loop,
// when the iteration count is final.
void PerTween(benchmark::State& state) {
    state.counters["per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ScaleTweens(benchmark::State& state) {
    engine::Scene scene;
    for (int i = 0; i < kTweens; ++i) {
        auto* go = scene.CreateObject("t");
        engine::Tweens::Scale(go->transform(), 2.0f, kDuration).SetEase(engine::Ease::InOutSine);
    }
    for (auto _ : state) engine::Tweens::UpdateAll(0.016f);
    // A tween that ended would drop out of the update and make the average look cheaper, so a
    // changed count voids the result.
    if (engine::Tweens::ActiveCount() != kTweens) state.SkipWithError("tweens ended early");
    PerTween(state);
    // The tween list is global and outlives this function. Leftovers would be updated in the next
    // benchmark's timing and upset the count check above.
    engine::Tweens::Clear();
}

void BM_FloatTweens(benchmark::State& state) {
    engine::Scene scene;
    auto* owner = scene.CreateObject("owner");
    // Sized once and never resized: each callback holds a reference to this vector and writes its
    // own slot, so the tweens must be cleared before it is destroyed.
    std::vector<float> values(kTweens);
    for (int i = 0; i < kTweens; ++i)
        engine::Tweens::Float(*owner, 0.0f, 1.0f, kDuration, [&values, i](float v) {
            values[i] = v;
        }).SetEase(engine::Ease::InOutSine);
    for (auto _ : state) {
        engine::Tweens::UpdateAll(0.016f);
        // Makes the compiler treat the floats as read, so the writes can't be optimised away.
        benchmark::ClobberMemory();
    }
    PerTween(state);
    engine::Tweens::Clear();
}

// The same eased scale writes as BM_ScaleTweens, without tweens.
void BM_PlainEasedScaleLoop(benchmark::State& state) {
    engine::Scene scene;
    std::vector<engine::Transform*> transforms;
    for (int i = 0; i < kTweens; ++i) transforms.push_back(&scene.CreateObject("t")->transform());
    std::vector<float> elapsed(transforms.size(), 0.0f);
    for (auto _ : state) {
        for (std::size_t i = 0; i < transforms.size(); ++i) {
            elapsed[i] += 0.016f;
            const float p = engine::Evaluate(engine::Ease::InOutSine, elapsed[i] / kDuration);
            // Progress 0 writes scale 1 and progress 1 writes scale 2, the end value given to the
            // tweens in BM_ScaleTweens.
            transforms[i]->SetLocalScale(engine::Vec3(1.0f + p));
        }
    }
    PerTween(state);
}

BENCHMARK(BM_ScaleTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloatTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainEasedScaleLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
