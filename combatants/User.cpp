/*
 * Runs what both combatants share: firing, the cooldown, base health and reactions to level
 * events. A shot launches a ball along the current arc and starts the cooldown, which blocks
 * further shots until it has run. Opposing runners entering the base trigger lower Health, and its
 * change listener updates the bars and calls OnDeath at zero. Level start opens shooting and
 * starts the input routine, completion stops both, and reset restores health and visuals for the
 * next start.
 */
#include "combatants/User.h"

#include <algorithm>
#include <string>

#include "combatants/Trajectory.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Check.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "engine/tween/Tween.h"
#include "flow/DuelEvents.h"
#include "flow/GameManager.h"
#include "flow/SharedVariables.h"
#include "flow/TrailingBar.h"
#include "projectiles/Ball.h"
#include "projectiles/PaintBlock.h"
#include "stickmen/Humanoid.h"
#include "stickmen/StickmanFactory.h"
#include "stickmen/Utils.h"
#include "utility/TransformExtensions.h"

using engine::Vec3;

namespace {
constexpr float kCrossFade = 0.1f;
}

// Subscriptions pair one to one with the removals in OnDisable, so a new one needs its counterpart
// there. Member pointers to virtual methods still reach the overrides in Player and AI.
void User::OnEnable() {
    Health.AddChangeListener(Listener<int>::Of(this, &User::OnHealthChange));
    GameManager::OnLevelCompleteWithWinnerEvent.AddListener(
        Listener<User*>::Of(this, &User::OnLevelComplete));
    GameManager::OnLevelStartEvent.AddListener(Listener<>::Of(this, &User::OnLevelStart));
    GameManager::OnLevelResetEvent.AddListener(Listener<>::Of(this, &User::OnLevelReset));
}

void User::OnDisable() {
    Health.RemoveChangeListener(Listener<int>::Of(this, &User::OnHealthChange));
    GameManager::OnLevelCompleteWithWinnerEvent.RemoveListener(
        Listener<User*>::Of(this, &User::OnLevelComplete));
    GameManager::OnLevelStartEvent.RemoveListener(Listener<>::Of(this, &User::OnLevelStart));
    GameManager::OnLevelResetEvent.RemoveListener(Listener<>::Of(this, &User::OnLevelReset));
}

void User::Start() {
    if (ballVisual)
        Utils::SetColors(ballVisual->transform(), stickmanColor, stickmanEmissionColor, true);
    if (trajectory && trajectory->indicator) trajectory->indicator->color = stickmanColor;
    cooldownEffect.Init();
}

// Does nothing while canShoot is false. The cooldown starts even if no ball could be launched, so
// a faulty template does not permit a shot every frame.
void User::SendBall() {
    if (!canShoot) return;
    if (commanderAnimator) commanderAnimator->CrossFade("Charge", kCrossFade);
    if (ballVisual) TransformExtensions::Hide(*ballVisual);

    const Vec3 spawn =
        ballSpawnPosition ? ballSpawnPosition->transform().position() : transform().position();
    engine::GameObject* copy = engine::Instantiate(ballTemplate, spawn, engine::Quat(1, 0, 0, 0));
    Ball* ball = copy ? copy->GetComponent<Ball>() : nullptr;
    if (copy) (void)PD_CHECK_DATA_IN(this, ball, "User.ballTemplate: the copy has no Ball");
    if (ball && trajectory) ball->Launch(trajectory->CalculateTrajectoryData(), this);
    DuelEvents::OnShotFired.Send(this);

    StartRoutine("CooldownRoutine", CooldownRoutine());
}

engine::Routine User::CooldownRoutine() {
    if (ballVisual) {
        // Shrunk before it is shown, so that the ball does not appear at its old size for a
        // moment.
        ballVisual->transform().SetLocalScale(Vec3(0.0f));
        TransformExtensions::Show(*ballVisual);
    }
    canShoot = false;
    cooldownEffect.Reset();

    const float scaleTarget = SharedVariables::Instance().scaleTarget;
    while (cooldownEffect.Update(engine::Time::deltaTime())) {
        const float value = cooldownEffect.InterpolatedValue();
        // The fraction is inverted because the offset travels from the start value to the charged
        // one: at an eased value of 0.25 it is still three quarters of the way towards the start
        // offset.
        UpdateCooldownVisuals(1.0f - value, CooldownChargedOffset, CooldownStartOffset);
        if (ballVisual)
            ballVisual->transform().SetLocalScale(Vec3(1.0f) *
                                                  engine::Lerp(0.0f, scaleTarget, value));
        co_await engine::NextFrame();
    }

    // End pulse from the charged scale to full size. It runs on its own so
    // that the next shot is allowed at once; a charge that already ended at
    // full size (span 0) counts as a finished pulse.
    const float startScale = ballVisual ? ballVisual->transform().localScale().x : 1.0f;
    const float span = 1.0f - startScale;
    const SharedVariables& shared = SharedVariables::Instance();
    endPulse_ = engine::Tweens::Float(
        *this, startScale, 1.0f, shared.endAnimationDuration, [this, startScale, span](float x) {
            if (ballVisual) ballVisual->transform().SetLocalScale(Vec3(x));
            // Turns the scale back into progress: from 0.8, a scale of 0.9 is 0.1 / 0.2 = 0.5,
            // which puts the bar halfway between its charged offset and 0.
            const float t = span != 0.0f ? (x - startScale) / span : 1.0f;
            UpdateCooldownVisuals(t, CooldownChargedOffset, 0.0f);
        });
    endPulse_.SetEase(shared.endAnimationEase);
    canShoot = true;
    DuelEvents::OnCooldownReady.Send(this);
}

// Clamps the progress and blends from min to max. The result goes into a per-renderer property
// block, created on first use, so the bar's material itself is not changed.
void User::UpdateCooldownVisuals(float currentTime, float min, float max) {
    const float offset = engine::Lerp(min, max, engine::Clamp01(currentTime));
    if (!cooldownMpb) cooldownMpb = std::make_unique<engine::MaterialPropertyBlock>();
    cooldownMpb->Clear();
    // The first two components are the texture tiling and the last two its offset, so only the
    // vertical offset moves.
    cooldownMpb->SetVector("_MainTex_ST", engine::Vec4(1.0f, 1.0f, 0.0f, offset));
    if (cooldownRenderer) cooldownRenderer->SetPropertyBlock(*cooldownMpb);
}

void User::OnTriggerEnter(engine::Collider& other) {
    if (!opponent || !other.CompareTag(opponent->stickmanTag)) return;
    // The collider may belong to a child of the stickman, so the search goes up through the
    // parents.
    Humanoid* humanoid = other.gameObject().GetComponentInParent<Humanoid>();
    // A stickman with several colliders can enter more than once; it is
    // counted when it first arrives.
    if (!humanoid || humanoid->gameObject().pendingRemoval()) return;
    OnHitOpponentHumanoid(*humanoid);
}

void User::OnHitOpponentHumanoid(Humanoid& humanoid) {
    // Position and colour are read before the humanoid is destroyed. The fallback can rely on
    // opponent because OnTriggerEnter has already checked it.
    const Vec3 position = humanoid.transform().position();
    const engine::Color color =
        humanoid.owner ? humanoid.owner->stickmanColor : opponent->stickmanColor;
    StickmanFactory::Instance().DestroyHumanoid(&humanoid);
    Utils::PlayParticle(hitOpponentBaseParticle, position, true, color);
    DuelEvents::OnBaseHit.Send(this);
    // Comes last because the change can lead through OnHealthChange to OnDeath and end the level;
    // by then the effect and the hit event are out.
    Health.Set(std::max(0, Health.Get() - 1));
}

void User::OnHealthChange(int health) {
    if (healthText) healthText->text = std::to_string(health);
    // One health point is a tenth of the bar: 7 passes 0.7. The factor is fixed and does not
    // follow MaxHealth.
    const float fill = fillAmountRange.Get(static_cast<float>(health) * 0.1f);
    for (const auto& image : healthBarImages)
        if (image) image->SetFillAmount(fill);
    for (const auto& bar : healthBars)
        if (bar) bar->SetTarget(fill);
    if (commanderAnimator) commanderAnimator->Play("GetHit");
    // Follows the hit animation so that a fatal hit ends in the death one.
    if (health <= 0) OnDeath();
}

void User::OnDeath() {
    if (commanderAnimator) commanderAnimator->CrossFade("Death", kCrossFade);
}

void User::PlacePaintBlock(const Vec3& position, int power, bool remove) {
    engine::GameObject* copy =
        engine::Instantiate(paintBlockTemplate, Vec3(position.x, paintBlockYPosition, position.z),
                            engine::Euler(90.0f, 0.0f, 0.0f));
    if (!copy) return;
    PaintBlock* block = copy->GetComponent<PaintBlock>();
    if (!PD_CHECK_DATA_IN(this, block, "User.paintBlockTemplate: the copy has no PaintBlock"))
        return;
    if (remove) block->RemoveFirstPaint();
    block->Init(this, power);
}

const engine::Transform* User::OpponentBase() const {
    return opponent ? &opponent->transform() : nullptr;
}

bool User::IsCombatant(const User* combatant) const {
    return combatant == this;
}

Vec3 User::GetOpponentDirection(const Vec3& position) const {
    // Without an opponent a unit vector along +z is returned, so callers still get a usable
    // direction.
    if (!opponent) return Vec3(0.0f, 0.0f, 1.0f);
    return Utils::GetDirection(opponent->transform().position(), position, true);
}

void User::StartInputRoutine() {
    // Started under a name so that OnLevelComplete can stop input separately.
    StartRoutine("InputRoutine", InputRoutine());
}

void User::OnLevelStart() {
    canShoot = true;
    if (trajectory) trajectory->Disable();
    StartInputRoutine();
}

void User::OnLevelReset() {
    // Stopped first, or a running cooldown would overwrite the scale and bar set below. If it is
    // cut short, canShoot stays false until OnLevelStart.
    StopAllRoutines();
    // A pulse still running would keep growing the ball after the reset.
    endPulse_.Kill();
    if (ballVisual) {
        ballVisual->transform().SetLocalScale(Vec3(1.0f));
        TransformExtensions::Show(*ballVisual);
    }
    Health.Set(MaxHealth);
    UpdateCooldownVisuals(0.0f, 0.0f, 0.0f);
    if (trajectory) trajectory->Disable();
    // Must follow Health.Set, whose change listener plays the hit animation.
    if (commanderAnimator) commanderAnimator->Play("Idle");
    humanoids.clear();
}

void User::OnLevelComplete(User* winner) {
    StopRoutine("InputRoutine");
    canShoot = false;
    if (trajectory) trajectory->Disable();
    // A null winner counts as a loss for both sides. Overrides of either outcome must stop the
    // routines, since a cooldown still running would set canShoot again.
    if (winner == this)
        OnLevelWin();
    else
        OnLevelLose();
}

void User::OnLevelWin() {
    StopAllRoutines();
    if (commanderAnimator) commanderAnimator->Play("Cheering");
}

void User::OnLevelLose() {
    StopAllRoutines();
}
