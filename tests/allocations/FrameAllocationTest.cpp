// Heap allocations per frame of the bot's seeded duel, counted by replacing
// the global allocation functions of this test program (which is why it is
// a program of its own). Frames 600 to 1800 that copy no template allocate
// nothing, and those that copy one make at most kMaxPerCopyFrame heap calls
// on average, with the settings and analytics kept in a data folder as the
// game keeps them. Headless only: bench_frame_allocations shows the same
// with the renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/runtime/BlockPool.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "flow/LevelManager.h"
#include "support/ArenaSession.h"
#include "support/CountingAllocator.h"

namespace {

namespace fs = std::filesystem;

// Heap calls on a frame that copies a template, on average over a seed's
// copy frames: a copy takes its objects, components, lists and materials
// from storage removed copies gave back or their template holds.
constexpr double kMaxPerCopyFrame = 10.0;

// Seeded duels of the bot from the first level. Each reaches new crowd sizes
// inside the span (lists of pairs, owned stickmen, children and routines that
// must already have room), and each wins a level in it.
class FrameAllocationTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(FrameAllocationTest, SteadyFramesAllocateNothingAndCopyFramesLittle) {
    if (!engine::BlockPool::Pooled())
        GTEST_SKIP() << "every pooled block comes from the heap in this build";
    const fs::path data = fs::path(::testing::TempDir()) /
                          ("paintduel-frame-allocations-" + std::to_string(GetParam()));
    fs::remove_all(data);
    fs::create_directories(data);
    engine::Log::SetTerminalEnabled(false);
    {
        ArenaSessionDef def;
        def.seed = GetParam();
        def.assetsDir = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
        def.dataDir = data.string();
        std::string error;
        std::unique_ptr<ArenaSession> session = ArenaSession::Create(def, error);
        ASSERT_TRUE(session) << error;
        engine::Scene& scene = session->scene();
        constexpr int kFirst = 600, kLast = 1800;
        int counted = 0, levelAtFirst = 0, copyFrames = 0;
        long long inCopyFrames = 0, worstCopyFrame = 0;
        for (int frame = 0; frame <= kLast; ++frame) {
            if (frame == kFirst)
                levelAtFirst = engine::Settings::GetInt(LevelManager::PrefsLevelKey);
            session->bot().BeforeFrame(session->arena());
            const std::uint64_t copies = scene.templateCopies();
            CountingAllocator::Start();
            scene.Frame(1.0f / 60.0f);
            const long long made = CountingAllocator::Stop();
            if (frame < kFirst) continue;
            if (scene.templateCopies() != copies) {
                ++copyFrames;
                inCopyFrames += made;
                worstCopyFrame = std::max(worstCopyFrame, made);
                continue;
            }
            ++counted;
            EXPECT_EQ(made, 0) << "frame " << frame;
        }
        EXPECT_GT(counted, 1000);
        // Every seed copies stickmen, balls, splats and effects in the span.
        ASSERT_GT(copyFrames, 100);
        EXPECT_LE(static_cast<double>(inCopyFrames) / copyFrames, kMaxPerCopyFrame)
            << inCopyFrames << " heap calls on " << copyFrames << " copy frames (worst "
            << worstCopyFrame << ")";
        // The span holds a level won, whose counter is written to the file.
        EXPECT_GT(engine::Settings::GetInt(LevelManager::PrefsLevelKey), levelAtFirst);
        std::string file;
        ASSERT_TRUE(engine::ReadFile(data / "settings.json", file));
        EXPECT_NE(file.find("\"Level\": " +
                            std::to_string(engine::Settings::GetInt(LevelManager::PrefsLevelKey))),
                  std::string::npos)
            << file;
    }
    engine::Log::SetTerminalEnabled(true);
    fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FrameAllocationTest, ::testing::Values(1u, 3u, 7u, 21u, 24u));

}  // namespace
