#pragma once
// The template of a splash ball: the small white sphere a paint block throws
// out, with the splash it makes where it lands.

#include "engine/render/Color.h"
#include "engine/runtime/Template.h"
#include "utility/SceneParts.h"

struct SplashBallTemplateSettings {
    float visualSize = 0.22f;  // diameter of the drawn sphere, units
    engine::Color color = engine::Colors::White;
    float emission = 0.2f;
    BurstSettings splash{engine::Colors::White,       10,    2.0f,  0.35f, 0.14f, 1.0f,
                         engine::ParticleShape::Cone, 70.0f, 0.15f, 0.8f};
};

engine::Template SplashBallTemplate(const SplashBallTemplateSettings& settings);
