// Memory of the window game over twenty levels: a seeded bot duel (seed 7,
// as `paintduel --autoplay --seed 7` plays it) drawn into a real 768 x 1024
// window on an X display, with the process's resident set (VmRSS, the GL
// driver's memory included: llvmpipe keeps textures in the process) read
// after each level's result, beside the GL objects the renderers hold. With
// no DISPLAY set, the program starts an Xvfb of its own for the run.
// Frames are 1/60 s of game time each, as fast as the machine draws them.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchAssets.h"
#include "app/game/DuelReport.h"
#include "engine/platform/Window.h"
#include "engine/render/GlObjects.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "support/ArenaSession.h"

extern char** environ;

namespace {

constexpr int kLevels = 20;
constexpr double kGoalMegabytes = 10.0;

double ResidentMegabytes() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            in >> kb;
            return kb / 1024.0;
        }
        in.ignore(1 << 12, '\n');
    }
    return 0.0;
}

// An X server of this run's own when none is set: the first free display
// number from :90, ready once its socket exists.
pid_t gXvfb = -1;

bool EnsureDisplay() {
    if (const char* d = std::getenv("DISPLAY"); d && *d) return true;
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 90; n < 130; ++n) {
        const std::string socket = fmt::format("/tmp/.X11-unix/X{}", n);
        if (fs::exists(socket, ec) || fs::exists(fmt::format("/tmp/.X{}-lock", n), ec)) continue;
        const std::string display = fmt::format(":{}", n);
        std::vector<std::string> args = {"Xvfb",         display,     "-screen", "0",
                                         "1024x1280x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&gXvfb, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) {
            gXvfb = -1;
            return false;
        }
        for (int wait = 0; wait < 100 && !fs::exists(socket, ec); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        setenv("DISPLAY", display.c_str(), 1);
        return fs::exists(socket, ec);
    }
    return false;
}

void StopOwnDisplay() {
    if (gXvfb <= 0) return;
    kill(gXvfb, SIGTERM);
    waitpid(gXvfb, nullptr, 0);
    gXvfb = -1;
}

struct AfterLevel {
    double rss = 0.0;
    engine::GlObjectCounts gl;
};
std::vector<AfterLevel> gLevels;

void BM_WindowMemory(benchmark::State& state) {
    std::unique_ptr<engine::Window> window;
    if (EnsureDisplay())
        window = engine::Window::Create(
            engine::WindowDef{.title = "bench", .width = 768, .height = 1024, .vsync = false});
    if (!window) {
        state.SkipWithError("no X display (DISPLAY unset and Xvfb not started)");
        return;
    }
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / fmt::format("paintduel-bench-{}", getpid());
    for (auto _ : state) {
        gLevels.clear();
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        ArenaSessionDef def;
        def.seed = 7;
        def.assetsDir = bench::FindAssets();
        def.dataDir = data.string();
        def.screenWidth = window->pixelSize().x;
        def.screenHeight = window->pixelSize().y;
        def.beforeBuild = [](engine::Scene& s) { s.AddSystem<engine::RenderSystem>(s); };
        std::string error;
        std::unique_ptr<ArenaSession> session = ArenaSession::Create(def, error);
        if (!session) {
            state.SkipWithError(error.c_str());
            break;
        }
        const auto& results = session->report().results();
        // Read a few frames after the result, once the level's last
        // drawing has let go of what it showed.
        int settle = -1;
        for (int frame = 0; static_cast<int>(gLevels.size()) < kLevels && frame < kLevels * 3600;
             ++frame) {
            const std::size_t done = results.size();
            window->PumpEvents();
            session->Step();
            window->SwapBuffers();
            if (results.size() > done) settle = 10;
            if (settle >= 0 && settle-- == 0)
                gLevels.push_back({ResidentMegabytes(), engine::GlObjects::Live()});
        }
    }
    std::filesystem::remove_all(data);
    if (gLevels.empty()) return;
    const AfterLevel& first = gLevels.front();
    const AfterLevel& last = gLevels.back();
    state.counters["levels"] = static_cast<double>(gLevels.size());
    state.counters["rss_level1_mb"] = first.rss;
    state.counters["rss_last_mb"] = last.rss;
    state.counters["rss_growth_mb"] = last.rss - first.rss;
    state.counters["gl_textures"] = last.gl.textures;
    state.counters["gl_texture_mb"] = static_cast<double>(last.gl.textureBytes) / (1 << 20);
}

BENCHMARK(BM_WindowMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetTerminalLevel(engine::LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopOwnDisplay();
    for (std::size_t i = 0; i < gLevels.size(); ++i) {
        const AfterLevel& l = gLevels[i];
        std::printf(
            "after level %2zu: RSS %6.1f MB (%+6.1f MB from level 1), GL: %d textures "
            "(%.2f MB), %d buffers, %d vertex arrays\n",
            i + 1, l.rss, l.rss - gLevels.front().rss, l.gl.textures,
            static_cast<double>(l.gl.textureBytes) / (1 << 20), l.gl.buffers, l.gl.vertexArrays);
    }
    if (gLevels.size() == static_cast<std::size_t>(kLevels)) {
        const double growth = gLevels.back().rss - gLevels.front().rss;
        std::printf("goal: RSS after level %d within %.0f MB of RSS after level 1: %+.1f MB (%s)\n",
                    kLevels, kGoalMegabytes, growth,
                    std::abs(growth) <= kGoalMegabytes ? "met" : "not met");
    }
    return 0;
}
