#pragma once
// The template of a shot ball: a free sphere on the ball layer, its white
// visual and the Ball with its landing effect. Each side copies it per shot.

#include "engine/render/Color.h"
#include "engine/runtime/Template.h"
#include "utility/SceneParts.h"

struct BallTemplateSettings {
    float radius = 0.6f;           // Ball::radius: units searched around the landing point
    int generationPower = 4;       // Ball::generationPower: splats of a plain landing
    float colliderRadius = 0.22f;  // the sphere that meets ground and hazards, units
    float visualSize = 0.44f;      // diameter of the drawn sphere, units
    engine::Color color = engine::Colors::White;
    float emission = 0.25f;
    BurstSettings landing;
};

engine::Template BallTemplate(const BallTemplateSettings& settings);
