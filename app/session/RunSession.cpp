/*
 * Prepares the state a run needs before its first frame and keeps the settings after its last.
 * Files and seed go into a RunSetup, which StartSession then applies to the engine's shared
 * settings, random source, analytics and sound bank. Because that state is shared by the process,
 * the order matters: the data folder is checked before the settings open, and a replay's values
 * are put over the stored ones afterwards. Failures come back as one line in `error`, which Fail
 * can print.
 */
#include "app/session/RunSession.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <system_error>

#include "app/arena/Accessibility.h"
#include "app/game/DuelReport.h"
#include "app/game/GameWorld.h"
#include "app/sound/DuelSounds.h"
#include "app/sound/SoundBank.h"
#include "combatants/AdaptiveDifficulty.h"
#include "engine/audio/Audio.h"
#include "engine/platform/AnalyticsSink.h"
#include "engine/platform/StorageSync.h"
#include "engine/runtime/AtomicFile.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Time.h"
#include "flow/LevelLoader.h"
#include "flow/LevelManager.h"
#include "utility/Strings.h"

namespace fs = std::filesystem;

bool TemporaryDataFolder::Create(std::string& error) {
    // mkdtemp writes the chosen name over the X characters, so it needs a buffer of its own that
    // can be changed.
    std::string pattern = (fs::temp_directory_path() / "paintduel-replay-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = "no temporary data folder for the replay could be made in " +
                fs::temp_directory_path().string();
        return false;
    }
    // Set only on success; after a failed Create the destructor returns early and leaves the
    // engine's settings and data folder as they are.
    path_ = pattern;
    return true;
}

TemporaryDataFolder::~TemporaryDataFolder() {
    if (path_.empty()) return;
    // Settings, analytics and the data path are turned away from the folder before it is deleted,
    // so that a later write does not go to the removed place. The error code keeps a failed
    // removal from throwing out of the destructor.
    engine::Settings::UseMemory();
    engine::AnalyticsSink::SetFileOutput(false);
    engine::Paths::SetDataDir({});
    std::error_code ec;
    fs::remove_all(path_, ec);
}

// `s` is filled step by step, so after a failure it may hold the arena and sounds without levels
// and should not be used to start a run.
bool LoadGameFiles(RunSetup& s, std::string& error) {
    const fs::path arena = engine::Paths::AssetsDir() / "arena.json";
    if (!LoadArenaConfig(arena.string(), s.config, error)) return false;
    const fs::path sounds = engine::Paths::AssetsDir() / "sounds.json";
    if (!LoadSoundBank(sounds.string(), DuelSounds::SoundNames(), s.sounds, error)) return false;
    LevelLoader::Result levels = LevelLoader::LoadDefault();
    if (!levels.ok()) {
        error = levels.error;
        return false;
    }
    s.levels = levels.levels;
    return true;
}

// The replay must already be in `s`. Both sources are tested for presence and not for value, so
// --seed 0 gives seed 0 and not a random one.
void ChooseSeed(const Options& o, RunSetup& s) {
    if (s.replay)
        s.seed = s.replay->seed;
    else if (o.seed)
        s.seed = *o.seed;
    else
        s.seed = std::random_device{}();
}

namespace {

// A folder that cannot take the settings is refused before anything is
// played, rather than losing every level's progress on the way.
bool CheckDataFolder(std::string& error) {
    const fs::path data = engine::Paths::DataDir();
    const fs::path probe = data / ".write-check";
    // Tries a real write through the atomic writer instead of reading permission bits, which also
    // catches a missing folder or a full disk.
    if (!engine::WriteFileAtomic(probe, "")) {
        error = "data folder " + data.string() +
                " cannot be written (pass --data-dir with a writable folder)";
        return false;
    }
    std::error_code ec;
    fs::remove(probe, ec);
    // A folder of that name passes the write check above, yet a settings file could not take its
    // place. With the error code, a settings file that does not exist yet simply gives false.
    if (fs::is_directory(data / "settings.json", ec)) {
        error = (data / "settings.json").string() +
                " is a folder, so the settings cannot be kept (move it away, or pass --data-dir "
                "with another folder)";
        return false;
    }
    return true;
}

// The motion, text size and language: this run's option over the stored
// choice over the system's wish.
bool ApplyChoices(const Options& o, const RunPlace& place, std::string& error) {
    Accessibility::SetSystemReducedMotion(place.systemReducedMotion);
    Accessibility::ForceReducedMotion(o.reducedMotion);
    Accessibility::ApplyTextSize();
    const fs::path strings = engine::Paths::AssetsDir() / "strings";
    // A language given for this run is loaded directly, without asking for the stored choice.
    return o.language.empty() ? Strings::LoadChosen(strings, place.systemLanguage, error)
                              : Strings::Load(strings, o.language, error);
}

}  // namespace

bool StartSession(const Options& o, const RunSetup& s, const RunPlace& place, std::string& error) {
    if (!CheckDataFolder(error)) return false;
    // Before the settings are read: from here on each completed write is
    // kept where the platform keeps the data folder.
    engine::StorageSync::Start();
    engine::Settings::Open(engine::Paths::DataDir());
    if (!ApplyChoices(o, place, error)) return false;
    if (s.replay) {
        // Written after Open, so the recorded values replace what was just read. They go into the
        // open settings, which is why a replay needs a data folder of its own.
        engine::Settings::SetInt(LevelManager::PrefsLevelKey, s.replay->level);
        // The duel replays at the difficulty step it was played at.
        AdaptiveDifficulty::SetEnabled(s.replay->adaptiveOn);
        engine::Settings::SetInt(AdaptiveDifficulty::kStepKey, s.replay->adaptiveStep);
        engine::Settings::SetInt(AdaptiveDifficulty::kLossesKey, s.replay->adaptiveLosses);
    }
    // Seeding comes before the caller builds the scene, so random draws made while building it
    // follow from the seed too.
    engine::Random::Seed(s.seed);
    engine::AnalyticsSink::ClearRecords();
    engine::AnalyticsSink::SetFileOutput(place.analyticsFile);
    InstallSoundBank(s.sounds);
    return true;
}

bool StartSound(const Options& o, bool window, std::string& error) {
    // --audio-out wins even when there is a window: the sound then goes to the file and the output
    // is not opened.
    if (!o.audioOut.empty()) {
        if (engine::Audio::OpenLoopback(o.audioOut, error)) return true;
        error = "--audio-out: " + error;
        return false;
    }
    // Opening the output has no effect on the result, so only --audio-out can make this function
    // fail.
    if (window)
        engine::Audio::OpenOutput();
    else
        engine::Audio::Close();
    return true;
}

bool EndSession(std::string& error) {
    // Asked before Save, because settings that could not be read at the start must be reported as
    // lost and not written over the file.
    if (const std::string& why = engine::Settings::NotSavedReason(); !why.empty()) {
        error = why + " at the start, so this run's progress was not saved";
        return false;
    }
    if (engine::Settings::Save()) return true;
    error = engine::Settings::FilePath().string() +
            ": the settings could not be saved; this run's progress is lost";
    return false;
}

// Call after StartSession and before the first frame: the level and difficulty are read from the
// settings as they stand now, and a finished duel may change them.
InputRecording StartRecording(std::uint32_t seed, glm::ivec2 screen) {
    InputRecording r;
    r.seed = seed;
    r.level = LevelManager::StoredLevel();
    r.adaptiveOn = AdaptiveDifficulty::Enabled();
    r.adaptiveStep = AdaptiveDifficulty::Step();
    // A negative stored count is recorded as 0.
    r.adaptiveLosses = std::max(0, engine::Settings::GetInt(AdaptiveDifficulty::kLossesKey, 0));
    r.screenWidth = screen.x;
    r.screenHeight = screen.y;
    return r;
}

bool LimitReached(const Options& o, const GameWorld& w) {
    // Zero and the default -1 both mean no limit, here and for the seconds below. Reaching either
    // limit is enough.
    if (o.levels > 0 && static_cast<int>(w.report->results().size()) >= o.levels) return true;
    if (o.maxSeconds > 0.0f && engine::Time::preciseTime() >= o.maxSeconds) return true;
    return false;
}

// Returns the code it was given, so a caller can print and leave in one statement.
int Fail(const std::string& error, int code) {
    std::fprintf(stderr, "paintduel: %s\n", engine::OneLine(error).c_str());
    return code;
}
