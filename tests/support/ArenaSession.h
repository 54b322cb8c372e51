#pragma once
// A live arena duel for code that needs the scene itself (benchmarks, render
// tests): set up the way the runner sets up a seeded autoplay game (assets
// read, stored settings opened, the shared random source seeded, the scene
// populated with the duel report and the level label) and then driven one
// frame at a time by the caller, with the bot on the player's side. The bot
// is seeded as the runner seeds it, so a session with seed S plays the duel
// `paintduel --autoplay --seed S` plays.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/arena/Arena.h"
#include "app/players/AutoplayBot.h"

namespace engine {
class Scene;
}
class DuelReport;

struct ArenaSessionDef {
    std::uint32_t seed = 1;
    std::string assetsDir;  // folder holding arena.json and levels/
    std::string dataDir;    // stored settings and analytics; empty: in memory, starting at level 1
    // Screen size in pixels given to Input (with a window: its pixel size).
    int screenWidth = 768;
    int screenHeight = 1024;
    // Runs on the new, empty scene before the arena is built: systems added
    // here run before the ones the arena adds (a RenderSystem must come
    // before the first canvas).
    std::function<void(engine::Scene&)> beforeBuild;
    // The developer overlay (DEBUG button, menu, FPS counter), as with --debug.
    bool developerTools = true;
    // The language shown (a shipped code); empty: the stored setting, else
    // English (the system's is not asked, so tests see one language).
    std::string language;
    // How the bot on the player's side plays.
    BotSkill botSkill = BotSkill::Default();
};

class ArenaSession {
public:
    // Nothing (with the loader's one-line message in `error`) when the
    // assets do not load.
    static std::unique_ptr<ArenaSession> Create(const ArenaSessionDef& def, std::string& error);
    ~ArenaSession();
    ArenaSession(const ArenaSession&) = delete;
    ArenaSession& operator=(const ArenaSession&) = delete;

    engine::Scene& scene() { return *scene_; }
    const Arena& arena() const { return arena_; }
    DuelReport& report() { return *report_; }
    AutoplayBot& bot() { return bot_; }

    // One frame of `dt` real seconds with the bot's input for it.
    void Step(float dt = 1.0f / 60.0f);
    // Frames of 1/60 s until the game clock reached `gameSeconds`.
    void PlayUntil(float gameSeconds);

private:
    ArenaSession(std::uint32_t seed, const BotSkill& skill);

    std::unique_ptr<engine::Scene> scene_;
    Arena arena_;
    DuelReport* report_ = nullptr;
    AutoplayBot bot_;
};
