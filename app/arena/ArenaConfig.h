#pragma once
// The authored values of the arena scene, read from assets/arena.json (see
// docs/assets.md for every field). The builders of each part take their own
// settings struct; this gathers them, one per section of the file.
//
// Each struct's field table in ArenaConfig.cpp declares its keys, ranges and
// docs once. The file must give every field, except the few optional ones
// (a burst's angle, radius and emitterDuration, a curve key's tangents),
// whose default is the struct's member initializer; a required field's
// member holds the shipped value or none. Tests build their worlds from the
// shipped file too (tests/support/ShippedArena.h).

#include <string>
#include <vector>

#include "app/arena/CameraFit.h"
#include "app/arena/FeelSettings.h"
#include "app/arena/PauseLayout.h"
#include "app/arena/SettingsLayout.h"
#include "combatants/BaseBuilder.h"
#include "core/FieldTable.h"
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
    std::string tag;        // "Water", "Lava" or "Electric"
    engine::Vec2 center{};  // x, z on the ground
    engine::Vec2 size{};    // width along x, depth along z
};

// How the hazards look; their places and sizes are the HazardConfig list.
struct HazardLook {
    engine::Color waterColor{};
    float waterEmission = 0.0f;
    engine::Color lavaColor{};
    float lavaEmission = 0.0f;
    engine::Color electricColor{};
    float electricEmission = 0.0f;
    engine::Color pylonColor{};
    float slabHeight = 0.0f;        // water and lava: solid slab, units
    float slabCenter = 0.0f;        // its centre's height, units
    float surfaceThickness = 0.0f;  // the drawn surface, units
    float electricHeight = 0.0f;    // pylon trigger height, units
    float pylonHeight = 0.0f;       // the drawn pylon foot, units
    float coilPosition = 0.0f;      // coil centre height, units
    float coilWidth = 0.0f;         // fraction of the pylon's footprint
    float coilHeight = 0.0f;        // units
    float capPosition = 0.0f;       // cap centre height, units
    float capSize = 0.0f;           // fraction of the pylon's narrower side
};

// The drawn surroundings of the field.
struct FloorLook {
    engine::Color apronColor{};
    engine::Vec2 apronMargin{};  // added to width and depth, units
    engine::Color borderColor{};
    float borderMargin = 0.0f;  // added to width and depth, units
    engine::Color midLineColor{};
    float midLineWidth = 0.0f;  // units
    // Heights of the drawn planes, units: a little apart so that no two fight.
    float floorHeight = 0.0f;
    float borderHeight = 0.0f;
    float apronHeight = 0.0f;
    float midLineHeight = 0.0f;
};

// One confetti emitter: where it stands and the colour it throws.
struct ConfettiEmitter {
    engine::Vec3 position{};
    engine::Color color{};
};

// The confetti bursts over the player's half on a win, one per emitter,
// shot straight up.
struct ConfettiSettings {
    std::vector<ConfettiEmitter> emitters;
    float duration = 0.0f;          // seconds of emission
    float particleLifetime = 0.0f;  // seconds
    float speed = 0.0f;             // units per second
    float size = 0.0f;              // units
    float gravity = 0.0f;           // multiple of the world's gravity
    int burstCount = 0;             // particles at the start
    float rate = 0.0f;              // particles per second after it
    float angle = 0.0f;             // cone half-angle, degrees
};

// The "arena" section: the playing field and the colour of stickmen nobody
// has claimed yet.
struct ArenaLayout {
    float width = 0.0f;  // along x, units
    float depth = 0.0f;  // along z, units
    engine::Color groundColor{};
    engine::Color neutralColor{};
    float neutralEmission = 0.0f;
    FloorLook floor;
};

// The "camera" section: position, point looked at, vertical field of view
// in degrees, the screen shape (width / height) they are made for, the view
// of a tall phone (CameraFit), the sky and the light.
struct CameraSettings {
    engine::Vec3 position{};
    engine::Vec3 lookAt{};
    float fieldOfView = 0.0f;
    float referenceAspect = 0.0f;
    // The view widens on screens where the floor's corners and the bases
    // would come closer to an edge than this fraction of the half screen.
    float fitMargin = 0.0f;
    TallFraming tall;
    engine::Color background{};
    engine::Vec3 lightAngles{};  // Euler angles of the light, degrees
};

// The "shared" section: SharedVariables' tuning of shot speeds.
struct SharedSettings {
    FloatRange speedLimits;
    FloatRange magnitudes;
};

// The "factory" section: when and where neutral stickmen walk in.
struct StickmanSpawnSettings {
    FloatRange generationInterval;  // seconds between two
    FloatRange zPositionRange;      // depth band along z, units
};

// The "gates" section: when and where multiplier gates appear, their kinds
// and their shared look.
struct GateSpawnSettings {
    FloatRange generationInterval;
    Vector3Range generationPositionLimits;
    // Ground distance a gate's centre keeps from an electric post's, the gap
    // its collider's footprint keeps from water and lava, the least distance
    // between two gates' centres, and the spots drawn for one gate before it
    // is skipped.
    float postClearance = 0.0f;
    float hazardClearance = 0.0f;
    float minDistance = 0.0f;
    int placementTries = 0;
    std::vector<GateKind> kinds;
    GateLayout layout;
};

// The "gizmos" section: debug-only boxes over the computer's target area and
// the gate area.
struct GizmoSettings {
    engine::Color aiTargets{};
    engine::Color gateArea{};
    float height = 0.0f;  // above the ground, units
};

struct ArenaConfig {
    std::string file;  // where it was read from (for messages)
    ArenaLayout arena;
    CameraSettings camera;
    std::vector<HazardConfig> hazards;
    HazardLook hazardLook;
    SideConfig player;
    SideConfig ai;
    BaseLayout base;
    SharedSettings shared;
    StickmanSpawnSettings factory;
    StickmanTemplateSettings stickman;
    GateSpawnSettings gates;
    BallTemplateSettings ball;
    PaintBlockTemplateSettings paint;
    GizmoSettings gizmos;
    ConfettiSettings confetti;
    PanelLayout panels;  // the "ui" section
    PauseLayout pause;
    SettingsLayout settings;
    DebugLayout debug;
    FeelSettings feel;
};

// Reads the file; on a broken value returns false with the one-line message
// (file, field path, what was expected) in `error`.
bool LoadArenaConfig(const std::string& path, ArenaConfig& out, std::string& error);

// The table of the whole file, for tests that walk every field.
const FieldTable<ArenaConfig>& ArenaConfigFields();
