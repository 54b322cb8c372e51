// Heap allocations per frame of a seeded mid-duel (frames 600 to 1800 of the
// bot's duel), counted by replacing the global allocation functions of this
// program. A frame that copies a template may allocate for what it creates;
// every other frame should allocate nothing. Measured headless (no GL, as the
// headless runner plays) and with the offscreen window and the renderer (as a
// windowed game draws), with the settings and analytics in a data folder of
// the run's own, as the game keeps them. The bot's own planning runs between frames and is
// counted apart. It counts, it does not time: the figures are exact for a
// build, so the benchmark loop only repeats the same duel.
#include <benchmark/benchmark.h>

#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchAssets.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "support/ArenaSession.h"
#include "support/CountingAllocator.h"

namespace {

// With PAINTDUEL_ALLOC_SITES set, the call stacks of the allocations in the
// counted frames are kept and the most frequent ones printed, those of the
// frames that copy no template (with the frames that allocated) apart from
// those of the frames that copy one, to find what still allocates. A number
// as its value (PAINTDUEL_ALLOC_SITES=3) groups the stacks by that many
// innermost callers.
constexpr int kSiteDepth = 16;
struct Site {
    void* frames[kSiteDepth];
    int depth;
};
bool gRecordSites = false;
bool gInRecord = false;
Site gSites[1 << 16];
std::size_t gSiteCount = 0;
Site gCopySites[1 << 16];
std::size_t gCopySiteCount = 0;

void RecordSite() {
    if (!gRecordSites || gInRecord || gSiteCount == std::size(gSites)) return;
    gInRecord = true;
    Site& s = gSites[gSiteCount++];
    s.depth = backtrace(s.frames, kSiteDepth);
    gInRecord = false;
}

constexpr int kFirstFrame = 600, kLastFrame = 1800;
// The copy frames' figures of each run, printed beside the goal at the end.
struct CopyFigures {
    bool windowed;
    int seed;
    double mean;
    long long worst;
};
std::vector<CopyFigures> gCopyFigures;
std::unique_ptr<engine::Window> gWindow;
std::string gDataDir;

void PrintSites(const char* what, const Site* sites, std::size_t& count) {
    if (count == 0) return;
    std::printf("allocation sites of the %s:\n", what);
    const int keyDepth = std::atoi(std::getenv("PAINTDUEL_ALLOC_SITES"));
    std::map<std::vector<void*>, int> counts;
    for (std::size_t i = 0; i < count; ++i) {
        const int depth = keyDepth > 0 ? std::min(sites[i].depth, keyDepth + 1) : sites[i].depth;
        ++counts[std::vector<void*>(sites[i].frames + 1, sites[i].frames + depth)];
    }
    std::vector<std::pair<int, std::vector<void*>>> sorted;
    for (auto& [frames, n] : counts) sorted.emplace_back(n, frames);
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (std::size_t k = 0; k < std::min<std::size_t>(sorted.size(), 40); ++k) {
        std::printf("%d allocations from:\n", sorted[k].first);
        char** names =
            backtrace_symbols(sorted[k].second.data(), static_cast<int>(sorted[k].second.size()));
        for (std::size_t f = 0; f < sorted[k].second.size(); ++f) std::printf("    %s\n", names[f]);
        std::free(names);
    }
    count = 0;
}

void BM_FrameAllocations(benchmark::State& state) {
    const bool windowed = state.range(0) != 0;
    // Headless runs without a GL context, so the window is made only here.
    if (windowed && !gWindow)
        gWindow = engine::Window::Create(engine::WindowDef{
            .title = "bench", .width = 768, .height = 1024, .vsync = false, .offscreen = true});
    if (windowed && !gWindow) {
        state.SkipWithError("no offscreen window");
        return;
    }
    long long inFrames = 0, inCopyFrames = 0, inOtherFrames = 0, inBot = 0;
    int frames = 0, copyFrames = 0, otherFrames = 0, cleanFrames = 0;
    long long worstOther = 0, worstCopy = 0;
    const bool sitesWanted = std::getenv("PAINTDUEL_ALLOC_SITES") != nullptr;
    for (auto _ : state) {
        ArenaSessionDef def;
        def.seed = static_cast<std::uint32_t>(state.range(1));
        def.assetsDir = bench::FindAssets();
        // A fresh folder for every duel, so that each starts at the first level.
        static int run = 0;
        const std::filesystem::path data = std::filesystem::path(gDataDir) / std::to_string(run++);
        std::filesystem::create_directories(data);
        def.dataDir = data.string();
        if (windowed) {
            def.screenWidth = gWindow->pixelSize().x;
            def.screenHeight = gWindow->pixelSize().y;
            def.beforeBuild = [](engine::Scene& scene) {
                scene.AddSystem<engine::RenderSystem>(scene);
            };
        }
        std::string error;
        std::unique_ptr<ArenaSession> session = ArenaSession::Create(def, error);
        if (!session) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine::Scene& scene = session->scene();
        inFrames = inCopyFrames = inOtherFrames = inBot = 0;
        frames = copyFrames = otherFrames = cleanFrames = 0;
        worstOther = worstCopy = 0;
        for (int frame = 0; frame <= kLastFrame; ++frame) {
            const long long a0 = CountingAllocator::allocations.load();
            session->bot().BeforeFrame(session->arena());
            const long long a1 = CountingAllocator::allocations.load();
            const std::uint64_t copies = scene.templateCopies();
            const std::size_t sites = gSiteCount;
            gRecordSites = frame >= kFirstFrame && sitesWanted;
            scene.Frame(1.0f / 60.0f);
            gRecordSites = false;
            const long long made = CountingAllocator::allocations.load() - a1;
            if (scene.templateCopies() != copies) {
                // A copy frame's sites are kept apart from the steady frames' ones.
                for (std::size_t i = sites; i < gSiteCount; ++i)
                    if (gCopySiteCount < std::size(gCopySites))
                        gCopySites[gCopySiteCount++] = gSites[i];
                gSiteCount = sites;
            }
            if (frame < kFirstFrame) continue;
            ++frames;
            inBot += a1 - a0;
            inFrames += made;
            if (scene.templateCopies() != copies) {
                ++copyFrames;
                inCopyFrames += made;
                worstCopy = std::max(worstCopy, made);
            } else {
                ++otherFrames;
                inOtherFrames += made;
                worstOther = std::max(worstOther, made);
                if (made == 0) ++cleanFrames;
                if (made != 0 && sitesWanted)
                    std::printf("frame %d: %lld allocations\n", frame, made);
            }
        }
    }
    state.counters["allocs_per_frame"] = static_cast<double>(inFrames) / frames;
    state.counters["other_frames"] = otherFrames;
    state.counters["allocs_per_other_frame"] =
        otherFrames ? static_cast<double>(inOtherFrames) / otherFrames : 0.0;
    state.counters["worst_other_frame"] = static_cast<double>(worstOther);
    state.counters["frames_without_alloc"] = cleanFrames;
    state.counters["copy_frames"] = copyFrames;
    state.counters["allocs_per_copy_frame"] =
        copyFrames ? static_cast<double>(inCopyFrames) / copyFrames : 0.0;
    state.counters["worst_copy_frame"] = static_cast<double>(worstCopy);
    gCopyFigures.push_back({windowed, static_cast<int>(state.range(1)),
                            state.counters["allocs_per_copy_frame"], worstCopy});
    state.counters["bot_allocs_per_frame"] = static_cast<double>(inBot) / frames;
    PrintSites("frames that copy no template", gSites, gSiteCount);
    PrintSites("frames that copy a template", gCopySites, gCopySiteCount);
}

// The seeds of the allocation test, headless, and one of them drawn.
BENCHMARK(BM_FrameAllocations)
    ->ArgNames({"windowed", "seed"})
    ->Args({0, 1})
    ->Args({0, 3})
    ->Args({0, 7})
    ->Args({0, 21})
    ->Args({0, 24})
    ->Args({1, 7})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Counted from here on; the figures are differences of the count.
    CountingAllocator::onAllocation = RecordSite;
    CountingAllocator::Start();
    engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
    std::string folder =
        (std::filesystem::temp_directory_path() / "paintduel-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::fprintf(stderr, "no data folder could be made for the run: %s\n", folder.c_str());
        return 1;
    }
    gDataDir = folder;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gWindow.reset();
    std::error_code ec;
    std::filesystem::remove_all(gDataDir, ec);
    std::printf(
        "goal: allocs_per_other_frame = 0 (frames %d-%d that copy no template allocate nothing)\n",
        kFirstFrame, kLastFrame);
    for (const CopyFigures& f : gCopyFigures)
        std::printf("seed %d %s: %.2f heap calls per copy frame, worst %lld\n", f.seed,
                    f.windowed ? "windowed" : "headless", f.mean, f.worst);
    std::printf(
        "goal: allocs_per_copy_frame <= 10 (heap calls on a frame that copies a template, "
        "on average per seed)\n");
    return 0;
}
