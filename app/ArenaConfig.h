#pragma once
// The authored values of the arena scene, read from assets/arena.json. Every
// value has the default the scene is built with when the file leaves it out.

#include <string>
#include <vector>

#include "core/FloatRange.h"
#include "core/Vector3Range.h"
#include "engine/render/Color.h"
#include "engine/runtime/Math.h"

struct HazardConfig {
    std::string tag = "Water";        // "Water", "Lava" or "Electric"
    engine::Vec2 center{0.0f, 0.0f};  // x, z on the ground
    engine::Vec2 size{1.0f, 1.0f};    // width along x, depth along z
};

struct SideConfig {
    engine::Vec3 base{0.0f, 0.0f, -7.0f};  // base position on the ground
    engine::Color color{0.15f, 0.55f, 1.0f, 1.0f};
    float cooldown = 1.0f;  // seconds between shots
    std::string cooldownEase = "SineEaseInOut";
    engine::Vec3 defaultAim{0.0f, 0.0f,
                            5.0f};  // aim point relative to the base when a press begins
    FloatRange zLimits{{-6.0f, 7.0f}};
    FloatRange screenLimits{{0.06f, 0.94f}};
    float inputSensitivity = 0.05f;        // player only
    FloatRange aimInterval{{0.5f, 1.2f}};  // computer only
    Vector3Range levelBorders{
        {engine::Vec3(-4.5f, 0.0f, -6.0f), engine::Vec3(4.5f, 0.0f, 3.5f)}};  // computer only
};

struct ArenaConfig {
    std::string file;  // where it was read from (for messages)
    float width = 10.5f;
    float depth = 17.0f;
    engine::Color groundColor{0.93f, 0.92f, 0.88f, 1.0f};
    engine::Color neutralColor{0.72f, 0.72f, 0.74f, 1.0f};
    std::vector<HazardConfig> hazards;
    SideConfig player;
    SideConfig ai;
    // Camera: position, point looked at, vertical field of view in degrees.
    engine::Vec3 cameraPosition{0.0f, 15.0f, -15.5f};
    engine::Vec3 cameraLookAt{0.0f, 0.0f, 0.8f};
    float fieldOfView = 50.0f;
    // Shared tuning.
    FloatRange speedLimits{{0.9f, 1.7f}};
    FloatRange magnitudes{{3.0f, 14.0f}};
    // Stickman factory.
    FloatRange spawnInterval{{0.35f, 0.8f}};
    FloatRange spawnDepth{{-4.5f, 4.5f}};
    // Multiplier gates.
    FloatRange gateInterval{{3.0f, 5.0f}};
    Vector3Range gateArea{{engine::Vec3(-4.0f, 0.0f, -3.5f), engine::Vec3(4.0f, 0.0f, 4.0f)}};
    // Ball and paint.
    float ballRadius = 0.6f;
    int ballPower = 8;
    float paintRadius = 1.3f;
    float splatScale = 1.2f;
    FloatRange jumpDuration{{0.3f, 0.45f}};
    float jumpPower = 1.25f;
    // Stickmen.
    float travelSpeed = 0.1f;
};

// Reads the file; on a broken value returns false with the one-line message
// (file, field path, what was expected) in `error`.
bool LoadArenaConfig(const std::string& path, ArenaConfig& out, std::string& error);
