#pragma once
// The template of a paint block: the group of splats a landing ball lays,
// with the splat variants it picks from and the splash ball it throws out.

#include "core/FloatRange.h"
#include "engine/render/Color.h"
#include "engine/runtime/Template.h"
#include "engine/tween/AnimationCurve.h"
#include "projectiles/SplashBallTemplate.h"

struct PaintBlockTemplateSettings {
    float radius = 1.3f;              // PaintBlock::radius: spread of the splats, units
    float randomRadius = 0.35f;       // PaintBlock::randomRadius: jitter of each splat, units
    float positionFindRadius = 0.2f;  // ground search around a splat, units
    FloatRange jumpDuration{{0.3f, 0.45f}};  // seconds of a splash ball's hop
    float jumpPower = 1.25f;                 // height of the hop, units
    // The hop's progress (0 to 1) over its normalised time.
    engine::AnimationCurve jumpEase = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    FloatRange rotation{{0.0f, 360.0f}};  // a splat's turn about the up axis, degrees
    // Splats: one template per blob mesh variant.
    int splatVariants = 3;
    float splatScale = 1.2f;                           // blob size, multiple of the mesh
    float splatColliderRadius = 0.45f;                 // trigger radius before splatScale, units
    engine::Color splatColor = engine::Colors::White;  // tinted by the owner on laying
    float splatEmission = 0.15f;
    SplashBallTemplateSettings splashBall;
};

// One splat: a trigger on the paint layer with its blob visual and Paint.
engine::Template PaintTemplate(const PaintBlockTemplateSettings& settings, int variant);
engine::Template PaintBlockTemplate(const PaintBlockTemplateSettings& settings);
