#pragma once
// The start and end every run shares, whatever drives its frames (the
// headless runner, a desktop window, the browser's page): the game's files
// read and checked before any scene exists, the stored settings opened with
// the player's choices, the seed, the sound, and the settings kept at the end.
//
//     RunSetup s;
//     if (!LoadGameFiles(s, error)) ...        // after engine::Paths points at the assets
//     ChooseSeed(options, s);
//     if (!StartSession(options, s, place, error)) ...
//     ... frames ...
//     if (!EndSession(error)) ...

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/arena/ArenaConfig.h"
#include "app/session/InputRecording.h"
#include "app/session/Options.h"
#include "engine/audio/Synth.h"
#include "flow/LevelObject.h"

struct GameWorld;

// Exit codes of the program.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;    // the run could not do what was asked (see the error line)
constexpr int kExitBadInput = 2;  // bad option, asset, recording or data folder
constexpr int kExitNoWindow = 3;  // a window was needed and none could be shown
// A run stopped by SIGTERM, SIGINT or SIGHUP exits with 128 + the signal
// (143, 130, 129) once its outputs are written (StopSignal).

// A data folder of its own for one replay, removed when the replay ends, so
// that restoring the recorded level counter never touches the user's data.
class TemporaryDataFolder {
public:
    // Makes the folder under the system's temporary folder; false with the
    // one-line error.
    bool Create(std::string& error);
    // Removes the folder; nothing is written to it afterwards.
    ~TemporaryDataFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// What a run is made of once its files are read.
struct RunSetup {
    ArenaConfig config;
    std::vector<std::shared_ptr<const LevelObject>> levels;
    std::vector<engine::SynthDef> sounds;
    // The recording a replay plays back, and how messages name it.
    std::optional<InputRecording> replay;
    std::string replayName;
    std::unique_ptr<TemporaryDataFolder> replayData;
    std::uint32_t seed = 0;
};

// What the place the game runs in says at a run's start.
struct RunPlace {
    // The language the system asks for, as a shipped one ("" for none): the
    // player's stored choice and --language come first.
    std::string systemLanguage;
    // The system asks for reduced motion; the stored choice comes first.
    bool systemReducedMotion = false;
    // Analytics records are kept in a file in the data folder.
    bool analyticsFile = true;
};

// Reads arena.json, sounds.json and the levels from engine::Paths's assets
// folder into `s`; false with the one-line error naming the file and field.
bool LoadGameFiles(RunSetup& s, std::string& error);

// The replay's seed, else --seed, else a fresh one.
void ChooseSeed(const Options& o, RunSetup& s);

// Opens the stored settings (refusing a data folder that cannot be written),
// applies the motion, text size and language choices, restores a replay's
// starting level and difficulty, seeds the shared source and installs the
// sounds. False with the one-line error.
bool StartSession(const Options& o, const RunSetup& s, const RunPlace& place, std::string& error);

// The sound of a run: the WAV renderer with --audio-out, else the sound
// output when a window plays; a run without either stays silent.
bool StartSound(const Options& o, bool window, std::string& error);

// After the run: the settings must have reached the disk (a file that could
// not be read at the start was left alone, so this run's are lost).
bool EndSession(std::string& error);

// A recording's header for a run starting now: the seed, the stored level
// counter and difficulty, and the screen in pixels.
InputRecording StartRecording(std::uint32_t seed, glm::ivec2 screen);

// Whether --levels or --max-seconds is reached.
bool LimitReached(const Options& o, const GameWorld& w);

// Prints "paintduel: ERROR" (one line) on stderr and returns `code`.
int Fail(const std::string& error, int code);
