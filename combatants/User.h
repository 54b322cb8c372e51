#pragma once
// A combatant of the duel, on its base: the base's health and its display,
// the commander's animations, the shot along its Trajectory, the cooldown
// between shots with its indicator and the waiting ball, the paint blocks
// its balls leave, the damage from enemy stickmen entering the base's
// trigger volume, and the reaction to the level messages. It also carries
// the identity of its side (stickmen/Side): colours, stickman tag and
// material, and the stickmen it currently owns. Player and AI supply the
// aiming through InputRoutine.

#include <memory>
#include <string>
#include <vector>

#include "core/FloatRange.h"
#include "core/Value.h"
#include "engine/render/Animator.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Template.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "stickmen/Side.h"
#include "utility/Easer.h"
#include "utility/ParticleData.h"

class Humanoid;
class Trajectory;
class TrailingBar;

class User : public Side {
public:
    // Full health; also the reset value. Health x 0.1 maps to the bars' fill.
    static constexpr int MaxHealth = 10;
    // Offsets of the cooldown indicator's texture: shot fired, charged, idle.
    static constexpr float CooldownStartOffset = 0.5f;
    static constexpr float CooldownChargedOffset = 0.25f;

    // Health of the base; never below 0.
    Value<int> Health{MaxHealth};
    // Authored display: the health as a decimal integer, and bars that all
    // get fill = fillAmountRange.Get(health x 0.1).
    engine::Ref<engine::Text> healthText;
    std::vector<engine::Ref<engine::Image>> healthBarImages;
    // Drawn bars that ease to the same fill instead of jumping to it.
    std::vector<engine::Ref<TrailingBar>> healthBars;
    FloatRange fillAmountRange;
    // Authored: the commander character at the base.
    engine::Ref<engine::Animator> commanderAnimator;
    // Authored: the other combatant.
    engine::Ref<User> opponent;
    // Authored: this side's aim path.
    engine::Ref<Trajectory> trajectory;
    // Authored: copied where this side's ball lands (root carries PaintBlock).
    engine::Template paintBlockTemplate;
    float paintBlockYPosition = 0.01f;
    // Cooldown progress 0..1; duration and ease authored.
    Easer cooldownEffect;
    // Authored: the indicator whose "_MainTex_ST" vertical offset shows the
    // cooldown progress.
    engine::Ref<engine::MeshRenderer> cooldownRenderer;
    // Reused for every indicator write; created on first use.
    std::unique_ptr<engine::MaterialPropertyBlock> cooldownMpb;
    bool canShoot = true;
    // Authored: the ball waiting at the base between shots.
    engine::Ref<engine::GameObject> ballVisual;
    // Authored: copied on each shot (root carries Ball).
    engine::Template ballTemplate;
    // Authored: where a launched ball is created.
    engine::Ref<engine::GameObject> ballSpawnPosition;
    // Authored: played where an enemy stickman reaches this base.
    ParticleData hitOpponentBaseParticle;
    // Places one paint block of this side at (position.x,
    // paintBlockYPosition, position.z), lying flat; with `remove` its first
    // paint is taken away; then it generates with `power`.
    void PlacePaintBlock(const engine::Vec3& position, int power, bool remove) override;
    // Horizontal unit direction from `position` to the opponent's base;
    // (0, 0, 1) without an opponent (zero when standing on it).
    engine::Vec3 GetOpponentDirection(const engine::Vec3& position) const override;
    // The opponent's transform; nullptr without an opponent.
    const engine::Transform* OpponentBase() const override;
    bool IsCombatant(const User* combatant) const override;

protected:
    // Fires one shot along the current aim if canShoot: a Ball from
    // ballSpawnPosition, then "CooldownRoutine". Refused silently otherwise.
    virtual void SendBall();
    // The level handlers (subscribed while enabled).
    virtual void OnLevelStart();
    virtual void OnLevelReset();
    virtual void OnLevelComplete(User* winner);
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    virtual void OnLevelLose();
    virtual void OnLevelWin();
    // A collider entered the base's trigger volume: enemy stickmen cost 1
    // health each.
    void OnTriggerEnter(engine::Collider& other) override;
    // The aiming, started by name at level start, stopped at completion.
    virtual engine::Routine InputRoutine() = 0;
    // Health reached 0: the commander's "Death" cross-fade; subclasses
    // report the result.
    virtual void OnDeath();

    engine::Routine CooldownRoutine();
    // Starts "InputRoutine" on this component.
    void StartInputRoutine();

private:
    void OnHitOpponentHumanoid(Humanoid& humanoid);
    // Writes the indicator's "_MainTex_ST" to (1, 1, 0, lerp(min, max, t))
    // with t = currentTime clamped to [0, 1].
    void UpdateCooldownVisuals(float currentTime, float min, float max);
    void OnHealthChange(int health);

    // The end pulse of the last cooldown (it may outlive the routine).
    engine::Tween endPulse_;
};
