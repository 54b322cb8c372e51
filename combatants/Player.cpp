#include "combatants/Player.h"

#include <string>

#include "combatants/AdaptiveDifficulty.h"
#include "combatants/Analytics.h"
#include "combatants/Trajectory.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Input.h"
#include "flow/DuelEvents.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "utility/InputPanel.h"

std::string Player::LevelText() {
    return std::to_string(LevelManager::LevelNumber());
}

engine::Routine Player::InputRoutine() {
    for (;;) {
        // A press on a button or menu above the input surface is the UI's.
        const bool pressed =
            engine::Input::pointerWentDown() && InputPanel::Instance().PressBeganOnSurface();
        if (!canShoot) {
            // Still charging: the press is ignored for its whole drag, and
            // the feedback says so.
            if (pressed) DuelEvents::OnShotRefused.Send(this);
        } else {
            if (pressed) {
                hasInput = true;
                trajectory->ResetTrajectory();
                trajectory->Enable();
                // A press never left unreleased registers the drag once.
                InputPanel::Instance().OnDragDelta.RemoveListener(this, &Player::OnDrag);
                InputPanel::Instance().OnDragDelta.AddListener(this, &Player::OnDrag);
            }
            if (engine::Input::pointerWentUp() && hasInput) {
                hasInput = false;
                SendBall();
                trajectory->Disable();
                InputPanel::Instance().OnDragDelta.RemoveListener(this, &Player::OnDrag);
            }
        }
        co_await engine::NextFrame();
    }
}

float Player::DragScale() {
    const glm::ivec2 screen = engine::Input::screenSize();
    // Whole products first: exact for any real screen, so a 3:4 screen
    // gives 1 to the bit.
    return (static_cast<float>(screen.x) * ReferenceHeight) /
           (static_cast<float>(screen.y) * InputPanel::ReferenceWidth);
}

float Player::UnitsPerPixel() const {
    return InputPanel::Scale() * DragScale() * inputSensitivity;
}

void Player::OnDrag(engine::Vec2 drag) {
    if (!canShoot || !hasInput) return;
    trajectory->MoveEndPoint(drag * DragScale() * inputSensitivity);
}

void Player::CancelAim() {
    if (!hasInput) return;
    hasInput = false;
    if (trajectory) trajectory->Disable();
    InputPanel::Instance().OnDragDelta.RemoveListener(this, &Player::OnDrag);
}

void Player::PlayHaptic(engine::HapticImpact impact) {
    engine::Haptics::Impact(impact);
}

void Player::SendBall() {
    // Remembered beforehand because the base call starts the cooldown, which clears canShoot.
    const bool fires = canShoot;
    User::SendBall();
    if (fires) engine::Haptics::Light();
}

void Player::OnDeath() {
    User::OnDeath();
    GameManager::Instance().OnLevelLose();
}

void Player::OnLevelStart() {
    // The step the computer read at this level's reset: the record moves
    // only when a level ends.
    Analytics::SendLevelStart(LevelText(), AdaptiveDifficulty::Step());
    User::OnLevelStart();
}

void Player::OnLevelWin() {
    Analytics::SendLevelComplete(LevelText(), 0, true);
    User::OnLevelWin();
}

void Player::OnLevelLose() {
    Analytics::SendLevelComplete(LevelText(), 0, false);
    StopAllRoutines();
}

void Player::OnLevelReset() {
    hasInput = false;
    InputPanel::Instance().OnDragDelta.RemoveListener(this, &Player::OnDrag);
    User::OnLevelReset();
}
