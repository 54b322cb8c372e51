#pragma once
// The template of a walking stickman: a kinematic capsule on the neutral
// layer, the procedural rig, a "+1" label over the head and the Humanoid
// with its effects. The factory copies it for every stickman it sends.

#include "engine/render/Material.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Template.h"
#include "utility/SceneParts.h"

struct StickmanTemplateSettings {
    float travelSpeed = 0.1f;     // Humanoid::travelSpeed: fraction of a run per second
    float colliderRadius = 0.2f;  // capsule radius, units
    float colliderHeight = 1.0f;  // capsule height, units
    engine::Vec3 colliderCenter{0.0f, 0.5f, 0.0f};
    engine::Vec3 labelPosition{0.0f, 1.25f, 0.0f};  // the "+1" label, local to the root
    // Played where the stickman dies, tinted in its owner's colour.
    BurstSettings contact;
    // Played over the stickman when it is electrocuted.
    BurstSettings spark;
};

// The template, its rig drawn with the shared `neutral` material until a
// side claims it.
engine::Template StickmanTemplate(const StickmanTemplateSettings& settings,
                                  engine::MaterialPtr neutral);
