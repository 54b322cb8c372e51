/*
 * Drives a stickman from joining a side to its removal. Initialize binds it to an owner and
 * StartMove runs MoveRoutine, which steps the body until it arrives, leaves the area or the duel
 * ends. Trigger and collision callbacks interrupt that run and lead to recruiting, spawning,
 * falling, electrocution or death. The routines and the glide tween both move the stickman, so the
 * handlers that end its run stop both before starting anything new. Once isDead_ is set, further
 * contacts are ignored.
 */
#include "stickmen/Humanoid.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Layers.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/tween/Tween.h"
#include "flow/DuelEvents.h"
#include "flow/GameManager.h"
#include "flow/SharedVariables.h"
#include "stickmen/Side.h"
#include "stickmen/Splat.h"
#include "stickmen/StickmanFactory.h"
#include "stickmen/Utils.h"
#include "utility/AnimatorExtensions.h"
#include "utility/RendererExtensions.h"

using engine::Vec3;

namespace {
constexpr float kCrossFade = 0.1f;

// Both helpers do nothing without an animator, so callers need no check of their own.
void CrossFade(const engine::Ref<engine::Animator>& animator, const char* state) {
    if (animator) animator->CrossFade(state, kCrossFade);
}
void Play(const engine::Ref<engine::Animator>& animator, const char* state) {
    if (animator) animator->Play(state);
}
}  // namespace

void Humanoid::Awake() {
    rigidbody = GetComponent<engine::Rigidbody>();
}

// OnDisable must remove the same object and method pairs that are added here, otherwise a disabled
// stickman would still be called.
void Humanoid::OnEnable() {
    GameManager::OnLevelResetEvent.AddListener(Listener<>::Of(this, &Humanoid::OnLevelReset));
    GameManager::OnLevelCompleteWithWinnerEvent.AddListener(
        Listener<User*>::Of(this, &Humanoid::OnLevelComplete));
}

void Humanoid::OnDisable() {
    GameManager::OnLevelResetEvent.RemoveListener(Listener<>::Of(this, &Humanoid::OnLevelReset));
    GameManager::OnLevelCompleteWithWinnerEvent.RemoveListener(
        Listener<User*>::Of(this, &Humanoid::OnLevelComplete));
}

// A null owner leaves the stickman unchanged. The owner is set before StartMove because
// MoveRoutine aims through it.
void Humanoid::Initialize(Side* newOwner, bool rescale, bool startMove) {
    if (!newOwner) return;
    owner = newOwner;
    if (plusText && textAnimator) {
        plusText->color = newOwner->stickmanColor;
        textAnimator->Play("PlusOne", 0.0f);
    }
    newOwner->AddHumanoid(*this);
    StickmanFactory::Instance().RemoveHumanoid(this);

    engine::GameObject& go = gameObject();
    go.SetTag(newOwner->stickmanTag);
    int layer = engine::Layers::NameToLayer(newOwner->stickmanTag);
    // A tag without a layer of the same name gives a negative index; the object then keeps its
    // current layer.
    if (layer >= 0) go.SetLayer(layer);
    // Walked in place rather than collected into a list: joining a side
    // happens mid-duel, where frames allocate nothing.
    const engine::MaterialPtr& material = newOwner->stickmanMaterial;
    go.VisitTree(true, [&material](const engine::GameObject& part) {
        for (const auto& c : part.components())
            if (auto* r = dynamic_cast<engine::Renderer*>(c.get()); r && !r->pendingRemoval())
                RendererExtensions::ChangeMaterial(*r, material, 0);
        return true;
    });
    if (rigidbody) {
        rigidbody->SetVelocity(Vec3(0.0f));
        rigidbody->SetAngularVelocity(Vec3(0.0f));
    }
    transform().SetParent(&newOwner->transform(), true);

    // This block has to precede the join tweens below, because Kill ends the tweens on this
    // transform and would take the new grow-in or wobble with them.
    if (startMove) {
        StartMove(newOwner->GetOpponentDirection(transform().position()));
        // Cancels a factory grow-in and the sideways walk it would start. The
        // grow-in is cut short, not undone: a stickman caught halfway would
        // otherwise stay that small for the rest of its life.
        if (engine::Tweens::Kill(transform()) > 0) transform().SetLocalScale(Vec3(1.0f));
    }
    if (rescale) {
        transform().SetLocalScale(Vec3(0.0f));
        engine::Tweens::Scale(transform(), 1.0f, scaleDuration).SetEase(scaleEase);
    } else {
        engine::Tweens::PunchScale(transform(), wobbleScale, wobbleDuration, wobbleVibrato,
                                   wobbleElasticity)
            .SetEase(wobbleEase);
    }
    // Sent last, so listeners see the owner, tag, material and parent already in place.
    DuelEvents::OnStickmanJoined.Send(this);
}

// The old routine is stopped first, so that two runs never move the body in the same step.
void Humanoid::StartMove(const Vec3& direction) {
    targetDirection_ = direction;
    Play(animator, "Running");
    StopRoutine("MoveRoutine");
    StartRoutine("MoveRoutine", MoveRoutine());
}

// One pass per physics step: end of duel, arrival at the base, aiming, moving, then the area
// limit. A neutral stickman skips arrival and aiming and keeps its starting direction.
engine::Routine Humanoid::MoveRoutine() {
    for (;;) {
        if (SharedVariables::DidGameFinished) {
            engine::Log::Info("Name: " + gameObject().name(), &gameObject());
            OnLevelComplete(SharedVariables::LastWinner.get());
            co_return;
        }
        Vec3 p = transform().position();
        if (Side* o = owner.get()) {
            if (const engine::Transform* opponentBase = o->OpponentBase()) {
                Vec3 base = opponentBase->position();
                // The base is taken at the stickman's own height, so only horizontal distance
                // counts: a base at (0, 2, 10) and a stickman at (0, 0, 9.95) are 0.05 apart,
                // under the default 0.1, and the run stops.
                if (engine::Distance(Vec3(base.x, p.y, base.z), p) < minDistanceToReach) {
                    CrossFade(animator, "Idle");
                    co_return;
                }
            }
            targetDirection_ = o->GetOpponentDirection(p);
        }
        if (rigidbody) {
            // travelSpeed is a distance per step and is not scaled by time: at 50 steps a second,
            // 0.1 gives 5 units a second.
            rigidbody->MovePosition(p + targetDirection_ * travelSpeed);
            rigidbody->MoveRotation(engine::LookRotation(targetDirection_));
        }
        // Tests the position read at the start of the step. The comparison is strict, so a
        // stickman starting exactly on the edge at 5.25 is not removed.
        if (std::abs(p.x) > GameAreaLimit) {
            OnOutOfGameArea();
            co_return;
        }
        co_await engine::NextFixedStep();
    }
}

void Humanoid::OnTriggerEnter(engine::Collider& other) {
    if (isDead_ || !other.gameObject().CompareTag("Paint")) return;
    OnHitPaint(other);
}

// A neutral stickman joins the painter, one already on the painter's side spawns one more beside
// it, and an enemy one dies. Paint without a painter changes nothing but is still consumed.
void Humanoid::OnHitPaint(engine::Collider& other) {
    Splat* paint = other.GetComponent<Splat>();
    Side* painter = paint ? paint->Painter() : nullptr;
    if (painter) {
        if (!owner)
            Initialize(painter, false, true);
        else if (owner.Is(painter))
            StickmanFactory::Instance().SpawnStickmanCircular(transform().position(), owner.get(),
                                                              1);
        else
            Die();
    }
    // The splat is used up whatever happened.
    if (paint) paint->OnUsedUp();
    engine::Destroy(&other.gameObject());
}

// Neutral stickmen ignore collisions here; they are recruited from the owned stickman's callback.
// The position is read before the handlers run, so the events report the point of contact.
void Humanoid::OnCollisionEnter(const engine::Collision& collision) {
    if (!owner || isDead_ || !collision.gameObject) return;
    engine::GameObject& other = *collision.gameObject;
    const Vec3 at = transform().position();
    if (other.CompareTag("Lava")) {
        OnHitLava();
        DuelEvents::OnStickmanInLava.Send(at);
    } else if (other.CompareTag("Water")) {
        OnHitWater();
        DuelEvents::OnStickmanInWater.Send(at);
    } else if (other.CompareTag("Electric")) {
        OnHitElectric();
        DuelEvents::OnStickmanElectrocuted.Send(at);
    } else if (other.CompareTag("Player") || other.CompareTag("AI")) {
        if (Humanoid* h = other.GetComponent<Humanoid>()) OnHitHumanoid(*h);
    }
}

// The run and the glide are stopped first, since either would keep moving a body that is now meant
// to fall.
void Humanoid::OnHitLava() {
    StopAllRoutines();
    syncTween_.Kill();
    DisablePhysicsComponents(true);
    CrossFade(animator, "Wobbling");
}

void Humanoid::OnHitWater() {
    OnHitLava();
}

void Humanoid::DisablePhysicsComponents(bool setKinematic) {
    if (auto* body = GetComponent<engine::Collider>()) engine::Destroy(body);
    if (rigidbody) {
        rigidbody->SetConstraints(engine::RigidbodyConstraints::None);
        if (setKinematic) {
            // The body is handed to gravity and falls through the ground.
            rigidbody->SetUseGravity(true);
            rigidbody->SetKinematic(false);
        }
    }
}

// isDead_ is set now rather than in Die, so contacts during the electrocution wait are ignored.
// StopAllRoutines must precede StartRoutine or it would end the new routine too.
void Humanoid::OnHitElectric() {
    DisablePhysicsComponents(false);
    isDead_ = true;
    StopAllRoutines();
    syncTween_.Kill();
    StartRoutine("ElectrocutRoutine", ElectrocutRoutine());
}

engine::Routine Humanoid::ElectrocutRoutine() {
    if (auto* body = GetComponent<engine::Collider>()) engine::Destroy(body);
    Utils::PlayParticle(splashBallHitGroundParticle, transform().position() + Vec3(0, 1, 0));
    CrossFade(animator, "Electrocut");
    float clip = animator ? AnimatorExtensions::Duration(*animator, "Electrocut") : 0.0f;
    // A clip of 1.5 seconds with the default divisor 3 waits 0.5 seconds; without an animator the
    // wait is zero.
    co_await engine::WaitSeconds(clip / electrocutAnimSpeed);
    Die();
}

// Stickmen of the same side pass without effect. When enemies meet, both die in this one call, and
// a later callback on either returns at its isDead_ check.
void Humanoid::OnHitHumanoid(Humanoid& other) {
    if (!other.owner) {
        other.Initialize(owner.get(), false, true);
    } else if (!(other.owner == owner)) {
        DuelEvents::OnStickmenFought.Send(transform().position());
        other.Die();
        Die();
    }
}

// Stopping the routines comes before DeathRoutine is started, so only that one runs on. The
// kinematic body and disabled colliders keep the stickman in place and out of further contacts
// while the clip plays.
void Humanoid::Die() {
    StopAllRoutines();
    isDead_ = true;
    syncTween_.Kill();
    engine::Color color = owner ? owner->stickmanColor : engine::Colors::White;
    Utils::PlayParticle(humanoidContactParticle, transform().position(), true, color);
    DuelEvents::OnStickmanDied.Send(transform().position());
    if (rigidbody) rigidbody->SetKinematic(true);
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>())
        if (c->enabled()) c->SetEnabled(false);
    StartRoutine("DeathRoutine", DeathRoutine());
}

engine::Routine Humanoid::DeathRoutine() {
    CrossFade(animator, "Death");
    if (animator)
        co_await AnimatorExtensions::YieldDuration(*animator, "Death");
    else
        co_await engine::NextFrame();
    const SharedVariables& shared = SharedVariables::Instance();
    Utils::ScaleDownAndDestroy(gameObject(), shared.scaleDownDuration, shared.scaleDownEase);
}

// The stickman leaves its owner's list at once, before the shrink has finished; a neutral one has
// no list to leave.
void Humanoid::OnOutOfGameArea() {
    if (auto* body = GetComponent<engine::Collider>()) engine::Destroy(body);
    if (rigidbody) rigidbody->SetKinematic(true);
    if (Side* o = owner.get()) o->RemoveHumanoid(*this);
    const SharedVariables& shared = SharedVariables::Instance();
    Utils::ScaleDownAndDestroy(gameObject(), shared.scaleDownDuration, shared.scaleDownEase);
}

void Humanoid::SyncPosition(const Vec3& position) {
    if (rigidbody) rigidbody->SetKinematic(true);
    // The completion captures a reference instead of a raw pointer, so it can tell when the
    // stickman was destroyed during the glide.
    engine::Ref<Humanoid> self(this);
    // Kept so that dying, falling or electrocution can end the glide: its
    // completion would otherwise start a dead or fallen stickman running.
    // The level completion leaves it be; the run then ends at its first step.
    syncTween_ = engine::Tweens::Move(transform(), position, syncDuration)
                     .SetEase(syncEase)
                     .OnComplete([self] {
                         if (!self) return;
                         if (self->rigidbody) self->rigidbody->SetKinematic(true);
                         Side* o = self->owner.get();
                         self->StartMove(o ? o->GetOpponentDirection(self->transform().position())
                                           : self->targetDirection_);
                     });
}

// Also called by MoveRoutine for a stickman that starts running after the duel has ended, with the
// stored last winner.
void Humanoid::OnLevelComplete(User* winner) {
    StopAllRoutines();
    if (rigidbody) rigidbody->SetKinematic(true);
    if (!owner)
        Play(animator, "Idle");
    else if (owner->IsCombatant(winner))
        Play(animator, "Cheering");
    else
        Play(animator, "SadIdle");
}

void Humanoid::OnLevelReset() {
    engine::Destroy(&gameObject());
}
