#pragma once
// Level start and end reports to the analytics adapter. No state.

#include <string_view>

class Analytics {
public:
    Analytics() = delete;

    // A game start for the level number text, with the adaptive
    // difficulty's step the level is played at.
    static void SendLevelStart(std::string_view level, int difficultyStep = 0);
    // A game finish with the success flag, the score as a float and the
    // level number text.
    static void SendLevelComplete(std::string_view level, int score, bool levelComplete);
    static void SendLevelComplete(std::string_view level, float score, bool levelComplete);
};
