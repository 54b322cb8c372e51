#pragma once
// The analytics sink: game-started and game-finished events, appended as one
// JSON object per line to `analytics.jsonl` in Paths::DataDir(), and kept in
// memory for tests. A failed write is logged as a warning and play goes on;
// a file there that is not a regular file (a FIFO, a device) is left alone
// for the rest of the run after one warning.
//
//   {"event":"game_started","level":"3","difficultyStep":0,"time":1718000000.123}
//   {"event":"game_finished","success":true,"score":0,"level":"3","time":...}

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnalyticsRecord {
    std::string event;  // "game_started" or "game_finished"
    std::string level;
    bool success = false;  // game_finished only
    float score = 0.0f;    // game_finished only
    // game_started only: the step of easier tuning the level is played at
    // (0: as authored).
    int difficultyStep = 0;
};

class AnalyticsSink {
public:
    static void GameStarted(std::string_view level, int difficultyStep = 0);
    static void GameFinished(bool success, float score, std::string_view level);

    // Events recorded since the last ClearRecords, in order (also when the
    // file could not be written).
    static const std::vector<AnalyticsRecord>& records();
    static void ClearRecords();
    // Writes to the file only when true (the default); tests may turn it off.
    static void SetFileOutput(bool on);
    static constexpr const char* kFileName = "analytics.jsonl";
};

}  // namespace engine
