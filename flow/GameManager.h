#pragma once
// The level moments and their channels. A level is reset (arena put back),
// started (the player's tap), completed (one side lost all health) and then
// reset again for the next one. Every other component hears of these
// moments through the static channels below, subscribing when enabled and
// unsubscribing when disabled.
//
//   GameManager::OnLevelResetEvent.AddListener(Listener<>::Of(this, &Humanoid::OnLevelReset));
//   GameManager::OnLevelCompleteWithWinnerEvent.AddListener(
//       Listener<User*>::Of(this, &Humanoid::OnLevelCompleteWithWinner));

#include <vector>

#include "core/Message.h"
#include "core/SoloSingleton.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Ref.h"

class User;

class GameManager : public SoloSingleton<GameManager> {
public:
    // Sent by OnLevelReset, once per level change, while the screen is
    // covered. SharedVariables::DidGameFinished still holds the ended
    // level's value while it is delivered.
    inline static Message<> OnLevelResetEvent;
    // Sent by the first accepted OnLevelStart of a level.
    inline static Message<> OnLevelStartEvent;
    // Sent at the end of a level, right after the winner channel.
    inline static Message<> OnLevelCompleteEvent;
    // Sent at the end of a level with the winning combatant (the human
    // player on a win, the computer on a loss).
    inline static Message<User*> OnLevelCompleteWithWinnerEvent;

    // Authored: the human and the computer combatant (winners of a win and
    // of a loss), and the celebration effects played on a win.
    engine::Ref<User> player;
    engine::Ref<User> ai;
    std::vector<engine::Ref<engine::ParticleSystem>> confettis;

    // True from the accepted start until the next reset.
    bool didLevelStart() const { return didLevelStart_; }

    // The player's start request (bound to the tap-to-play screen). The
    // first call of a level sends OnLevelStartEvent and shows the gameplay
    // panel, with the tutorial over it while the stored level counter is 0;
    // later calls until the next reset do nothing.
    void OnLevelStart();
    // Puts the arena back for the next level: stops and clears the confetti,
    // sends OnLevelResetEvent, then clears didLevelStart and
    // SharedVariables::DidGameFinished. Called by the level change routine.
    void OnLevelReset();
    // The computer's base fell: plays the confetti, completes the level with
    // `player` as winner and shows the win panel. Not guarded: each call
    // completes the level again.
    void OnLevelWin();
    // The player's base fell: completes the level with `ai` as winner and
    // shows the lose panel. Not guarded, like OnLevelWin.
    void OnLevelLose();

    // Sets the engine's target frame rate to 60.
    void Awake() override;
    // Drops every listener of the reset, start and complete channels; the
    // winner channel's listeners remove themselves.
    void OnDisable() override;

private:
    // Common end of a win and a loss.
    void OnLevelComplete(const engine::Ref<User>& winner);

    bool didLevelStart_ = false;
};
