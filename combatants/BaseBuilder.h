#pragma once
// Builds one side's base: the platform with its trigger volume, the
// commander, the aim (trajectory, cannon, line and ring indicator), the
// waiting ball and spawn point, the cooldown bar, and the combatant itself
// (Player or AI) wired to all of them.

#include <functional>
#include <string>
#include <vector>

#include "combatants/AdaptiveDifficulty.h"
#include "core/FloatRange.h"
#include "core/Vector3Range.h"
#include "engine/render/Color.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Template.h"
#include "utility/ParticleData.h"
#include "utility/SceneParts.h"

namespace engine {
class GameObject;
}
class User;

// What differs between the two sides.
struct SideConfig {
    engine::Vec3 base{};  // base position on the ground
    engine::Color color{};
    float cooldown = 0.0f;  // seconds between shots
    std::string cooldownEase;
    engine::Vec3 defaultAim{};  // aim point from the base when a press begins
    FloatRange zLimits;
    FloatRange screenLimits;
    float inputSensitivity = 0.0f;  // player only
    FloatRange aimInterval;         // computer only
    Vector3Range levelBorders;      // computer only
    AdaptiveSettings adaptive;      // computer only
};

// The look of a base, shared by both sides. Positions are local to the base,
// whose forward axis points at the other side.
struct BaseLayout {
    engine::Vec3 colliderSize{3.2f, 1.6f, 1.6f};  // trigger runners reach, units
    engine::Vec3 colliderCenter{0.0f, 0.8f, 0.0f};
    engine::Vec3 platformPosition{0.0f, 0.06f, 0.0f};
    engine::Vec3 platformScale{2.6f, 0.06f, 2.0f};
    engine::Vec3 rimPosition{0.0f, 0.03f, 0.0f};
    engine::Vec3 rimScale{2.9f, 0.03f, 2.3f};
    engine::Vec3 commanderPosition{-1.0f, 0.12f, -0.2f};
    engine::Vec3 launchPoint{0.35f, 1.0f, 0.5f};  // ball spawn, aim start and waiting ball
    engine::Vec3 cannonPosition{0.35f, 0.5f, 0.0f};
    float mountSize = 0.55f;
    engine::Vec3 barrelPosition{0.0f, 0.0f, 0.35f};
    engine::Vec3 barrelScale{0.22f, 0.4f, 0.22f};
    float indicatorHeight = 0.03f;  // the aim ring over the ground, units
    float indicatorSize = 1.1f;     // ring diameter, units
    float lineWidth = 0.16f;        // aim line, units
    float lineAlpha = 0.9f;
    float groundLineWidth = 0.22f;  // the arc's track on the floor, units
    float groundLineAlpha = 0.35f;
    float waitingBallSize = 0.44f;
    float waitingBallEmission = 0.25f;
    engine::Vec3 cooldownBarPosition{0.0f, 0.14f, 1.3f};
    engine::Vec3 cooldownBarScale{2.4f, 1.0f, 0.28f};
    float cooldownBarEmission = 0.3f;
    float sideEmission = 0.18f;  // rim, commander and barrel
    float darkShade = 0.55f;     // platform and mount: colour * shade + lift
    float darkLift = 0.12f;
    float stickmanEmission = 0.2f;  // the side's stickman material
    float stickmanGlow = 0.15f;     // User::stickmanEmissionColor = colour * glow
    // The player's base also carries light rings on its platform, so that
    // the sides differ by more than colour (a greyscale picture tells them
    // apart): their sizes as shares of the platform's, and their colour.
    std::vector<float> playerRings{0.42f, 0.74f};
    engine::Color playerRingColor{1.0f, 1.0f, 1.0f, 0.9f};
    float gizmoAlpha = 0.25f;   // debug band of the aim limits
    float gizmoHeight = 0.02f;  // its height above the ground, units
    // Played on a base when a runner reaches it (BaseParts::baseHit).
    BurstSettings baseHit;
};

// The templates and effects a base hands to its combatant.
struct BaseParts {
    engine::Template ball;
    engine::Template paintBlock;
    ParticleData baseHit;  // played on the opponent's base when a runner reaches it
};

// Which side a base is built for: the computer's faces the player's, its
// aim moves by itself, and its objects and materials are named "AI...".
enum class BaseSide { Player, Computer };

// Adds the base's combatant to `base`, a User of the caller's own type, and
// runs `wire` on it inside AddComponent, so that its hooks see it wired to
// the base's parts. Returns the combatant.
using AddCombatant =
    std::function<User*(engine::GameObject& base, const std::function<void(User&)>& wire)>;

// Builds the base under `arena` for `which` side, with the combatant `add`
// makes, wired to the base's parts and to `parts`; returns it. Adds the
// debug band of the aim limits, `arenaWidth` wide and inactive, to `gizmos`.
User* BuildBase(engine::GameObject& arena, BaseSide which, const SideConfig& side,
                const BaseLayout& layout, const BaseParts& parts, float arenaWidth,
                std::vector<engine::GameObject*>& gizmos, const AddCombatant& add);

// The game's two bases: as above with the combatant U (Player or AI), also
// given the values of `side` that only that kind reads.
template <class U>
U* BuildBase(engine::GameObject& arena, const SideConfig& side, const BaseLayout& layout,
             const BaseParts& parts, float arenaWidth, std::vector<engine::GameObject*>& gizmos);
