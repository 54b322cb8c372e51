/*
 * Moves a level through start, end and reset: it sets the shared state, tells listeners through
 * static channels and switches the panels. A win and a loss both go through OnLevelComplete before
 * their panel is shown. The start flag turns repeated starts away until OnLevelReset clears it.
 */
#include "flow/GameManager.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "flow/LevelManager.h"
#include "flow/SharedVariables.h"
#include "flow/UIManager.h"
#include "utility/ParticleSystemExtensions.h"

void GameManager::Awake() {
    engine::Time::SetTargetFrameRate(60);
}

void GameManager::OnDisable() {
    OnLevelResetEvent.Clear();
    OnLevelStartEvent.Clear();
    OnLevelCompleteEvent.Clear();
}

void GameManager::OnLevelStart() {
    if (didLevelStart_) return;
    // Set before sending, so a listener that calls OnLevelStart again returns at once.
    didLevelStart_ = true;
    OnLevelStartEvent.Send();
    UIManager& ui = UIManager::Instance();
    ui.ShowPanel(PanelType::Gameplay, true);
    if (LevelManager::StoredLevel() == 0) ui.ShowPanel(PanelType::Tutorial, false);
}

void GameManager::OnLevelReset() {
    for (const auto& confetti : confettis) ParticleSystemExtensions::SafeStop(confetti.get());
    OnLevelResetEvent.Send();
    // Cleared only now: reset listeners still see the ended level's state.
    didLevelStart_ = false;
    SharedVariables::DidGameFinished = false;
}

void GameManager::OnLevelWin() {
    for (const auto& confetti : confettis) ParticleSystemExtensions::SafePlay(confetti.get());
    OnLevelComplete(player);
    UIManager::Instance().ShowPanel(PanelType::Win, true);
}

void GameManager::OnLevelLose() {
    OnLevelComplete(ai);
    UIManager::Instance().ShowPanel(PanelType::Lose, true);
}

void GameManager::OnLevelComplete(const engine::Ref<User>& winner) {
    // The level still ends without a winner, so the flow cannot hang; the
    // listeners receive nullptr then.
    if (!winner) engine::Log::Error("GameManager: the winning combatant is not assigned", this);
    // Both values are stored before either channel sends, so listeners of the two already read the
    // new winner and the finished state.
    SharedVariables::LastWinner = winner;
    SharedVariables::DidGameFinished = true;
    OnLevelCompleteWithWinnerEvent.Send(winner.get());
    OnLevelCompleteEvent.Send();
}
