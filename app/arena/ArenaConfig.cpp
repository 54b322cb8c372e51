/*
 * Turns the arena's JSON file into a filled ArenaConfig, driven by tables instead of hand-written
 * parsing for each struct. A table ties JSON keys to members of one settings struct. Object and
 * List rows hand a nested value to another table, while Group rows name no key and take their
 * part's keys from the same JSON object. kArenaConfig is the root, so the single Read in
 * LoadArenaConfig walks the whole tree. Rules that compare several fields sit in a check function
 * at the end of a table. Values gather in a local config, which reaches the caller only when the
 * root reader reports no failure.
 */
#include "app/arena/ArenaConfig.h"

#include <string>
#include <vector>

#include "core/AssetReader.h"
#include "core/FieldTable.h"
#include "utility/EaseType.h"

// One table per settings struct: its keys, checks and doc lines, in the
// order docs/assets.md lists them. Every field is required unless its row is
// Optional(); a missing one is refused like a wrong one, so an edit that
// drops a value never falls back to a number nobody chose. Tables refer to
// the tables of their parts, so each is defined after the ones it uses.

using namespace field;

namespace {

// Shared shapes --------------------------------------------------------------

// A fraction of the parent's rect on each axis.
template <class S>
FieldRow<S> Anchor(engine::Vec2 S::*m) {
    // The member pointer is captured by value, so one template serves UiRect, UiLabel and
    // TutorialWideLayout. The key is fixed as "anchor" here, which means a struct can take at most
    // one such row.
    return Custom<S>(
        "anchor", m,
        [m](AssetReader& r, S& s) {
            // Work on a copy that starts from the member's present value. A wrong type or a
            // component out of range then leaves the struct as it was.
            engine::Vec2 v = s.*m;
            if (!r.Vec2("anchor", v)) return;
            // The range is tested as "not inside" rather than "outside" because a comparison with
            // NaN is false, so NaN is refused too. Both ends are allowed: (0, 1) passes, while
            // (0.5, 1.01) fails on its y.
            if (!(v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f))
                return r.Fail("anchor", "expected each component within [0, 1]");
            // Reached only after both the type and the range have passed, so a stored anchor lies
            // on the panel.
            s.*m = v;
        },
        "vec2 within [0, 1]: the anchor on the panel");
}

// The offset has no limits, so a rect may sit on either side of its anchor or beyond the panel.
// Many tables below point at this one. Objects at namespace scope are initialised from top to
// bottom within a source file, so moving it under one of its users would hand that user a table
// that is not built yet.
const FieldTable<UiRect> kRect{"Within a rect or label:",
                               {
                                   Anchor(&UiRect::anchor),
                                   Vec2("position", &UiRect::position, "offset from the anchor"),
                                   Positive("size", &UiRect::size, "size, > 0"),
                               }};

// Takes the same three placement keys as kRect and adds the text's size and content. `text` holds
// a lookup key into the strings and not the words on screen, so a new wording belongs in the
// strings and not in the arena file.
const FieldTable<UiLabel> kLabel{
    "Within a rect or label:",
    {
        Anchor(&UiLabel::anchor),
        Vec2("position", &UiLabel::position, "offset from the anchor"),
        Positive("size", &UiLabel::size, "size, > 0"),
        Above("fontSize", &UiLabel::fontSize, 0.0f, 1000.0f, "points"),
        Text("text", &UiLabel::text, "the key of its text in the strings, or empty"),
    }};

// A key without tangents keeps the ones a default Keyframe has, since Curve reads each entry into
// a fresh object. Time stays within 0 to 1, but the value may run from -10 to 10, so a curve can
// overshoot its end and come back, as a bouncing hop needs.
const FieldTable<engine::Keyframe> kKeyframe{
    "`paint.jumpEase` keys",
    {
        Float("time", &engine::Keyframe::time, 0.0f, 1.0f, "normalised time"),
        Float("value", &engine::Keyframe::value, -10.0f, 10.0f, "value at that time"),
        Float("inTangent", &engine::Keyframe::inTangent, -100.0f, 100.0f, "slope in").Optional(),
        Float("outTangent", &engine::Keyframe::outTangent, -100.0f, 100.0f, "slope out").Optional(),
    }};

// An ease curve over normalised time: at least two keys, times rising.
template <class S>
FieldRow<S> Curve(const char* key, engine::AnimationCurve S::*m, const char* doc) {
    // Reads a list of keys into one AnimationCurve, which a plain row can't do because every key
    // must be compared with the one before it. The lambda keeps the `key` pointer and not a copy
    // of its characters, so callers must pass a string that lives as long as the table, such as a
    // literal.
    return Custom<S>(
        key,
        [key, m](AssetReader& r, S& s) {
            // With no such key in the file there is nothing to parse, and the member keeps the
            // curve it had. Leaving here also stops the count check below from reporting a missing
            // list as one that is too short.
            if (!r.Has(key)) return;
            std::vector<engine::Keyframe> keys;
            for (AssetReader k : r.List(key)) {
                // A new Keyframe for each entry, so a tangent left out takes the default and not
                // the value of the previous key.
                engine::Keyframe f;
                kKeyframe.Read(k, f);
                // An entry that has already failed is not compared, so its first error stands. The
                // test for an empty list protects back() on the first key. Equal times are refused
                // as well as falling ones: with times 0, 0.5 and 0.5 the third key fails.
                if (k.ok() && !keys.empty() && f.time <= keys.back().time)
                    k.Fail("time", "expected a time after the previous key's");
                // The key is added even if it failed, so the next one still has a neighbour to
                // compare with. This does no harm, because the curve is stored only if the reader
                // is still ok at the end.
                keys.push_back(f);
            }
            // The count is checked only while nothing else has failed, so a bad entry is reported
            // as itself and not as a short list. An empty list and a list of one key are both
            // refused, since a curve needs two points to run between.
            if (r.ok() && keys.size() < 2) return r.Fail(key, "expected at least two keys");
            // Assigned in one step at the end, so the struct holds either its old curve or a
            // complete new one.
            if (r.ok()) s.*m = engine::AnimationCurve(std::move(keys));
        },
        doc, &kKeyframe);
}

// One shape for the particle bursts of base hits, stickman deaths and sparks, ball landings and
// splashes, so a key added here becomes part of each of those objects in the file.
// `emitterDuration` is how long particles are emitted, while `lifeTime` is when the whole effect
// is removed. An effect removed before its particles reach the end of `particleLifetime` would cut
// them off.
const FieldTable<BurstSettings> kBurst{
    "### Bursts",
    {
        Color("color", &BurstSettings::color, "start colour"),
        Int("count", &BurstSettings::count, 0, 1000, "particles in the burst"),
        Float("speed", &BurstSettings::speed, 0.0f, 100.0f, "start speed"),
        Above("particleLifetime", &BurstSettings::particleLifetime, 0.0f, 60.0f,
              "seconds each particle lives"),
        Above("size", &BurstSettings::size, 0.0f, 10.0f, "start size"),
        Float("gravity", &BurstSettings::gravity, -10.0f, 10.0f, "multiple of gravity"),
        Custom<BurstSettings>(
            "shape", &BurstSettings::shape,
            [](AssetReader& r, BurstSettings& s) {
                // The name goes into a local string first and is matched exactly, capital letter
                // included: "Cone" is accepted and "cone" is refused. On a refusal the shape keeps
                // its earlier value, and the message quotes the text that was found.
                std::string shape;
                if (!r.String("shape", shape)) return;
                if (shape == "Sphere")
                    s.shape = engine::ParticleShape::Sphere;
                else if (shape == "Cone")
                    s.shape = engine::ParticleShape::Cone;
                else
                    r.Fail("shape", "expected \"Sphere\" or \"Cone\", got \"" + shape + "\"");
            },
            "\"Sphere\" or \"Cone\""),
        Float("angle", &BurstSettings::angle, 0.0f, 90.0f, "cone half-angle").Optional(),
        Float("radius", &BurstSettings::radius, 0.0f, 10.0f, "emitter radius").Optional(),
        Above("lifeTime", &BurstSettings::lifeTime, 0.0f, 60.0f,
              "seconds before the spawned effect is removed"),
        Above("emitterDuration", &BurstSettings::emitterDuration, 0.0f, 60.0f,
              "seconds the emitter runs")
            .Optional(),
    }};

// Arena and camera -------------------------------------------------------------

const FieldTable<FloorLook> kFloor{
    "### `arena`",
    {
        Color("apronColor", &FloorLook::apronColor, "the grass around the field"),
        Vec2("apronMargin", &FloorLook::apronMargin, "added to width and depth, >= 0"),
        Color("borderColor", &FloorLook::borderColor, "the rim around the field"),
        Float("borderMargin", &FloorLook::borderMargin, 0.0f, 10.0f, "added for the rim"),
        Color("midLineColor", &FloorLook::midLineColor, "the line across the middle"),
        Float("midLineWidth", &FloorLook::midLineWidth, 0.0f, 10.0f, "its width"),
        Float("floorHeight", &FloorLook::floorHeight, -1.0f, 1.0f, "drawn floor plane"),
        Float("borderHeight", &FloorLook::borderHeight, -1.0f, 1.0f, "drawn rim plane"),
        Float("apronHeight", &FloorLook::apronHeight, -1.0f, 1.0f, "drawn apron plane"),
        Float("midLineHeight", &FloorLook::midLineHeight, -1.0f, 1.0f, "drawn middle line"),
    },
    [](AssetReader& r, FloorLook& f) {
        // Vec2 rows take no limits, so the sign of the margins is checked here. A negative margin
        // would make the apron smaller than the field it surrounds. Zero is allowed and gives an
        // apron exactly as large as the field.
        if (f.apronMargin.x < 0.0f || f.apronMargin.y < 0.0f)
            r.Fail("apronMargin", "expected margins >= 0");
    }};

// The Group row reads the FloorLook keys from the `arena` object itself, so `apronColor` stands
// beside `width` and not in a nested `floor` object. A new key in either table must therefore
// differ from all the keys of the other.
const FieldTable<ArenaLayout> kArena{
    "### `arena`",
    {
        Float("width", &ArenaLayout::width, 2.0f, 100.0f, "field size along x"),
        Float("depth", &ArenaLayout::depth, 2.0f, 100.0f, "field size along z"),
        Color("groundColor", &ArenaLayout::groundColor, "the field's floor"),
        Color("neutralColor", &ArenaLayout::neutralColor, "unclaimed stickmen"),
        Float("neutralEmission", &ArenaLayout::neutralEmission, 0.0f, 4.0f, "their glow"),
        Group(&ArenaLayout::floor, kFloor),
    }};

// Each clear strip may take up to 0.45 of the screen, so the two together can claim 0.9 of it.
// Whether that still leaves room also depends on the camera's `fitMargin`, which this table can't
// see, so the sum is checked in kCamera.
const FieldTable<TallFraming> kTall{
    "`camera.tall`:",
    {
        Above("aspect", &TallFraming::aspect, 0.0f, 10.0f, "the tall view's shape"),
        Float("pitch", &TallFraming::pitch, 0.0f, 89.0f, "degrees below the horizon"),
        Float("fieldOfView", &TallFraming::fieldOfView, 10.0f, 120.0f, "vertical, degrees"),
        Float("clearTop", &TallFraming::clearTop, 0.0f, 0.45f, "kept free at the top"),
        Float("clearBottom", &TallFraming::clearBottom, 0.0f, 0.45f, "kept free at the bottom"),
    }};

// The limits on single values are in the rows, and the check function after them handles what
// depends on two or more: the distance between the two points, the order of the two aspects and
// the free height of the tall view. A change to a range here or in kTall should be weighed against
// those sums.
const FieldTable<CameraSettings> kCamera{
    "### `camera`",
    {
        Vec3("position", &CameraSettings::position, "where the camera stands"),
        Vec3("lookAt", &CameraSettings::lookAt, "the point it looks at"),
        Float("fieldOfView", &CameraSettings::fieldOfView, 10.0f, 120.0f, "vertical, degrees"),
        Above("referenceAspect", &CameraSettings::referenceAspect, 0.0f, 10.0f,
              "the shape the view is made for"),
        Float("fitMargin", &CameraSettings::fitMargin, 0.0f, 0.4f, "kept clear at each edge"),
        Object("tall", &CameraSettings::tall, kTall, "the view of a tall phone"),
        Color("background", &CameraSettings::background, "the sky"),
        Vec3("lightAngles", &CameraSettings::lightAngles, "the light's Euler angles"),
    },
    [](AssetReader& c, CameraSettings& s) {
        // A camera placed on the point it looks at has no viewing direction. The limit is a small
        // distance instead of an exact match, because a direction taken from two nearly equal
        // points would be mostly rounding error.
        if (engine::Distance(s.lookAt, s.position) < 1e-3f)
            return c.Fail("lookAt", "expected a point away from the camera position");
        // The remaining rules blame fields of the nested object, so they fail through its own
        // reader. The error then belongs to `aspect` or `clearBottom` inside `tall` and not to a
        // key of `camera`.
        AssetReader t = c.Child("tall");
        // Written as "not smaller" so that equal shapes are refused along with wider ones: with a
        // referenceAspect of 0.56, a tall aspect of 0.46 passes and 0.56 fails. Two equal aspects
        // would leave no span between the normal view and the tall one.
        if (!(s.tall.aspect < s.referenceAspect))
            return t.Fail("aspect", "expected a shape narrower than referenceAspect");
        // The points need some height of the screen to lie in.
        if (s.tall.clearTop + s.tall.clearBottom + s.fitMargin > 0.9f)
            t.Fail("clearBottom", "expected clearTop + clearBottom + fitMargin <= 0.9");
    }};

// Hazards --------------------------------------------------------------------

const FieldTable<HazardConfig> kHazard{
    "### `hazards` (list)",
    {
        Choice("tag", &HazardConfig::tag, {"Water", "Lava", "Electric"}, "the kind"),
        Vec2("center", &HazardConfig::center, "x and z of its centre"),
        Positive("size", &HazardConfig::size, "width along x, depth along z"),
    }};

// A pool has two separate heights: the solid slab, whose centre may lie below the ground, and the
// thin surface that is drawn. Changing one does not move the other. The coil's width is a share of
// the footprint and can't exceed it, while the cap's share may go up to 2, so a cap can stand out
// over the pylon's sides.
const FieldTable<HazardLook> kHazardLook{
    "### `hazardLook`",
    {
        Color("waterColor", &HazardLook::waterColor, "water's surface"),
        Float("waterEmission", &HazardLook::waterEmission, 0.0f, 4.0f, "its glow"),
        Color("lavaColor", &HazardLook::lavaColor, "lava's surface"),
        Float("lavaEmission", &HazardLook::lavaEmission, 0.0f, 4.0f, "its glow"),
        Color("electricColor", &HazardLook::electricColor, "a pylon's coil and cap"),
        Float("electricEmission", &HazardLook::electricEmission, 0.0f, 4.0f, "their glow"),
        Color("pylonColor", &HazardLook::pylonColor, "the pylon's foot"),
        Above("slabHeight", &HazardLook::slabHeight, 0.0f, 10.0f, "solid slab's height"),
        Float("slabCenter", &HazardLook::slabCenter, -10.0f, 10.0f, "its centre's height"),
        Above("surfaceThickness", &HazardLook::surfaceThickness, 0.0f, 10.0f, "drawn surface"),
        Above("electricHeight", &HazardLook::electricHeight, 0.0f, 20.0f, "pylon trigger"),
        Above("pylonHeight", &HazardLook::pylonHeight, 0.0f, 20.0f, "drawn foot"),
        Float("coilPosition", &HazardLook::coilPosition, 0.0f, 20.0f, "coil centre height"),
        Above("coilWidth", &HazardLook::coilWidth, 0.0f, 1.0f, "share of the footprint"),
        Above("coilHeight", &HazardLook::coilHeight, 0.0f, 20.0f, "coil height"),
        Float("capPosition", &HazardLook::capPosition, 0.0f, 20.0f, "cap centre height"),
        Above("capSize", &HazardLook::capSize, 0.0f, 2.0f, "share of the narrower side"),
    }};

// Sides and bases ------------------------------------------------------------

std::vector<FieldRow<SideConfig>> SideRows() {
    // The rows both sides have in common. Each call builds a new vector, so the player's and the
    // computer's tables can append their own rows without touching each other. A setting added
    // here becomes part of both objects in the file.
    return {
        Vec3("base", &SideConfig::base, "the base's position"),
        Color("color", &SideConfig::color, "the side's colour"),
        Float("cooldown", &SideConfig::cooldown, 0.05f, 30.0f, "seconds between shots"),
        Custom<SideConfig>(
            "cooldownEase", &SideConfig::cooldownEase,
            [](AssetReader& r, SideConfig& s) {
                // The ease is given by name in the file, so it is read as text and then checked
                // against the known names.
                std::string name;
                if (!r.String("cooldownEase", name)) return;
                // Only the success of the parse matters here, and the parsed value is dropped
                // afterwards. Checking now turns a misspelt name into a load error that names the
                // key, instead of a surprise when the cooldown bar first moves.
                EaseType ease;
                if (!ParseEaseType(name, ease))
                    return r.Fail("cooldownEase", "unknown ease \"" + name + "\"");
                // The config keeps the name and not the EaseType, so code that uses it has to
                // parse it again. It is known to parse, because an unknown name has already
                // returned above.
                s.cooldownEase = name;
            },
            "ease name of the cooldown bar"),
        Vec3("defaultAim", &SideConfig::defaultAim, "aim point when a press begins"),
        Range("zLimits", &SideConfig::zLimits, std::nullopt, std::nullopt, "aim depth"),
        Range("screenLimits", &SideConfig::screenLimits, 0.0f, 1.0f, "share of the width"),
    };
}

// These keys carry the prefix "adaptive" because they are read straight from the `ai` object,
// where a bare `step` or `floor` would say little. They therefore differ from the member names
// `step` and `floor`. A step stops at 0.99, so a single one can't take the whole share.
const FieldTable<AdaptiveSettings> kAdaptive{
    "### `player` and `ai`",
    {
        Above("adaptiveStep", &AdaptiveSettings::step, 0.0f, 0.99f, "share one step takes"),
        Above("adaptiveFloor", &AdaptiveSettings::floor, 0.0f, 1.0f, "the lowest factor"),
    }};

// Built by a lambda that is called on the spot, since a braced list can't extend the vector
// SideRows returns. Both sides fill the same SideConfig type, but only the rows listed for a side
// are read for it: the player's object has no `aimInterval`, `levelBorders` or adaptive values,
// and those members keep their defaults.
const FieldTable<SideConfig> kPlayer{
    "### `player` and `ai`", [] {
        auto rows = SideRows();
        // Only the player aims by dragging, so this row is left out of the common ones. Zero is
        // within its limits and would hold the aim still however far the drag goes.
        rows.push_back(Float("inputSensitivity", &SideConfig::inputSensitivity, 0.0f, 10.0f,
                             "aim per drag unit"));
        return rows;
    }()};

// The computer's table starts from the same common rows and adds what replaces a finger on the
// screen: a wait before each shot, an area to aim into and the adaptive factors.
const FieldTable<SideConfig> kComputer{
    "### `player` and `ai`", [] {
        auto rows = SideRows();
        // The lower limit is 0, so the computer may fire with no extra wait, and there is no upper
        // limit. This wait is a setting of its own beside the cooldown that both sides have.
        rows.push_back(Range("aimInterval", &SideConfig::aimInterval, 0.0f, std::nullopt,
                             "wait before each shot"));
        rows.push_back(Box("levelBorders", &SideConfig::levelBorders, "area aimed into"));
        // A Group and not an Object, so the adaptive keys lie directly in `ai`. Turning it into an
        // Object would change the file format and refuse existing files.
        rows.push_back(Group(&SideConfig::adaptive, kAdaptive));
        return rows;
    }()};

// One layout serves both bases, so an edit here moves the parts of the player's and the computer's
// base alike; what differs between them comes from their SideConfig. Positions have no limits,
// while scales and sizes must be positive, as a zero or negative one would flatten or mirror a
// part. `baseHit` is the particle burst here. The object of the same name under `feel` holds the
// camera shake and the flash.
const FieldTable<BaseLayout> kBase{
    "### `base`",
    {
        Positive("colliderSize", &BaseLayout::colliderSize, "trigger runners reach"),
        Vec3("colliderCenter", &BaseLayout::colliderCenter, "its centre"),
        Vec3("platformPosition", &BaseLayout::platformPosition, "the platform"),
        Positive("platformScale", &BaseLayout::platformScale, "its scale"),
        Vec3("rimPosition", &BaseLayout::rimPosition, "the rim"),
        Positive("rimScale", &BaseLayout::rimScale, "its scale"),
        Vec3("commanderPosition", &BaseLayout::commanderPosition, "the commander"),
        Vec3("launchPoint", &BaseLayout::launchPoint, "where balls leave"),
        Vec3("cannonPosition", &BaseLayout::cannonPosition, "the cannon"),
        Above("mountSize", &BaseLayout::mountSize, 0.0f, 10.0f, "mount diameter"),
        Vec3("barrelPosition", &BaseLayout::barrelPosition, "the barrel"),
        Positive("barrelScale", &BaseLayout::barrelScale, "its scale"),
        Float("indicatorHeight", &BaseLayout::indicatorHeight, 0.0f, 10.0f, "aim ring height"),
        Above("indicatorSize", &BaseLayout::indicatorSize, 0.0f, 10.0f, "aim ring diameter"),
        Above("lineWidth", &BaseLayout::lineWidth, 0.0f, 2.0f, "aim line width"),
        Float("lineAlpha", &BaseLayout::lineAlpha, 0.0f, 1.0f, "its opacity"),
        Above("groundLineWidth", &BaseLayout::groundLineWidth, 0.0f, 2.0f, "the arc's track"),
        Float("groundLineAlpha", &BaseLayout::groundLineAlpha, 0.0f, 1.0f, "its opacity"),
        Above("waitingBallSize", &BaseLayout::waitingBallSize, 0.0f, 10.0f, "waiting ball"),
        Float("waitingBallEmission", &BaseLayout::waitingBallEmission, 0.0f, 4.0f, "its glow"),
        Vec3("cooldownBarPosition", &BaseLayout::cooldownBarPosition, "the cooldown bar"),
        Positive("cooldownBarScale", &BaseLayout::cooldownBarScale, "its scale"),
        Float("cooldownBarEmission", &BaseLayout::cooldownBarEmission, 0.0f, 4.0f, "its glow"),
        Float("sideEmission", &BaseLayout::sideEmission, 0.0f, 4.0f, "rim, commander, barrel"),
        Float("darkShade", &BaseLayout::darkShade, 0.0f, 1.0f, "platform colour factor"),
        Float("darkLift", &BaseLayout::darkLift, 0.0f, 1.0f, "platform colour lift"),
        Float("stickmanEmission", &BaseLayout::stickmanEmission, 0.0f, 4.0f, "stickman glow"),
        Float("stickmanGlow", &BaseLayout::stickmanGlow, 0.0f, 4.0f, "claimed emission"),
        Float("gizmoAlpha", &BaseLayout::gizmoAlpha, 0.0f, 1.0f, "debug band opacity"),
        Float("gizmoHeight", &BaseLayout::gizmoHeight, 0.0f, 1.0f, "debug band height"),
        Object("baseHit", &BaseLayout::baseHit, kBurst, "played when a runner reaches a base"),
    }};

// Spawners and templates -----------------------------------------------------

const FieldTable<SharedSettings> kShared{
    "### `shared`",
    {
        Range("speedLimits", &SharedSettings::speedLimits, 0.01f, std::nullopt,
              "flight-time factors"),
        Range("magnitudes", &SharedSettings::magnitudes, 0.0f, std::nullopt, "shot distances"),
    }};

// The shortest wait is 0.01 seconds and not 0, so a file can't ask for stickmen with no time
// between them. The depth band has no limits of its own and is not compared with the field's
// depth, so both need a look when the field is resized.
const FieldTable<StickmanSpawnSettings> kFactory{
    "### `factory`",
    {
        Range("generationInterval", &StickmanSpawnSettings::generationInterval, 0.01f, std::nullopt,
              "wait between two stickmen"),
        Range("zPositionRange", &StickmanSpawnSettings::zPositionRange, std::nullopt, std::nullopt,
              "depth band"),
    }};

// The speed is given in whole runs per second and not in distance: at 0.25 a run takes four
// seconds, however long the way is. A longer field therefore makes stickmen move faster, not
// arrive later. The two bursts share kBurst but are separate objects, so a death and an
// electrocution can look different.
const FieldTable<StickmanTemplateSettings> kStickman{
    "### `stickman`",
    {
        Float("travelSpeed", &StickmanTemplateSettings::travelSpeed, 0.0f, 2.0f, "runs per second"),
        Above("colliderRadius", &StickmanTemplateSettings::colliderRadius, 0.0f, 5.0f, "capsule"),
        Above("colliderHeight", &StickmanTemplateSettings::colliderHeight, 0.0f, 10.0f, "capsule"),
        Vec3("colliderCenter", &StickmanTemplateSettings::colliderCenter, "capsule centre"),
        Vec3("labelPosition", &StickmanTemplateSettings::labelPosition, "the \"+1\" label"),
        Object("contact", &StickmanTemplateSettings::contact, kBurst, "where a stickman dies"),
        Object("spark", &StickmanTemplateSettings::spark, kBurst, "when electrocuted"),
    }};

// The smallest amount is 2, because a gate that multiplies by 1 would have no effect. Amounts are
// whole numbers, so the result of a gate is always a whole count.
const FieldTable<GateKind> kGateKind{"### `gates`",
                                     {
                                         Int("amount", &GateKind::amount, 2, 100, "the multiplier"),
                                         Color("color", &GateKind::color, "posts and bar"),
                                     }};

// All kinds of gate share this one shape, and only the amount and colour come from kGateKind. A
// collider that is changed without the posts and the bar would make balls count as passing where
// no gate is drawn, so keep them in step.
const FieldTable<GateLayout> kGateLayout{
    "### `gates`",
    {
        Positive("colliderSize", &GateLayout::colliderSize, "the trigger a ball meets"),
        Vec3("colliderCenter", &GateLayout::colliderCenter, "its centre"),
        Float("emission", &GateLayout::emission, 0.0f, 4.0f, "glow of posts and bar"),
        Vec3("postPosition", &GateLayout::postPosition, "the right post"),
        Positive("postScale", &GateLayout::postScale, "its scale"),
        Vec3("barPosition", &GateLayout::barPosition, "the bar"),
        Positive("barScale", &GateLayout::barScale, "its scale"),
        Vec3("padPosition", &GateLayout::padPosition, "the pad"),
        Positive("padScale", &GateLayout::padScale, "its scale"),
        Vec3("labelPosition", &GateLayout::labelPosition, "the \"xN\" label"),
        Above("labelHeight", &GateLayout::labelHeight, 0.0f, 10.0f, "its height"),
        Int("labelPixels", &GateLayout::labelPixels, 8, 512, "pixel height of its text"),
        Color("labelInk", &GateLayout::labelInk, "its dark ink"),
    }};

// `kinds` comes with a message for an empty list, since a gate is drawn from it and there must be
// at least one to draw. The clearances and `minDistance` can rule out much of the area, which is
// why the number of spots drawn is bounded: large distances with few tries mean fewer gates. The
// layout's keys are read from this same object, so names must not clash between the two tables.
const FieldTable<GateSpawnSettings> kGates{
    "### `gates`",
    {
        Range("generationInterval", &GateSpawnSettings::generationInterval, 0.01f, std::nullopt,
              "wait between two gates"),
        Box("generationPositionLimits", &GateSpawnSettings::generationPositionLimits,
            "where gates appear"),
        Float("postClearance", &GateSpawnSettings::postClearance, 0.0f, 20.0f,
              "distance from an electric post"),
        Float("hazardClearance", &GateSpawnSettings::hazardClearance, 0.0f, 20.0f,
              "gap from water and lava"),
        Float("minDistance", &GateSpawnSettings::minDistance, 0.0f, 20.0f,
              "least distance between two gates"),
        Int("placementTries", &GateSpawnSettings::placementTries, 1, 100, "spots drawn"),
        List("kinds", &GateSpawnSettings::kinds, kGateKind, "expected at least one gate kind",
             "the gates drawn from"),
        Group(&GateSpawnSettings::layout, kGateLayout),
    }};

// Three sizes that are easy to mix up: `radius` is how far a landing reaches, `colliderRadius` is
// what touches things in flight, and `visualSize` is a diameter. To draw a ball as large as a
// collider of radius 0.3, `visualSize` has to be 0.6.
const FieldTable<BallTemplateSettings> kBall{
    "### `ball`",
    {
        Float("radius", &BallTemplateSettings::radius, 0.0f, 10.0f, "reach of a landing"),
        Int("generationPower", &BallTemplateSettings::generationPower, 0, 64, "splats"),
        Above("colliderRadius", &BallTemplateSettings::colliderRadius, 0.0f, 10.0f, "sphere"),
        Above("visualSize", &BallTemplateSettings::visualSize, 0.0f, 10.0f, "drawn diameter"),
        Color("color", &BallTemplateSettings::color, "the drawn ball"),
        Float("emission", &BallTemplateSettings::emission, 0.0f, 4.0f, "its glow"),
        Object("landing", &BallTemplateSettings::landing, kBurst, "where a ball lands"),
    }};

// Read only as a part of `paint`, through the `splashBall` row there. It has no collider values,
// unlike the shot ball above, only a look and the burst of its landing.
const FieldTable<SplashBallTemplateSettings> kSplashBall{
    "| `splashBall` |",
    {
        Above("visualSize", &SplashBallTemplateSettings::visualSize, 0.0f, 10.0f, "diameter"),
        Color("color", &SplashBallTemplateSettings::color, "the drawn ball"),
        Float("emission", &SplashBallTemplateSettings::emission, 0.0f, 4.0f, "its glow"),
        Object("splash", &SplashBallTemplateSettings::splash, kBurst, "where it lands"),
    }};

// The hop's time is at least 0.01 seconds, so progress along it can be found by division. Its
// height and its easing are separate: `jumpPower` sets how high, `jumpEase` how progress runs over
// the time. The turn has no limits because any angle is meaningful. There are at most four blob
// shapes, so more of them need a higher limit here as well as new shapes.
const FieldTable<PaintBlockTemplateSettings> kPaint{
    "### `paint`",
    {
        Float("radius", &PaintBlockTemplateSettings::radius, 0.0f, 10.0f, "spread of splats"),
        Float("randomRadius", &PaintBlockTemplateSettings::randomRadius, 0.0f, 10.0f, "jitter"),
        Above("positionFindRadius", &PaintBlockTemplateSettings::positionFindRadius, 0.0f, 10.0f,
              "ground searched"),
        Range("jumpDuration", &PaintBlockTemplateSettings::jumpDuration, 0.01f, std::nullopt,
              "a splash ball's hop"),
        Float("jumpPower", &PaintBlockTemplateSettings::jumpPower, 0.0f, 20.0f, "hop height"),
        Curve("jumpEase", &PaintBlockTemplateSettings::jumpEase, "the hop's progress"),
        Range("rotation", &PaintBlockTemplateSettings::rotation, std::nullopt, std::nullopt,
              "a splat's turn"),
        Int("splatVariants", &PaintBlockTemplateSettings::splatVariants, 1, 4, "blob shapes"),
        Float("splatScale", &PaintBlockTemplateSettings::splatScale, 0.05f, 10.0f, "blob size"),
        Above("splatColliderRadius", &PaintBlockTemplateSettings::splatColliderRadius, 0.0f, 10.0f,
              "trigger radius"),
        Color("splatColor", &PaintBlockTemplateSettings::splatColor, "before tinting"),
        Float("splatEmission", &PaintBlockTemplateSettings::splatEmission, 0.0f, 4.0f, "glow"),
        Object("splashBall", &PaintBlockTemplateSettings::splashBall, kSplashBall,
               "the small ball a block throws out"),
    }};

// The boxes cover areas set elsewhere, the computer's `levelBorders` and the gate area, so only
// their look is given here. Moving an area needs no edit in this object.
const FieldTable<GizmoSettings> kGizmos{
    "### `gizmos`",
    {
        Color("aiTargets", &GizmoSettings::aiTargets, "over the computer's levelBorders"),
        Color("gateArea", &GizmoSettings::gateArea, "over the gate area"),
        Float("height", &GizmoSettings::height, 0.0f, 1.0f, "above the ground"),
    }};

// Holds only what differs from one emitter to the next. Speed, size, rate and the other values are
// given once in kConfetti for all of them.
const FieldTable<ConfettiEmitter> kConfettiEmitter{
    "### `confetti`",
    {
        Vec3("position", &ConfettiEmitter::position, "where it stands"),
        Color("color", &ConfettiEmitter::color, "what it throws"),
    }};

// Unlike the gate kinds, `emitters` passes nullptr where an "at least one" message would go.
// Pieces add up from the burst and the rate: with a burstCount of 40, a rate of 20 and a duration
// of 3, one emitter throws about 40 + 20 * 3 = 100, and the total grows with the number of
// emitters.
const FieldTable<ConfettiSettings> kConfetti{
    "### `confetti`",
    {
        List("emitters", &ConfettiSettings::emitters, kConfettiEmitter, nullptr, "emitters"),
        Above("duration", &ConfettiSettings::duration, 0.0f, 60.0f, "seconds of emission"),
        Above("particleLifetime", &ConfettiSettings::particleLifetime, 0.0f, 60.0f, "seconds"),
        Float("speed", &ConfettiSettings::speed, 0.0f, 100.0f, "start speed"),
        Above("size", &ConfettiSettings::size, 0.0f, 10.0f, "piece size"),
        Float("gravity", &ConfettiSettings::gravity, -10.0f, 10.0f, "multiple of gravity"),
        Int("burstCount", &ConfettiSettings::burstCount, 0, 1000, "pieces at the start"),
        Float("rate", &ConfettiSettings::rate, 0.0f, 1000.0f, "pieces per second after"),
        Float("angle", &ConfettiSettings::angle, 0.0f, 90.0f, "cone half-angle"),
    }};

// Panels ---------------------------------------------------------------------

const FieldTable<CanvasLayout> kCanvas{
    "`canvas` sets the reference",
    {
        Positive("referenceResolution", &CanvasLayout::referenceResolution, "the canvas"),
        Above("referenceAspect", &CanvasLayout::referenceAspect, 0.0f, 10.0f, "its aspect"),
        Float("minimumReferenceWidth", &CanvasLayout::minimumReferenceWidth, 0.0f, 100000.0f,
              "narrowest reference"),
        Float("matchWidthOrHeight", &CanvasLayout::matchWidthOrHeight, 0.0f, 1.0f, "blend"),
    }};

// An alternative place for the tutorial card, used from `minAspect` upwards. It gives a width, a
// padding and a gap but no height, and no sizes for the lines themselves.
const FieldTable<TutorialWideLayout> kTutorialWide{
    "`tutorialWide` moves",
    {
        Above("minAspect", &TutorialWideLayout::minAspect, 0.0f, 10.0f, "screens this wide"),
        Anchor(&TutorialWideLayout::anchor),
        Vec2("position", &TutorialWideLayout::position, "the card's offset"),
        Above("width", &TutorialWideLayout::width, 0.0f, 100000.0f, "the card's width"),
        Float("padding", &TutorialWideLayout::padding, 0.0f, 1000.0f, "margin inside"),
        Float("gap", &TutorialWideLayout::gap, 0.0f, 1000.0f, "between the lines"),
    },
    [](AssetReader& w, TutorialWideLayout& l) {
        // The padding is taken off on both sides, so it must stay below half the width or no room
        // is left for text. With a width of 600, a padding of 300 is refused, because 600 <= 600,
        // while 290 leaves 20 units.
        if (l.width <= 2.0f * l.padding) w.Fail("padding", "expected less than half the width");
    }};

// Filled from the key `ui`, although the member is called `panels`. The Text rows hold keys into
// the strings and not the words themselves. The two health bars share their sizes, colours and
// font and differ only in the edge they are measured from, so `aiHealthDistance` counts down from
// the top and `playerHealthDistance` up from the bottom.
const FieldTable<PanelLayout> kPanels{
    "### `ui`",
    {
        Object("canvas", &PanelLayout::canvas, kCanvas, "how the canvas follows the screen"),
        Color("ink", &PanelLayout::ink, "dark text"),
        Float("aiHealthDistance", &PanelLayout::aiHealthDistance, 0.0f, 2048.0f, "from the top"),
        Float("playerHealthDistance", &PanelLayout::playerHealthDistance, 0.0f, 2048.0f,
              "from the bottom"),
        Positive("healthBackSize", &PanelLayout::healthBackSize, "a bar's back"),
        Color("healthBackColor", &PanelLayout::healthBackColor, "its colour"),
        Positive("healthFillSize", &PanelLayout::healthFillSize, "the fill"),
        Positive("healthTextSize", &PanelLayout::healthTextSize, "the number's box"),
        Above("healthFontSize", &PanelLayout::healthFontSize, 0.0f, 1000.0f, "the number"),
        Object("levelLabel", &PanelLayout::levelLabel, kLabel, "\"Level N\""),
        Object("tutorialBackdrop", &PanelLayout::tutorialBackdrop, kRect, "the hint's card"),
        Color("tutorialBackdropColor", &PanelLayout::tutorialBackdropColor, "its colour"),
        Object("tutorialHint", &PanelLayout::tutorialHint, kLabel, "first hint line"),
        Object("tutorialHint2", &PanelLayout::tutorialHint2, kLabel, "second hint line"),
        Object("tutorialArrow", &PanelLayout::tutorialArrow, kRect, "the arrow"),
        Object("tutorialWide", &PanelLayout::tutorialWide, kTutorialWide, "on a wide screen"),
        Object("hazardHint", &PanelLayout::hazardHint, kLabel, "a hazard's hint"),
        Text("hazardWaterText", &PanelLayout::hazardWaterText, "key"),
        Text("hazardLavaText", &PanelLayout::hazardLavaText, "key"),
        Text("hazardElectricText", &PanelLayout::hazardElectricText, "key"),
        Above("hazardHintSeconds", &PanelLayout::hazardHintSeconds, 0.0f, 60.0f, "how long"),
        Color("tapDim", &PanelLayout::tapDim, "tap-to-play veil"),
        Object("tapTitle", &PanelLayout::tapTitle, kLabel, "its title"),
        Object("tapHint", &PanelLayout::tapHint, kLabel, "its call to tap"),
        Color("resultDim", &PanelLayout::resultDim, "result veil"),
        Object("resultCard", &PanelLayout::resultCard, kRect, "their card"),
        Color("resultCardColor", &PanelLayout::resultCardColor, "its colour"),
        Object("resultTitle", &PanelLayout::resultTitle, kRect, "the result line"),
        Above("resultTitleFontSize", &PanelLayout::resultTitleFontSize, 0.0f, 1000.0f, "size"),
        Object("resultButton", &PanelLayout::resultButton, kRect, "next / retry"),
        Above("resultButtonFontSize", &PanelLayout::resultButtonFontSize, 0.0f, 1000.0f,
              "its label"),
        Text("winButtonText", &PanelLayout::winButtonText, "key"),
        Text("loseButtonText", &PanelLayout::loseButtonText, "key"),
        Color("fadeColor", &PanelLayout::fadeColor, "the fade between levels"),
    }};

// Only the first of the menu's buttons has a rect, and the others follow from it by
// `buttonSpacing`. The spacing runs from centre to centre, so it has to be larger than the
// button's height to leave a gap: buttons 90 high at a spacing of 110 stand 20 apart.
const FieldTable<PauseLayout> kPause{
    "### `pause`",
    {
        Object("button", &PauseLayout::button, kRect, "the pause button"),
        Color("buttonColor", &PauseLayout::buttonColor, "its disc"),
        Color("dim", &PauseLayout::dim, "the veil"),
        Object("card", &PauseLayout::card, kRect, "the card"),
        Color("cardColor", &PauseLayout::cardColor, "its colour"),
        Object("title", &PauseLayout::title, kLabel, "the title"),
        Object("firstButton", &PauseLayout::firstButton, kRect, "the first button"),
        Float("buttonSpacing", &PauseLayout::buttonSpacing, 0.0f, 2048.0f, "centre to centre"),
        Above("buttonFontSize", &PauseLayout::buttonFontSize, 0.0f, 1000.0f, "labels"),
        Color("accent", &PauseLayout::accent, "resume, restart, settings"),
        Color("quitColor", &PauseLayout::quitColor, "quit"),
        Text("resumeText", &PauseLayout::resumeText, "key"),
        Text("restartText", &PauseLayout::restartText, "key"),
        Text("settingsText", &PauseLayout::settingsText, "key"),
        Text("quitText", &PauseLayout::quitText, "key"),
    }};

// One number per row, its height on the card, with negative values allowed so that rows can lie on
// both sides of the origin. The heights are independent and are not compared, so a new row needs a
// free height and perhaps a taller card.
const FieldTable<SettingsLayout::Rows> kSettingsRows{
    "`rows` gives",
    {
        Float("sound", &SettingsLayout::Rows::sound, -2048.0f, 2048.0f, "the sound switch"),
        Float("volume", &SettingsLayout::Rows::volume, -2048.0f, 2048.0f, "the volume slider"),
        Float("haptics", &SettingsLayout::Rows::haptics, -2048.0f, 2048.0f, "the haptics switch"),
        Float("reducedMotion", &SettingsLayout::Rows::reducedMotion, -2048.0f, 2048.0f,
              "the reduced-motion switch"),
        Float("adaptive", &SettingsLayout::Rows::adaptive, -2048.0f, 2048.0f,
              "the adaptive-difficulty switch"),
        Float("largeText", &SettingsLayout::Rows::largeText, -2048.0f, 2048.0f,
              "the large-text switch"),
        Float("language", &SettingsLayout::Rows::language, -2048.0f, 2048.0f,
              "the language button"),
    }};

// Rows are put together from shared pieces: `switchName`, `switchBody` and `switchState` are given
// once for all switches, and kSettingsRows supplies the height of each. The name `language` occurs
// twice on purpose: inside `rows` it is a height, and here it is the button's rect. They don't
// clash, because they lie in different JSON objects.
const FieldTable<SettingsLayout> kSettings{
    "### `settings`",
    {
        Object("gear", &SettingsLayout::gear, kRect, "the gear"),
        Object("card", &SettingsLayout::card, kRect, "the card"),
        Object("title", &SettingsLayout::title, kLabel, "its title"),
        Object("rows", &SettingsLayout::rows, kSettingsRows, "each row's height"),
        Object("switchName", &SettingsLayout::switchName, kRect, "a switch row's name"),
        Object("wideName", &SettingsLayout::wideName, kRect, "a wide row's name"),
        Above("nameFontSize", &SettingsLayout::nameFontSize, 0.0f, 1000.0f, "the names"),
        Object("switchBody", &SettingsLayout::switchBody, kRect, "a switch"),
        Object("switchState", &SettingsLayout::switchState, kLabel, "its ON / OFF"),
        Color("on", &SettingsLayout::on, "a switch that is on"),
        Color("off", &SettingsLayout::off, "a switch that is off"),
        Object("volumeTrack", &SettingsLayout::volumeTrack, kRect, "the slider's track"),
        Color("volumeTrackColor", &SettingsLayout::volumeTrackColor, "its colour"),
        Positive("volumeHandleSize", &SettingsLayout::volumeHandleSize, "the handle"),
        Object("language", &SettingsLayout::language, kRect, "the language button"),
        Object("languageName", &SettingsLayout::languageName, kLabel, "the name on it"),
        Object("done", &SettingsLayout::done, kRect, "the closing button"),
        Object("doneLabel", &SettingsLayout::doneLabel, kLabel, "its label"),
    }};

// A line or a button of the debug menu: a rect and the size of its text.
const FieldTable<DebugItem> kDebugItem{
    "### `debug`",
    {
        Group(&DebugItem::rect, kRect),
        Above("fontSize", &DebugItem::fontSize, 0.0f, 1000.0f, "points"),
    }};

// Lines and buttons with text use kDebugItem, so their font size stands beside the rect's own
// keys. The box and the slider have no text and use kRect directly. Giving one of them a text
// later means changing its member type as well as its row.
const FieldTable<DebugLayout> kDebug{
    "### `debug`",
    {
        Color("dim", &DebugLayout::dim, "the veil"),
        Object("box", &DebugLayout::box, kRect, "the menu's box"),
        Color("boxColor", &DebugLayout::boxColor, "its colour"),
        Color("textColor", &DebugLayout::textColor, "the menu's texts"),
        Object("title", &DebugLayout::title, kDebugItem, "its title"),
        Object("levelName", &DebugLayout::levelName, kDebugItem, "the level's name"),
        Object("timeScale", &DebugLayout::timeScale, kDebugItem, "the time scale"),
        Object("slider", &DebugLayout::slider, kRect, "the time-scale slider"),
        Positive("handleSize", &DebugLayout::handleSize, "its handle"),
        Color("trackColor", &DebugLayout::trackColor, "its track"),
        Color("fillColor", &DebugLayout::fillColor, "its fill"),
        Object("resetTimeScale", &DebugLayout::resetTimeScale, kDebugItem, "a button"),
        Object("gizmos", &DebugLayout::gizmos, kDebugItem, "a button"),
        Object("resetSavedData", &DebugLayout::resetSavedData, kDebugItem, "a button"),
        Object("lastAction", &DebugLayout::lastAction, kDebugItem, "the last action"),
        Object("close", &DebugLayout::close, kDebugItem, "the close button"),
        Color("buttonColor", &DebugLayout::buttonColor, "the buttons"),
        Color("dangerColor", &DebugLayout::dangerColor, "erasing the saved data"),
        Color("closeColor", &DebugLayout::closeColor, "the close button"),
        Object("menuButton", &DebugLayout::menuButton, kDebugItem, "the corner button"),
        Color("menuButtonColor", &DebugLayout::menuButtonColor, "its colour"),
        Object("fpsCounter", &DebugLayout::fpsCounter, kDebugItem, "the frame counter"),
    }};

// Feel -----------------------------------------------------------------------

const FieldTable<ShadowLook> kShadows{
    "`shadows`:",
    {
        Color("color", &ShadowLook::color, "a grounded caster's disc"),
        Above("stickmanSize", &ShadowLook::stickmanSize, 0.0f, 10.0f, "under a stickman"),
        Above("ballSize", &ShadowLook::ballSize, 0.0f, 10.0f, "under a ball"),
        Above("commanderSize", &ShadowLook::commanderSize, 0.0f, 10.0f, "under a commander"),
        Above("fadeHeight", &ShadowLook::fadeHeight, 0.0f, 100.0f, "smallest from here"),
        Float("farScale", &ShadowLook::farScale, 0.0f, 1.0f, "size at fadeHeight"),
        Float("farAlpha", &ShadowLook::farAlpha, 0.0f, 1.0f, "alpha at fadeHeight"),
        Float("lift", &ShadowLook::lift, 0.0f, 1.0f, "above the surface"),
        Int("maxShadows", &ShadowLook::maxShadows, 0, 4096, "discs made"),
    }};

// The flattening stops at 0.9, so a ball always keeps some of its height. `wobbles` counts half
// cycles: 3 means one and a half swings within `duration`. It is a Float, so a swing may also end
// partway.
const FieldTable<SquashLook> kSquash{
    "`squash`:",
    {
        Float("amount", &SquashLook::amount, 0.0f, 0.9f, "flattening"),
        Above("duration", &SquashLook::duration, 0.0f, 5.0f, "until round again"),
        Float("wobbles", &SquashLook::wobbles, 0.0f, 10.0f, "half cycles"),
    }};

// This table mixes units: the shake is a camera offset of at most 2, while the flash width is in
// canvas units and may reach 1024. The tint belongs to the reduced-motion setting and has its own
// duration, so tuning the shake or the flash leaves it unchanged.
const FieldTable<BaseHitLook> kBaseHitLook{
    "`baseHit`: a base",
    {
        Float("shakeAmplitude", &BaseHitLook::shakeAmplitude, 0.0f, 2.0f, "camera offset"),
        Above("shakeDuration", &BaseHitLook::shakeDuration, 0.0f, 5.0f, "seconds"),
        Float("shakeFrequency", &BaseHitLook::shakeFrequency, 0.0f, 100.0f, "per second"),
        Color("flashColor", &BaseHitLook::flashColor, "the flash"),
        Above("flashDuration", &BaseHitLook::flashDuration, 0.0f, 5.0f, "seconds"),
        Above("flashWidth", &BaseHitLook::flashWidth, 0.0f, 1024.0f, "canvas units"),
        Float("tintShare", &BaseHitLook::tintShare, 0.0f, 1.0f, "reduced-motion tint"),
        Above("tintDuration", &BaseHitLook::tintDuration, 0.0f, 10.0f, "seconds"),
    }};

// `popPeak` is the share of the pop spent growing: with a popDuration of 0.4 and a popPeak of
// 0.25, it grows for 0.1 seconds and shrinks for 0.3. The limits of 0.05 and 0.95 keep both parts
// longer than zero, so neither becomes a jump or a division by zero. `popScale` starts at 1, so
// the pop can't shrink below normal size.
const FieldTable<ReadyLook> kReady{
    "`ready`:",
    {
        Float("popScale", &ReadyLook::popScale, 1.0f, 3.0f, "peak size"),
        Above("popDuration", &ReadyLook::popDuration, 0.0f, 5.0f, "seconds"),
        Float("popPeak", &ReadyLook::popPeak, 0.05f, 0.95f, "share growing"),
        Above("ringStartSize", &ReadyLook::ringStartSize, 0.0f, 20.0f, "units"),
        Above("ringEndSize", &ReadyLook::ringEndSize, 0.0f, 20.0f, "units"),
        Above("ringDuration", &ReadyLook::ringDuration, 0.0f, 5.0f, "seconds"),
        Float("ringAlpha", &ReadyLook::ringAlpha, 0.0f, 1.0f, "alpha at the start"),
        Float("ringLighten", &ReadyLook::ringLighten, 0.0f, 1.0f, "towards white"),
    }};

// Has the same three shake values as kBaseHitLook but is a struct of its own, so the answer to an
// early press can be tuned without touching the shake of a base hit.
const FieldTable<NotYetLook> kNotYet{
    "`notYet`:",
    {
        Float("shakeAmplitude", &NotYetLook::shakeAmplitude, 0.0f, 2.0f, "offset"),
        Above("shakeDuration", &NotYetLook::shakeDuration, 0.0f, 5.0f, "seconds"),
        Float("shakeFrequency", &NotYetLook::shakeFrequency, 0.0f, 100.0f, "per second"),
    }};

// The bar and its trail are timed separately. A `trailDelay` of 0 is allowed and lets the trail
// start at once, and if `trailDuration` is then no longer than `easeDuration`, the trail has
// little chance to show behind the bar.
const FieldTable<HealthBarLook> kHealthBar{
    "`healthBar`:",
    {
        Above("easeDuration", &HealthBarLook::easeDuration, 0.0f, 5.0f, "seconds"),
        Float("trailDelay", &HealthBarLook::trailDelay, 0.0f, 5.0f, "seconds"),
        Above("trailDuration", &HealthBarLook::trailDuration, 0.0f, 5.0f, "seconds"),
        Color("trailColor", &HealthBarLook::trailColor, "the trail"),
    }};

// The pop and the hold may both be 0, for a line that appears at full size or begins to fade at
// once. Code that divides by `popDuration` therefore has to handle zero first.
const FieldTable<BannerLook> kBanner{
    "`banner`:",
    {
        Object("label", &BannerLook::label, kLabel, "the line"),
        Color("color", &BannerLook::color, "its colour"),
        Above("startScale", &BannerLook::startScale, 0.0f, 10.0f, "pop-in scale"),
        Float("popDuration", &BannerLook::popDuration, 0.0f, 5.0f, "seconds"),
        Float("holdDuration", &BannerLook::holdDuration, 0.0f, 10.0f, "seconds"),
        Above("fadeDuration", &BannerLook::fadeDuration, 0.0f, 5.0f, "seconds"),
    }};

// Holds the pieces for both outcomes: confetti for a win, flakes and a dimmed field for a loss.
// This confetti is measured in canvas units and is separate from the emitters in kConfetti, which
// stand in the arena. Either count may be 0, which leaves those pieces out.
const FieldTable<ResultFallLook> kResultFall{
    "`result`:",
    {
        Int("confettiCount", &ResultFallLook::confettiCount, 0, 1000, "pieces"),
        Custom<ResultFallLook>(
            "confettiColors", &ResultFallLook::confettiColors,
            [](AssetReader& r, ResultFallLook& l) {
                // A missing key ends here without touching the colours, so the "at least one
                // colour" message is kept for a list that is present but empty.
                if (!r.Has("confettiColors")) return;
                // Colours gather in a local list, so a bad entry halfway through can't leave the
                // struct with half of the new palette.
                std::vector<engine::Color> colors;
                for (AssetReader c : r.List("confettiColors")) {
                    // Entries are read by hand here and not through a table, so unknown keys have
                    // to be refused explicitly. Without this, a misspelt extra key in an entry
                    // would pass unnoticed.
                    c.OnlyKeys({"color"});
                    // The slot is added only once the key is known to be there, so an entry
                    // without a colour doesn't slip in a default one. emplace_back returns a
                    // reference to the new element, and it is used up before the next push could
                    // move the vector's storage.
                    if (c.Require("color")) c.Color("color", colors.emplace_back());
                }
                // As in Curve, the count is judged only if no entry has failed, so the message
                // about a bad colour is not hidden by this one.
                if (r.ok() && colors.empty())
                    return r.Fail("confettiColors", "expected at least one colour");
                // Replaces the whole palette; colours the struct had before are not kept or
                // merged.
                if (r.ok()) l.confettiColors = colors;
            },
            "one {\"color\"} per colour"),
        Positive("confettiSize", &ResultFallLook::confettiSize, "a piece's size"),
        Range("confettiSpeed", &ResultFallLook::confettiSpeed, 0.0f, std::nullopt, "speeds"),
        Float("confettiSway", &ResultFallLook::confettiSway, 0.0f, 2048.0f, "side swing"),
        Float("confettiSpin", &ResultFallLook::confettiSpin, 0.0f, 100.0f, "flips per second"),
        Float("confettiSpread", &ResultFallLook::confettiSpread, 0.0f, 60.0f, "seconds"),
        Int("flakeCount", &ResultFallLook::flakeCount, 0, 1000, "flakes"),
        Color("flakeColor", &ResultFallLook::flakeColor, "their colour"),
        Positive("flakeSize", &ResultFallLook::flakeSize, "a flake's size"),
        Range("flakeSpeed", &ResultFallLook::flakeSpeed, 0.0f, std::nullopt, "speeds"),
        Float("flakeSway", &ResultFallLook::flakeSway, 0.0f, 2048.0f, "side swing"),
        Color("lossDim", &ResultFallLook::lossDim, "over the field on a loss"),
        Float("lossDimDuration", &ResultFallLook::lossDimDuration, 0.0f, 60.0f, "its fade"),
        Custom<ResultFallLook>(
            "seed", &ResultFallLook::seed,
            [](AssetReader& r, ResultFallLook& l) {
                // Read as a signed int because that is what the reader's Int fills. The 1 is only
                // a starting value and is not stored if the read fails.
                int seed = 1;
                // The upper limit is the largest 32-bit signed int, and the lower one keeps out
                // zero and negatives, so the cast to an unsigned type never changes the number.
                // The same seed gives the generator the same start each time.
                if (r.Int("seed", seed, 1, 2147483647)) l.seed = static_cast<std::uint32_t>(seed);
            },
            "the pieces' generator"),
    }};

// Each visual touch has an object of its own, so one can be tuned or extended without its keys
// meeting another's: `shakeAmplitude` occurs in both `baseHit` and `notYet`.
const FieldTable<FeelSettings> kFeel{
    "### `feel`",
    {
        Object("shadows", &FeelSettings::shadows, kShadows, "blob shadows"),
        Object("squash", &FeelSettings::squash, kSquash, "the ball's landing squash"),
        Object("baseHit", &FeelSettings::baseHit, kBaseHitLook, "shake and flash"),
        Object("ready", &FeelSettings::ready, kReady, "the shot is ready"),
        Object("notYet", &FeelSettings::notYet, kNotYet, "a press too early"),
        Object("healthBar", &FeelSettings::healthBar, kHealthBar, "bars easing"),
        Object("banner", &FeelSettings::banner, kBanner, "\"Level N\""),
        Object("result", &FeelSettings::result, kResultFall, "falling pieces"),
    }};

// The whole file -------------------------------------------------------------

const FieldTable<ArenaConfig> kArenaConfig{
    "## arena.json",
    {
        Object("arena", &ArenaConfig::arena, kArena, "the playing field"),
        Object("camera", &ArenaConfig::camera, kCamera, "camera and light"),
        List("hazards", &ArenaConfig::hazards, kHazard, nullptr, "water, lava and pylons"),
        Object("hazardLook", &ArenaConfig::hazardLook, kHazardLook, "how hazards look"),
        Object("player", &ArenaConfig::player, kPlayer, "the player's side"),
        Object("ai", &ArenaConfig::ai, kComputer, "the computer's side"),
        Object("base", &ArenaConfig::base, kBase, "the look of a base"),
        Object("shared", &ArenaConfig::shared, kShared, "shot speed tuning"),
        Object("factory", &ArenaConfig::factory, kFactory, "the stickman factory"),
        Object("stickman", &ArenaConfig::stickman, kStickman, "a walking stickman"),
        Object("gates", &ArenaConfig::gates, kGates, "multiplier gates"),
        Object("ball", &ArenaConfig::ball, kBall, "a shot ball"),
        Object("paint", &ArenaConfig::paint, kPaint, "paint blocks"),
        Object("gizmos", &ArenaConfig::gizmos, kGizmos, "debug boxes"),
        Object("confetti", &ArenaConfig::confetti, kConfetti, "the win confetti"),
        Object("ui", &ArenaConfig::panels, kPanels, "the screen panels"),
        Object("pause", &ArenaConfig::pause, kPause, "the pause panel"),
        Object("settings", &ArenaConfig::settings, kSettings, "the settings panel"),
        Object("debug", &ArenaConfig::debug, kDebug, "the debug menu"),
        Object("feel", &ArenaConfig::feel, kFeel, "visual touches"),
    }};

}  // namespace

// Gives other code the root table, from which the nested ones can be reached, while the tables
// themselves stay private to this file. They are built during program start-up, and the order
// between source files is not fixed, so don't call this from the initialiser of a global object
// elsewhere.
const FieldTable<ArenaConfig>& ArenaConfigFields() {
    // A reference to an object that lives until the program ends, so callers may keep it and need
    // no copy.
    return kArenaConfig;
}

// Loads the file at `path` all or nothing. On success it returns true and replaces `out`; on
// failure it returns false with the reason in `error` and leaves `out` exactly as it was, so a
// caller can go on using an earlier config.
bool LoadArenaConfig(const std::string& path, ArenaConfig& out, std::string& error) {
    ArenaConfig cfg;
    // No table has a row for `file`, so it is set by hand. It records where the values came from.
    cfg.file = path;

    // The document must outlive the reader that is built on it below, so it is declared here in
    // the function's own scope.
    nlohmann::json doc;
    // Failures before any field is looked at end here, with `error` filled in by Load itself.
    if (!AssetReader::Load(path, doc, error)) return false;
    AssetReader r(path, doc);
    // One call fills the whole config, since the root table's rows lead into all the others. It
    // returns nothing, so the outcome has to be asked from the reader.
    kArenaConfig.Read(r, cfg);
    if (!r.ok()) {
        // The reader's message is copied out before the reader goes out of scope with this
        // function.
        error = r.error();
        return false;
    }
    // The only write to `out`, made after every row and check has passed. Moving hands over the
    // lists and strings without copying them, and `cfg` is not used again.
    out = std::move(cfg);
    // `error` is not cleared on this path, so callers should go by the return value and not by
    // whether the text is empty.
    return true;
}
