// One rule for the level number the player sees, wherever it is shown: the
// stored counter with a negative value read as 0, plus one, never wrapping.

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "app/game/DuelReport.h"
#include "debug/DebugManager.h"
#include "debug/DebugMenuToggle.h"
#include "engine/platform/AnalyticsSink.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Text.h"
#include "flow/LevelManager.h"
#include "support/ArenaSession.h"

namespace {

TEST(LevelNumberTest, EveryDisplayFollowsOneRule) {
    engine::Log::SetTerminalEnabled(false);
    struct Case {
        std::optional<int> stored;  // nothing: the key is absent
        long long shown;
    };
    // A negative counter reads as 0 before the one is added, so -4 and INT_MIN both show 1, the
    // same as an absent key. INT_MAX shows 2147483648, which does not fit in an int; that is why
    // `shown` is a long long.
    const Case cases[] = {
        {std::nullopt, 1}, {0, 1}, {1, 2}, {-4, 1}, {INT_MIN, 1}, {INT_MAX, 2147483648LL},
    };
    for (const Case& c : cases) {
        const std::string stored = c.stored ? std::to_string(*c.stored) : "absent";
        SCOPED_TRACE("stored " + stored);
        ArenaSessionDef def;
        def.seed = 3;
        def.assetsDir = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
        std::string error;
        auto session = ArenaSession::Create(def, error);
        ASSERT_TRUE(session) << error;
        // Stored before the first Step, so the duel played below runs with this counter. The
        // absent case skips the write and comes first in the table, before another case has stored
        // a value.
        if (c.stored) engine::Settings::SetInt(LevelManager::PrefsLevelKey, *c.stored);
        EXPECT_EQ(LevelManager::LevelNumber(), c.shown);

        const std::string text = "Level " + std::to_string(c.shown);
        // Ends at the first finished level or after 600 game seconds; on a timeout the size check
        // below fails instead of the loop running on.
        while (session->report().results().empty() && engine::Time::time() < 600.0f)
            session->Step();
        ASSERT_EQ(session->report().results().size(), 1u);
        EXPECT_EQ(session->report().results()[0].level, c.shown);
        // With a start position of 0, rfind can match only at the front of the line. The colon
        // closes the number, so "level 1:" does not accept "level 12:".
        EXPECT_EQ(session->report().results()[0].Line().rfind(
                      "level " + std::to_string(c.shown) + ":", 0),
                  0u)
            << session->report().results()[0].Line();
        // Written at the level's reset; the next level change comes later.
        EXPECT_EQ(session->arena().levelLabel->text, text);
        const auto& records = engine::AnalyticsSink::records();
        ASSERT_GE(records.size(), 1u);
        EXPECT_EQ(records[0].level, std::to_string(c.shown));

        auto toggles = session->scene().FindObjectsOfType<DebugMenuToggle>();
        ASSERT_EQ(toggles.size(), 1u);
        // Called by hand so that the debug label is rewritten while the counter is still this
        // case's.
        toggles[0]->RefreshLevelName();
        ASSERT_TRUE(toggles[0]->manager);
        EXPECT_EQ(toggles[0]->manager->levelNameText->text, text);
    }
    engine::Log::SetTerminalEnabled(true);
}

}  // namespace
