// Handing out and returning a pooled object against copying the template
// into the scene and removing it again. Both run a frame every 64 cycles, so
// the deferred removal is paid for and the frame's own cost is spread thin.
// Read the two as a ratio.

#include <benchmark/benchmark.h>

#include <limits>

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "services/ObjectPool.h"

namespace {

constexpr int kCyclesPerFrame = 64;

struct Marker : engine::Component {
    int hits = 0;
    void OnEnable() override { ++hits; }
};

// A small hierarchy: a root and three children, each with a component.
engine::Template MakeTemplate() {
    return engine::Template("Pooled", [](engine::GameObject& root) {
        root.AddComponent<Marker>();
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* child = root.scene().CreateObject("Part", &root.transform());
            child->AddComponent<Marker>();
        }
    });
}

void BM_PoolGetAndReturn(benchmark::State& state) {
    engine::Log::SetTerminalEnabled(false);
    engine::Scene scene;
    const engine::Template tmpl = MakeTemplate();
    engine::GameObject* parent = scene.CreateObject("Pools");
    ObjectPool pool("bench", tmpl, 10, 30, false, std::numeric_limits<float>::infinity(),
                    &parent->transform());
    int cycles = 0;
    for (auto _ : state) {
        auto obj = pool.GetObject();
        benchmark::DoNotOptimize(obj.get());
        pool.TryPoolObject(obj);
        if (++cycles % kCyclesPerFrame == 0) scene.Frame(0.0f);
    }
}
BENCHMARK(BM_PoolGetAndReturn);

void BM_InstantiateAndDestroy(benchmark::State& state) {
    engine::Log::SetTerminalEnabled(false);
    engine::Scene scene;
    const engine::Template tmpl = MakeTemplate();
    engine::GameObject* parent = scene.CreateObject("Pools");
    int cycles = 0;
    for (auto _ : state) {
        engine::GameObject* go = engine::Instantiate(tmpl, &parent->transform());
        benchmark::DoNotOptimize(go);
        scene.Destroy(go);
        if (++cycles % kCyclesPerFrame == 0) scene.Frame(0.0f);
    }
}
BENCHMARK(BM_InstantiateAndDestroy);

}  // namespace

BENCHMARK_MAIN();
