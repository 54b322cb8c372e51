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
    BurstSettings splash;
};

engine::Template SplashBallTemplate(const SplashBallTemplateSettings& settings);
