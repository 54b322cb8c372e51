#pragma once
// The authored values of the arena scene, read from assets/arena.json (see
// docs/assets.md for every field). The builders of each part take their own
// settings struct; this gathers them with the arena's own layout.
//
// The numbers the settings structs start with are not the game's: the file
// must give every field, except the few with a default documented in
// docs/assets.md (a burst's angle, radius and emitterDuration, a curve key's
// tangents), and only those are taken from the structs. Tests build their
// worlds from the shipped file too (tests/support/ShippedArena.h).

#include <string>
#include <vector>

#include "app/arena/CameraFit.h"
#include "app/arena/FeelSettings.h"
#include "app/arena/PauseLayout.h"
#include "app/arena/SettingsLayout.h"
#include "combatants/BaseBuilder.h"
#include "core/FloatRange.h"
#include "core/Vector3Range.h"
#include "debug/DebugLayout.h"
#include "engine/render/Color.h"
#include "engine/runtime/Math.h"
#include "flow/PanelBuilder.h"
#include "projectiles/BallTemplate.h"
#include "projectiles/GateTemplate.h"
#include "projectiles/PaintBlockTemplate.h"
#include "stickmen/StickmanTemplate.h"
#include "utility/SceneParts.h"

struct HazardConfig {
    std::string tag = "Water";        // "Water", "Lava" or "Electric"
    engine::Vec2 center{0.0f, 0.0f};  // x, z on the ground
    engine::Vec2 size{1.0f, 1.0f};    // width along x, depth along z
};

// How the hazards look; their places and sizes are the HazardConfig list.
struct HazardLook {
    engine::Color waterColor{0.031f, 0.29f, 0.227f, 1.0f};
    float waterEmission = 0.2f;
    engine::Color lavaColor{0.486f, 0.031f, 0.031f, 1.0f};
    float lavaEmission = 0.5f;
    engine::Color electricColor{0.45f, 0.85f, 1.0f, 1.0f};
    float electricEmission = 0.9f;
    engine::Color pylonColor{0.25f, 0.27f, 0.33f, 1.0f};
    float slabHeight = 0.3f;         // water and lava: solid slab, units
    float slabCenter = -0.1f;        // its centre's height, units
    float surfaceThickness = 0.04f;  // the drawn surface, units
    float electricHeight = 1.4f;     // pylon trigger height, units
    float pylonHeight = 0.2f;        // the drawn pylon foot, units
    float coilPosition = 0.75f;      // coil centre height, units
    float coilWidth = 0.45f;         // fraction of the pylon's footprint
    float coilHeight = 0.55f;        // units
    float capPosition = 1.35f;       // cap centre height, units
    float capSize = 0.7f;            // fraction of the pylon's narrower side
};

// The drawn surroundings of the field.
struct FloorLook {
    engine::Color apronColor{0.33f, 0.6f, 0.42f, 1.0f};
    engine::Vec2 apronMargin{30.0f, 40.0f};  // added to width and depth, units
    engine::Color borderColor{0.85f, 0.83f, 0.78f, 1.0f};
    float borderMargin = 0.5f;  // added to width and depth, units
    engine::Color midLineColor{0.86f, 0.84f, 0.8f, 1.0f};
    float midLineWidth = 0.1f;  // units
    // Heights of the drawn planes, units: a little apart so that no two fight.
    float floorHeight = -0.002f;
    float borderHeight = -0.01f;
    float apronHeight = -0.02f;
    float midLineHeight = 0.0f;
};

// One confetti emitter: where it stands and the colour it throws.
struct ConfettiEmitter {
    engine::Vec3 position{0.0f, 0.5f, -3.5f};
    engine::Color color{1.0f, 0.85f, 0.2f, 1.0f};
};

// The confetti bursts over the player's half on a win, one per emitter,
// shot straight up.
struct ConfettiSettings {
    std::vector<ConfettiEmitter> emitters{
        {engine::Vec3(-3.0f, 0.5f, -3.5f), engine::Color(1, 0.85f, 0.2f, 1)},
        {engine::Vec3(0.0f, 0.5f, -3.5f), engine::Color(0.3f, 0.8f, 1, 1)},
        {engine::Vec3(3.0f, 0.5f, -3.5f), engine::Color(1, 0.4f, 0.7f, 1)}};
    float duration = 1.5f;          // seconds of emission
    float particleLifetime = 2.2f;  // seconds
    float speed = 9.0f;             // units per second
    float size = 0.2f;              // units
    float gravity = 0.6f;           // multiple of the world's gravity
    int burstCount = 60;            // particles at the start
    float rate = 40.0f;             // particles per second after it
    float angle = 25.0f;            // cone half-angle, degrees
};

struct ArenaConfig {
    std::string file;  // where it was read from (for messages)
    float width = 10.5f;
    float depth = 17.0f;
    engine::Color groundColor{0.93f, 0.92f, 0.88f, 1.0f};
    engine::Color neutralColor{0.72f, 0.72f, 0.74f, 1.0f};
    float neutralEmission = 0.05f;
    FloorLook floor;
    std::vector<HazardConfig> hazards;
    HazardLook hazardLook;
    SideConfig player;
    SideConfig ai;
    BaseLayout base;
    BurstSettings baseHit{engine::Colors::White,         30,    5.0f,  0.6f, 0.22f, 1.0f,
                          engine::ParticleShape::Sphere, 35.0f, 0.15f, 1.2f};
    // Camera: position, point looked at, vertical field of view in degrees,
    // the screen shape (width / height) they are made for, and the view of
    // a tall phone (CameraFit).
    engine::Vec3 cameraPosition{0.0f, 15.0f, -15.5f};
    engine::Vec3 cameraLookAt{0.0f, 0.0f, 0.8f};
    float fieldOfView = 50.0f;
    float cameraReferenceAspect = 0.75f;
    TallFraming cameraTall;
    // The view widens on screens where the floor's corners and the bases
    // would come closer to an edge than this fraction of the half screen.
    float cameraFitMargin = 0.03f;
    engine::Color background{0.52f, 0.74f, 0.93f, 1.0f};
    engine::Vec3 lightAngles{52.0f, -28.0f, 0.0f};  // Euler angles of the light, degrees
    // Shared tuning.
    FloatRange speedLimits{{0.9f, 1.7f}};
    FloatRange magnitudes{{3.0f, 14.0f}};
    // Stickman factory.
    FloatRange spawnInterval{{0.35f, 0.8f}};
    FloatRange spawnDepth{{-4.5f, 4.5f}};
    StickmanTemplateSettings stickman;
    // Multiplier gates.
    FloatRange gateInterval{{3.0f, 5.0f}};
    Vector3Range gateArea{{engine::Vec3(-4.0f, 0.0f, -3.5f), engine::Vec3(4.0f, 0.0f, 4.0f)}};
    // Ground distance a gate's centre keeps from an electric post's, the gap
    // its collider's footprint keeps from water and lava, the least distance
    // between two gates' centres, and the spots drawn for one gate before it
    // is skipped.
    float gatePostClearance = 1.2f;
    float gateHazardClearance = 0.4f;
    float gateMinDistance = 2.2f;
    int gatePlacementTries = 16;
    std::vector<GateKind> gateKinds{GateKind{2, engine::Color(0.18f, 0.62f, 0.282f, 1.0f)},
                                    GateKind{3, engine::Color(0.75f, 0.45f, 0.95f, 1.0f)}};
    GateLayout gate;
    // Ball and paint.
    BallTemplateSettings ball;
    PaintBlockTemplateSettings paint;
    // Debug-only boxes over the computer's target area and the gate area.
    engine::Color aiTargetsGizmo{1.0f, 0.3f, 0.3f, 0.22f};
    engine::Color gateAreaGizmo{0.3f, 1.0f, 0.4f, 0.22f};
    float areaGizmoHeight = 0.03f;  // above the ground, units
    ConfettiSettings confetti;
    PanelLayout panels;
    PauseLayout pause;
    SettingsLayout settings;
    DebugLayout debug;
    FeelSettings feel;
};

// Reads the file; on a broken value returns false with the one-line message
// (file, field path, what was expected) in `error`.
bool LoadArenaConfig(const std::string& path, ArenaConfig& out, std::string& error);
