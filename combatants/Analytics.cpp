/*
 * Passes level starts and finishes straight on to AnalyticsSink, reordering the finish arguments.
 */
#include "combatants/Analytics.h"

#include "engine/platform/AnalyticsSink.h"

void Analytics::SendLevelStart(std::string_view level, int difficultyStep) {
    engine::AnalyticsSink::GameStarted(level, difficultyStep);
}

void Analytics::SendLevelComplete(std::string_view level, int score, bool levelComplete) {
    // The cast selects the float overload; without it this would call itself endlessly.
    SendLevelComplete(level, static_cast<float>(score), levelComplete);
}

void Analytics::SendLevelComplete(std::string_view level, float score, bool levelComplete) {
    engine::AnalyticsSink::GameFinished(levelComplete, score, level);
}
