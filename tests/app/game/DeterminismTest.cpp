#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "app/session/GameRunner.h"
#include "engine/runtime/Log.h"

namespace fs = std::filesystem;

namespace {

// The state hash of a seeded autoplay duel at every game second, folded into
// one value. It changes whenever the simulation changes: regenerate it only
// for an intended change of the game's behaviour (and say so in the commit),
// never to make a failing run pass.
constexpr std::uint64_t kGoldenDuel = 0x17cea2f064daae86ull;
constexpr std::uint32_t kGoldenSeed = 2024;

std::uint64_t Fold(const std::vector<std::uint64_t>& hashes) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint64_t v : hashes) h = (h ^ v) * 1099511628211ull;
    return h;
}

TEST(DeterminismTest, SeededDuelMatchesTheGolden) {
    engine::Log::SetTerminalEnabled(false);
    fs::path data = fs::temp_directory_path() / ("paintduel-golden-" + std::to_string(::getpid()));
    fs::remove_all(data);
    Options o;
    o.headless = true;
    o.autoplay = true;
    // Two levels: the first one's computer holds its aim until the player
    // has fired and glides slowly; the second plays at the usual pace.
    o.levels = 2;
    o.seed = kGoldenSeed;
    o.dataDir = data.string();
    o.assetsDir = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
    HeadlessOutcome r = RunHeadless(o);
    fs::remove_all(data);
    engine::Log::SetTerminalEnabled(true);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    ASSERT_EQ(r.levels.size(), 2u);
    const std::uint64_t folded = Fold(r.hashes);
    EXPECT_EQ(folded, kGoldenDuel)
        << std::hex << "duel hash 0x" << folded << " over " << std::dec << r.hashes.size()
        << " seconds; " << r.levels[0].Line() << "; " << r.levels[1].Line();
}

}  // namespace
