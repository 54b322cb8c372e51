/*
 * Builds a complete seeded duel without the runner and lets the caller advance it. Create prepares
 * the engine's global state (folders, settings, language, random source, input) and then fills a
 * scene, so a later session replaces what an earlier one set up. Step feeds the bot's input to a
 * frame, and PlayUntil repeats Step.
 */
#include "support/ArenaSession.h"

#include "app/arena/Accessibility.h"
#include "app/arena/ArenaConfig.h"
#include "app/game/DuelReport.h"
#include "app/game/GameWorld.h"
#include "combatants/AI.h"
#include "combatants/Player.h"
#include "engine/platform/AnalyticsSink.h"
#include "engine/platform/Input.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Time.h"
#include "flow/LevelLoader.h"
#include "utility/Strings.h"

// The runner derives the bot's seed from the game's the same way.
ArenaSession::ArenaSession(std::uint32_t seed, const BotSkill& skill)
    : bot_(seed ^ 0x9e3779b9u, skill) {}

// Defined here because the header only declares Scene, and deleting it through the unique_ptr
// needs the full type.
ArenaSession::~ArenaSession() = default;

// Returns null with a message in error when the config, the levels or the strings fail to load.
std::unique_ptr<ArenaSession> ArenaSession::Create(const ArenaSessionDef& def, std::string& error) {
    engine::Paths::SetAssetsDir(def.assetsDir);
    ArenaConfig config;
    if (!LoadArenaConfig((engine::Paths::AssetsDir() / "arena.json").string(), config, error))
        return nullptr;
    LevelLoader::Result levels = LevelLoader::LoadDefault();
    if (!levels.ok()) {
        error = levels.error;
        return nullptr;
    }
    // Settings are opened before the accessibility values are applied and the language is chosen,
    // since both depend on what is stored.
    if (def.dataDir.empty()) {
        engine::Settings::UseMemory();
    } else {
        engine::Paths::SetDataDir(def.dataDir);
        engine::Settings::Open(engine::Paths::DataDir());
    }
    Accessibility::ApplyTextSize();
    Accessibility::ApplyMotion();
    const std::filesystem::path strings = engine::Paths::AssetsDir() / "strings";
    if (!(def.language.empty() ? Strings::LoadChosen(strings, "", error)
                               : Strings::Load(strings, def.language, error)))
        return nullptr;
    // Seeded before the scene is populated, so that random draws made while building repeat too.
    engine::Random::Seed(def.seed);
    engine::AnalyticsSink::ClearRecords();
    // Analytics lines go to the data folder given; without one they stay in
    // memory, like the settings.
    engine::AnalyticsSink::SetFileOutput(!def.dataDir.empty());
    engine::Input::Reset();
    engine::Input::SetScreenSize({def.screenWidth, def.screenHeight});

    // The constructor is private, which make_unique cannot reach.
    std::unique_ptr<ArenaSession> s(new ArenaSession(def.seed, def.botSkill));
    s->scene_ = std::make_unique<engine::Scene>();
    engine::Scene& scene = *s->scene_;
    if (def.beforeBuild) def.beforeBuild(scene);
    GameWorld world = PopulateGame(scene, config, levels.levels, false, def.developerTools);
    s->arena_ = world.arena;
    s->report_ = world.report;
    return s;
}

void ArenaSession::Step(float dt) {
    // The bot goes first so that this frame, not the next, sees its input.
    bot_.BeforeFrame(arena_);
    scene_->Frame(dt);
}

// Half a frame of tolerance absorbs rounding: for 1 s it stops after 60 frames even if the clock
// reads slightly less. A time already reached runs no frame.
void ArenaSession::PlayUntil(float gameSeconds) {
    constexpr float kFrame = 1.0f / 60.0f;
    while (engine::Time::time() + kFrame * 0.5f < gameSeconds) Step(kFrame);
}
