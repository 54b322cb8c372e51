#include "combatants/AI.h"

#include "combatants/Trajectory.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "flow/DuelEvents.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "projectiles/Multiplier.h"
#include "projectiles/MultiplierGenerator.h"
#include "utility/ListExtensions.h"

using engine::Vec3;

void AI::OnEnable() {
    User::OnEnable();
    DuelEvents::OnShotFired.AddListener(Listener<Side*>::Of(this, &AI::OnShotFired));
    GameManager::OnLevelCompleteWithWinnerEvent.AddListener(
        Listener<User*>::Of(this, &AI::OnLevelCompleteWithWinner));
}

void AI::OnDisable() {
    User::OnDisable();
    DuelEvents::OnShotFired.RemoveListener(Listener<Side*>::Of(this, &AI::OnShotFired));
    GameManager::OnLevelCompleteWithWinnerEvent.RemoveListener(
        Listener<User*>::Of(this, &AI::OnLevelCompleteWithWinner));
}

void AI::OnLevelCompleteWithWinner(User* winner) {
    AdaptiveDifficulty::Record(winner != this, adaptive);
}

void AI::OnShotFired(Side* shooter) {
    if (shooter && shooter == opponent.get()) opponentFired_ = true;
}

void AI::OnLevelReset() {
    const LevelManager::LevelRef& level = LevelManager::Instance().currentLevel;
    if (level) {
        // An easier step: longer glides and fewer gate aims, by one factor
        // (exactly the authored values at step 0).
        difficultyStep = AdaptiveDifficulty::Step();
        const float factor = AdaptiveDifficulty::Factor(difficultyStep, adaptive);
        multiplierTargetChance = level->aiMultiplierChance * factor;
        // A copy: the record is shared and read-only, the glides keep
        // progress of their own.
        aimAnimations = level->aimAnimations;
        for (Easer& easer : aimAnimations) {
            if (difficultyStep > 0) easer.SetDuration(easer.Duration() / factor);
            easer.Init();
        }
        waitsForOpponent = level->aiWaitsForPlayer;
    } else {
        engine::Log::Warning("AI: no current level; the aiming tuning is kept", this);
    }
    opponentFired_ = false;
    User::OnLevelReset();
}

engine::Routine AI::InputRoutine() {
    for (;;) {
        // Holding the first aim draws nothing, so a level that does not ask
        // for it plays exactly as before.
        if (!canShoot || (waitsForOpponent && !opponentFired_)) {
            co_await engine::NextFrame();
            continue;
        }
        co_await engine::WaitSeconds(aimInterval.Get());
        co_await StartRoutine("AimRoutine", AimRoutine());
    }
}

engine::Routine AI::AimRoutine() {
    Vec3 target = levelBorders.Get();
    const Vec3 start = trajectory->start->transform().position();
    const Vec3 from{start.x, 0.0f, start.z};
    trajectory->ResetTrajectory();
    trajectory->Enable();

    // The chance is a percentage: 30 picks a gate in about 30 of 100 aims. With no gate available,
    // the target from levelBorders stays.
    if (engine::Random::Range(0.0f, 100.0f) < multiplierTargetChance) {
        if (Multiplier* gate = MultiplierGenerator::Instance().GetRandomMultiplier()) {
            const Vec3 p = gate->transform().position();
            target = Vec3(p.x, 0.0f, p.z);
        }
    }

    if (aimAnimations.empty()) {
        engine::Log::Error("AI.aimAnimations: empty, no aim glide to play", this);
        trajectory->Disable();
        co_return;
    }
    // Works on a copy, so the glide's progress doesn't touch the entry in the list.
    Easer glide = ListExtensions::GetRandom(aimAnimations);
    glide.Reset();

    while (glide.Update(engine::Time::deltaTime())) {
        const float v = engine::Clamp01(glide.InterpolatedValue());
        // With from (0, 0, -4), target (2, 0, 6) and v = 0.5 the end point is (1, 0, 1). The clamp
        // keeps it from passing the target.
        trajectory->MoveEndPoint(from + (target - from) * v);
        co_await engine::NextFrame();
    }
    // The shot goes along the aim of the previous step; the glide's final
    // value is not applied first.
    SendBall();
    trajectory->Disable();
}

// The base class handles the death first; only then is the level reported as won.
void AI::OnDeath() {
    User::OnDeath();
    GameManager::Instance().OnLevelWin();
}
