// What a screen reader is told in a seeded autoplay level, in the chosen
// language: the start, every point a base loses, the result.

#include "app/game/Announcer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game/DuelReport.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "support/ArenaSession.h"

namespace {

struct Case {
    const char* language;
    const char* start;       // the level's first line
    const char* healthPart;  // in every health line
    const char* won;
    const char* lost;
};

TEST(AnnouncerTest, SaysTheStartEveryLostPointAndTheResult) {
    engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
    const Case cases[] = {
        {"en", "Level 1 started", " point", "You won level 1", "You lost level 1"},
        {"ru", "Уровень 1 начался", " пункт", "Вы выиграли уровень 1", "Вы проиграли уровень 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ArenaSessionDef def;
        def.seed = 7;
        def.assetsDir = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
        def.language = c.language;
        std::string error;
        std::unique_ptr<ArenaSession> s = ArenaSession::Create(def, error);
        ASSERT_TRUE(s) << error;
        Announcer::ClearHistory();
        while (s->report().results().empty() && engine::Time::time() < 120.0f) s->Step();
        ASSERT_FALSE(s->report().results().empty());
        const LevelResult& r = s->report().results().front();
        const std::vector<std::string> lines = Announcer::history();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines.front(), c.start);
        EXPECT_EQ(lines.back(), r.playerWon ? c.won : c.lost);
        // One line per point lost by either base, each naming the health
        // left, but for the loser's last (the result tells it).
        const int lost = 2 * 10 - r.health[0] - r.health[1];
        EXPECT_EQ(static_cast<int>(lines.size()) - 2, lost - 1);
        for (std::size_t i = 1; i + 1 < lines.size(); ++i)
            EXPECT_NE(lines[i].find(c.healthPart), std::string::npos) << lines[i];
        EXPECT_EQ(Announcer::TakePending().size(), lines.size());
        EXPECT_TRUE(Announcer::TakePending().empty());
    }
    engine::Log::SetTerminalLevel(engine::LogLevel::Info);
}

}  // namespace
