/*
 * Describes a stickman as a build callback that the returned Template carries, together with its
 * own copies of the settings, material and effects. The steps depend on each other: the rig and
 * the label are set up before the Humanoid, whose fields are filled with components looked up on
 * both.
 */
#include "stickmen/StickmanTemplate.h"

#include "core/GameLayers.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/PlusOneLabel.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StickmanRig.h"
#include "engine/runtime/GameObject.h"
#include "stickmen/Humanoid.h"

using namespace engine;

Template StickmanTemplate(const StickmanTemplateSettings& s, MaterialPtr neutral) {
    // Both effects are made once, outside the callback, so every build of the template refers to
    // the same two.
    const ParticleData contact = SceneParts::Effect("StickmanContact", s.contact);
    const ParticleData spark = SceneParts::Effect("ElectricSpark", s.spark);
    // Capturing by value copies the settings behind the reference, so the caller's object may go
    // away before the callback runs.
    return Template("Stickman", [=](GameObject& root) {
        root.SetTag("Neutral");
        root.SetLayer(GameLayer::Neutral);
        root.AddComponent<Rigidbody>([](Rigidbody& b) {
            b.SetKinematic(true);
            b.SetUseGravity(false);
        });
        root.AddComponent<CapsuleCollider>([&](CapsuleCollider& c) {
            c.radius = s.colliderRadius;
            c.height = s.colliderHeight;
            c.center = s.colliderCenter;
        });
        StickmanRig::Setup(root, RigKind::Stickman);
        // The renderer is used unchecked, so the rig setup above has to have added it.
        root.GetComponent<SkinnedMeshRenderer>()->SetSharedMaterial(neutral);
        GameObject* label = SceneParts::Child(root, "PlusOne", s.labelPosition);
        PlusOneLabel::Setup(*label);
        root.AddComponent<Humanoid>([&](Humanoid& h) {
            h.animator = root.GetComponent<Animator>();
            h.textAnimator = label->GetComponent<Animator>();
            h.plusText = label->GetComponent<SpriteRenderer>();
            h.travelSpeed = s.travelSpeed;
            h.humanoidContactParticle = contact;
            h.splashBallHitGroundParticle = spark;
        });
    });
}
