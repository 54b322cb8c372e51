// Cost of one mid-duel arena frame at 768 x 1024 on the offscreen driver
// (llvmpipe): the whole frame and the shares of the 3D scene's rendering,
// the UI's rendering and everything else (physics, game logic, animation,
// tweens, input). A seeded bot duel is played for some game seconds, then
// both sides are topped up with stickmen before every timed frame (outside
// the timing) so that about the target number stand on the field. The bases
// are kept at full health throughout, so no level ends: every frame is a
// mid-duel frame.
//
// The split comes from marker systems around the RenderSystem and the UI in
// the frame's render phase: each marker waits for the GL work so far
// (glFinish) and notes the time, so the rasteriser's work is counted where it
// was issued. Sound is mixed in the render phase too, after the UI; it counts
// as everything else.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>

#include <epoxy/gl.h>

#include "BenchAssets.h"
#include "combatants/AI.h"
#include "combatants/Player.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UiSystem.h"
#include "flow/SharedVariables.h"
#include "stickmen/Humanoid.h"
#include "stickmen/StickmanFactory.h"
#include "support/ArenaSession.h"

using Clock = std::chrono::steady_clock;

namespace {

std::unique_ptr<engine::Window> gWindow;

constexpr float kWarmUpSeconds = 10.0f;

// Notes when the render phase reaches it, after the GL work issued so far.
class PhaseMark : public engine::SceneSystem {
public:
    explicit PhaseMark(Clock::time_point& at) : at_(at) {}
    void Render() override {
        glFinish();
        at_ = Clock::now();
    }

private:
    Clock::time_point& at_;
};

int LiveStickmen(const engine::Scene& scene) {
    int n = 0;
    for (Humanoid* h : scene.FindObjectsOfType<Humanoid>())
        if (!h->isDead() && !h->gameObject().pendingRemoval()) ++n;
    return n;
}

// Both bases back to full health, so that the level goes on: every timed
// frame is a frame of a duel under way.
void KeepDuelGoing(ArenaSession& s) {
    s.arena().player->Health.Set(User::MaxHealth);
    s.arena().ai->Health.Set(User::MaxHealth);
}

// Rings of owned stickmen on each side's half, alternating, until `target`
// stand. Returns the number spawned.
int TopUp(ArenaSession& s, int target, std::mt19937& rng) {
    const Arena& a = s.arena();
    std::uniform_real_distribution<float> x(-3.5f, 3.5f), z(1.5f, 5.0f);
    int spawned = 0;
    bool playerSide = true;
    for (int missing = target - LiveStickmen(s.scene()); missing > 0; playerSide = !playerSide) {
        const int ring = std::min(8, missing);
        const float side = playerSide ? -1.0f : 1.0f;
        User* owner = playerSide ? static_cast<User*>(a.player) : static_cast<User*>(a.ai);
        StickmanFactory::Instance().SpawnStickmanCircular(engine::Vec3(x(rng), 0.0f, side * z(rng)),
                                                          owner, ring);
        missing -= ring;
        spawned += ring;
    }
    return spawned;
}

void BM_ArenaFrame(benchmark::State& state) {
    const int target = static_cast<int>(state.range(0));
    Clock::time_point beforeRender, afterRender, afterUi, frameEnd;
    engine::RenderSystem* render = nullptr;
    ArenaSessionDef def;
    def.seed = 5;
    def.assetsDir = bench::FindAssets();
    def.screenWidth = gWindow->pixelSize().x;
    def.screenHeight = gWindow->pixelSize().y;
    def.beforeBuild = [&](engine::Scene& scene) {
        scene.AddSystem<PhaseMark>(beforeRender);
        render = &scene.AddSystem<engine::RenderSystem>(scene);
        scene.AddSystem<PhaseMark>(afterRender);
        // The UI (and the debug GUI it ends with) next, so that its share is
        // its own: systems added later (sound) count as everything else.
        engine::UiSystem::Ensure(scene);
        scene.AddSystem<PhaseMark>(afterUi);
    };
    std::string error;
    std::unique_ptr<ArenaSession> session = ArenaSession::Create(def, error);
    if (!session) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Last in the render phase: after everything else that draws or mixes.
    session->scene().AddSystem<PhaseMark>(frameEnd);
    while (engine::Time::time() < kWarmUpSeconds) {
        KeepDuelGoing(*session);
        session->Step();
    }
    std::mt19937 rng(99);

    double total = 0.0, rendering = 0.0, ui = 0.0, stickmen = 0.0, spawned = 0.0;
    for (auto _ : state) {
        KeepDuelGoing(*session);
        if (target > 0) spawned += TopUp(*session, target, rng);
        stickmen += LiveStickmen(session->scene());
        const Clock::time_point start = Clock::now();
        session->Step();
        const double frame = std::chrono::duration<double>(frameEnd - start).count();
        state.SetIterationTime(frame);
        total += frame;
        rendering += std::chrono::duration<double>(afterRender - beforeRender).count();
        ui += std::chrono::duration<double>(afterUi - afterRender).count();
    }
    const double n = static_cast<double>(state.iterations());
    if (n == 0 || total <= 0.0) return;
    state.counters["frame_ms"] = total / n * 1e3;
    state.counters["render_ms"] = rendering / n * 1e3;
    state.counters["ui_ms"] = ui / n * 1e3;
    state.counters["sim_ms"] = (total - rendering - ui) / n * 1e3;
    state.counters["render_share"] = rendering / total;
    state.counters["ui_share"] = ui / total;
    state.counters["sim_share"] = (total - rendering - ui) / total;
    state.counters["stickmen"] = stickmen / n;
    state.counters["topped_up"] = spawned / n;
    state.counters["draws"] = render->lastStats().drawCalls;
    state.counters["finished"] = SharedVariables::DidGameFinished ? 1 : 0;
}

// 0: the duel as the bot plays it, no stickmen added.
BENCHMARK(BM_ArenaFrame)
    ->ArgName("stickmen")
    ->Arg(0)
    ->Arg(300)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
    gWindow = engine::Window::Create(engine::WindowDef{
        .title = "bench", .width = 768, .height = 1024, .vsync = false, .offscreen = true});
    if (!gWindow) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gWindow.reset();
    std::printf("goal: ui_share <= 0.10 (the UI at most 10%% of a mid-duel frame)\n");
    return 0;
}
