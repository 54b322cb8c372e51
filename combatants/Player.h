#pragma once
// The human combatant. A press shows the aim from its default point, drags
// on the input panel move the aim point, and lifting the finger fires with
// a light haptic impact. A press while the next shot is still charging fires
// nothing (nor does its release) and is told as DuelEvents::OnShotRefused,
// with no haptic. Its death loses the level; level starts and ends are
// reported to analytics.

#include "combatants/User.h"
#include "engine/runtime/Math.h"

class Player : public User {
public:
    // World units of aim movement per drag unit. The input panel measures a
    // drag against the screen's width (InputPanel::ReferenceWidth across);
    // the player measures it against the height instead, ReferenceHeight
    // units from bottom to top, so that the same share of the screen's
    // height moves the aim as far on a tall phone as on a desktop window
    // (the aim runs mostly up the screen, and every shape shows the floor
    // over most of its height).
    float inputSensitivity = 0.05f;
    static constexpr float ReferenceHeight = 2048.0f;
    // A press is being tracked: the aim is shown and drags move it.
    bool hasInput = false;

    // Drag units per input panel unit on the present screen: its width over
    // its height times ReferenceHeight / InputPanel::ReferenceWidth; exactly
    // 1 on a 3:4 screen.
    static float DragScale();
    // World units the aim moves per screen pixel of drag, on either axis.
    float UnitsPerPixel() const;

    // Drops a press under way without firing (the game paused under the
    // finger): the aim is hidden and the release is ignored.
    void CancelAim();

    // Plays `impact` on this device (the computer's side plays none).
    void PlayHaptic(engine::HapticImpact impact) override;

protected:
    void SendBall() override;
    void OnLevelStart() override;
    void OnLevelReset() override;
    void OnLevelLose() override;
    void OnLevelWin() override;
    engine::Routine InputRoutine() override;
    void OnDeath() override;

private:
    // Listener of the input panel's drag delta while a press is tracked.
    void OnDrag(engine::Vec2 drag);
    // LevelManager::LevelNumber() as decimal text.
    static std::string LevelText();
};
