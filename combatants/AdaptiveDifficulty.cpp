/*
 * Keeps the loss record in stored settings and derives the difficulty factor from it; no state is
 * held here, so each call reads the settings afresh.
 */
#include "combatants/AdaptiveDifficulty.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Settings.h"

bool AdaptiveDifficulty::Enabled() {
    return engine::Settings::GetInt(kEnabledKey, 1) != 0;
}

void AdaptiveDifficulty::SetEnabled(bool on) {
    engine::Settings::SetInt(kEnabledKey, on ? 1 : 0);
}

int AdaptiveDifficulty::Step() {
    if (!Enabled()) return 0;
    return std::max(0, engine::Settings::GetInt(kStepKey, 0));
}

float AdaptiveDifficulty::Factor(int step, const AdaptiveSettings& s) {
    return std::max(s.floor, 1.0f - static_cast<float>(std::max(step, 0)) * s.step);
}

int AdaptiveDifficulty::MaxStep(const AdaptiveSettings& s) {
    if (s.step <= 0.0f) return 0;
    // With step 0.1 and floor 0.6 the quotient is about 4; the small subtraction stops float
    // rounding from lifting it to 5.
    return static_cast<int>(std::ceil((1.0f - s.floor) / s.step - 1e-4f));
}

void AdaptiveDifficulty::Record(bool playerWon, const AdaptiveSettings& s) {
    if (!Enabled()) return;
    int step = Step();
    int losses = std::max(0, engine::Settings::GetInt(kLossesKey, 0));
    if (playerWon) {
        step = std::max(0, step - 1);
        losses = 0;
    } else if (++losses >= 2) {
        // A stored step above MaxStep is also pulled down to it here.
        step = std::min(MaxStep(s), step + 1);
        losses = 0;
    }
    engine::Settings::SetInt(kStepKey, step);
    engine::Settings::SetInt(kLossesKey, losses);
}
