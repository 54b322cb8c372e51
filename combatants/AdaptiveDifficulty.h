#pragma once
// Difficulty that follows the player's record. After two losses in a row the
// computer's next level is one step easier: its aim glides last longer and
// it aims at gates less often, both by the same factor; after a win it steps
// back toward the authored tuning. The factor of step k is
// max(floor, 1 - k x step), with the step and floor authored on the
// computer's side in arena.json (`adaptiveStep`, `adaptiveFloor`).
//
// The record lives in the stored settings under keys of its own, never in
// "Level": "AdaptiveStep" (the step the next level plays at) and
// "AdaptiveLosses" (losses in a row since the last step or win). The switch
// "AdaptiveDifficulty" (1 on, the default when absent; 0 off) turns it off:
// the computer then plays the authored tuning and the record stands still.

struct AdaptiveSettings {
    float step = 0.1f;   // share of the difficulty one step takes away, (0, 1)
    float floor = 0.6f;  // the lowest difficulty factor, (0, 1]
};

class AdaptiveDifficulty {
public:
    AdaptiveDifficulty() = delete;

    static constexpr const char* kEnabledKey = "AdaptiveDifficulty";
    static constexpr const char* kStepKey = "AdaptiveStep";
    static constexpr const char* kLossesKey = "AdaptiveLosses";

    static bool Enabled();
    static void SetEnabled(bool on);
    // The step the next level plays at: the stored one (0 when absent or
    // negative), 0 when the switch is off.
    static int Step();
    // Difficulty factor of `step`: 1 at step 0, lower by `s.step` a step,
    // never below `s.floor`.
    static float Factor(int step, const AdaptiveSettings& s);
    // The highest step that still lowers the factor.
    static int MaxStep(const AdaptiveSettings& s);
    // Adds a finished level to the record (nothing when the switch is off):
    // a win steps back by one and clears the losses; a loss counts, and the
    // second in a row steps forward by one (up to MaxStep) and clears them.
    static void Record(bool playerWon, const AdaptiveSettings& s);
};
