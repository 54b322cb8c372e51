#include "app/arena/ArenaConfig.h"

#include <initializer_list>
#include <vector>

#include "core/AssetReader.h"
#include "utility/EaseType.h"

// Every field is mandatory unless said otherwise here and in docs/assets.md;
// a missing one is refused like a wrong one, so an edit that drops a value
// never falls back to a number nobody chose.

namespace {

// One entry of an object's field list: required unless made with Optional
// (a field with a default documented in docs/assets.md).
struct Key {
    // Implicit, so that a list reads as plain names.
    Key(const char* key) : name(key) {}
    const char* name;
    bool optional = false;
};
Key Optional(const char* name) {
    Key k(name);
    k.optional = true;
    return k;
}

// Checks an object against its one field list: a key that is not in the
// list is refused first, then the first required field it lacks.
void Fields(AssetReader r, std::initializer_list<Key> keys) {
    std::vector<const char*> names;
    names.reserve(keys.size());
    for (const Key& k : keys) names.push_back(k.name);
    r.OnlyKeys(names);
    for (const Key& k : keys)
        if (!k.optional && !r.Require(k.name)) return;
}

// A mandatory nested object.
AssetReader Section(AssetReader& r, const char* key) {
    r.Require(key);
    return r.Child(key);
}

// A vector with every component above 0 (sizes and scales).
void PositiveVec3(AssetReader& r, const char* key, engine::Vec3& out) {
    engine::Vec3 v = out;
    if (!r.Vec3(key, v)) return;
    if (!(v.x > 0.0f && v.y > 0.0f && v.z > 0.0f))
        return r.Fail(key, "expected every component > 0");
    out = v;
}
void PositiveVec2(AssetReader& r, const char* key, engine::Vec2& out) {
    engine::Vec2 v = out;
    if (!r.Vec2(key, v)) return;
    if (!(v.x > 0.0f && v.y > 0.0f)) return r.Fail(key, "expected every component > 0");
    out = v;
}

// A box with both corners given: a corner left out would keep a built-in one.
void ReadBox(AssetReader& r, const char* key, Vector3Range& out) {
    Fields(r.Child(key), {"min", "max"});
    r.Box(key, out);
}

// An ease curve over normalised time: at least two keys, times rising
// within [0, 1]; a key's tangents default to 0 (flat).
void ReadCurve(AssetReader& r, const char* key, engine::AnimationCurve& out) {
    std::vector<engine::Keyframe> keys;
    for (AssetReader k : r.List(key)) {
        Fields(k, {"time", "value", Optional("inTangent"), Optional("outTangent")});
        engine::Keyframe f;
        k.Float("time", f.time, 0.0f, 1.0f);
        k.Float("value", f.value, -10.0f, 10.0f);
        k.Float("inTangent", f.inTangent, -100.0f, 100.0f);
        k.Float("outTangent", f.outTangent, -100.0f, 100.0f);
        if (k.ok() && !keys.empty() && f.time <= keys.back().time)
            k.Fail("time", "expected a time after the previous key's");
        keys.push_back(f);
    }
    if (r.ok() && keys.size() < 2) return r.Fail(key, "expected at least two keys");
    if (r.ok()) out = engine::AnimationCurve(std::move(keys));
}

void ReadBurst(AssetReader b, BurstSettings& s) {
    Fields(b, {"color", "count", "speed", "particleLifetime", "size", "gravity", "shape",
               Optional("angle"), Optional("radius"), "lifeTime", Optional("emitterDuration")});
    // The optional fields fall back to the documented defaults, not to
    // whatever the burst's built-in settings hold.
    s.angle = BurstSettings{}.angle;
    s.radius = BurstSettings{}.radius;
    s.emitterDuration = BurstSettings{}.emitterDuration;
    b.Color("color", s.color);
    b.Int("count", s.count, 0, 1000);
    b.Float("speed", s.speed, 0.0f, 100.0f);
    b.FloatAbove("particleLifetime", s.particleLifetime, 0.0f, 60.0f);
    b.FloatAbove("size", s.size, 0.0f, 10.0f);
    b.Float("gravity", s.gravity, -10.0f, 10.0f);
    std::string shape;
    if (b.String("shape", shape)) {
        if (shape == "Sphere")
            s.shape = engine::ParticleShape::Sphere;
        else if (shape == "Cone")
            s.shape = engine::ParticleShape::Cone;
        else
            b.Fail("shape", "expected \"Sphere\" or \"Cone\", got \"" + shape + "\"");
    }
    b.Float("angle", s.angle, 0.0f, 90.0f);
    b.Float("radius", s.radius, 0.0f, 10.0f);
    b.FloatAbove("lifeTime", s.lifeTime, 0.0f, 60.0f);
    b.FloatAbove("emitterDuration", s.emitterDuration, 0.0f, 60.0f);
}

// A fraction of the parent's rect on each axis.
void Anchor(AssetReader& r, engine::Vec2& out) {
    engine::Vec2 v = out;
    if (!r.Vec2("anchor", v)) return;
    if (!(v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f))
        return r.Fail("anchor", "expected each component within [0, 1]");
    out = v;
}

void ReadRect(AssetReader w, UiRect& out) {
    Fields(w, {"anchor", "position", "size"});
    Anchor(w, out.anchor);
    w.Vec2("position", out.position);
    PositiveVec2(w, "size", out.size);
}

void ReadLabel(AssetReader w, UiLabel& out) {
    Fields(w, {"anchor", "position", "size", "fontSize", "text"});
    Anchor(w, out.anchor);
    w.Vec2("position", out.position);
    PositiveVec2(w, "size", out.size);
    w.FloatAbove("fontSize", out.fontSize, 0.0f, 1000.0f);
    w.String("text", out.text);
}

void ReadTutorialWide(AssetReader w, TutorialWideLayout& out) {
    Fields(w, {"minAspect", "anchor", "position", "width", "padding", "gap"});
    w.FloatAbove("minAspect", out.minAspect, 0.0f, 10.0f);
    Anchor(w, out.anchor);
    w.Vec2("position", out.position);
    w.FloatAbove("width", out.width, 0.0f, 100000.0f);
    w.Float("padding", out.padding, 0.0f, 1000.0f);
    w.Float("gap", out.gap, 0.0f, 1000.0f);
    if (out.width <= 2.0f * out.padding) w.Fail("padding", "expected less than half the width");
}

void ReadSide(AssetReader r, SideConfig& s, bool computer) {
    if (computer) {
        Fields(r, {"base", "color", "cooldown", "cooldownEase", "defaultAim", "zLimits",
                   "screenLimits", "aimInterval", "levelBorders", "adaptiveStep", "adaptiveFloor"});
    } else {
        Fields(r, {"base", "color", "cooldown", "cooldownEase", "defaultAim", "zLimits",
                   "screenLimits", "inputSensitivity"});
    }
    r.Vec3("base", s.base);
    r.Color("color", s.color);
    r.Float("cooldown", s.cooldown, 0.05f, 30.0f);
    r.String("cooldownEase", s.cooldownEase);
    EaseType ease;
    if (r.ok() && !ParseEaseType(s.cooldownEase, ease))
        r.Fail("cooldownEase", "unknown ease \"" + s.cooldownEase + "\"");
    r.Vec3("defaultAim", s.defaultAim);
    r.Range("zLimits", s.zLimits);
    r.Range("screenLimits", s.screenLimits, 0.0f);
    if (r.ok() && s.screenLimits.max > 1.0f)
        r.Fail("screenLimits", "expected values within [0, 1]");
    if (!computer) r.Float("inputSensitivity", s.inputSensitivity, 0.0f, 10.0f);
    if (computer) {
        r.Range("aimInterval", s.aimInterval, 0.0f);
        ReadBox(r, "levelBorders", s.levelBorders);
        r.FloatAbove("adaptiveStep", s.adaptive.step, 0.0f, 0.99f);
        r.FloatAbove("adaptiveFloor", s.adaptive.floor, 0.0f, 1.0f);
    }
}

void ReadArena(AssetReader a, ArenaConfig& cfg) {
    Fields(a, {"width", "depth", "groundColor", "neutralColor", "neutralEmission", "apronColor",
               "apronMargin", "borderColor", "borderMargin", "midLineColor", "midLineWidth",
               "floorHeight", "borderHeight", "apronHeight", "midLineHeight"});
    a.Float("width", cfg.width, 2.0f, 100.0f);
    a.Float("depth", cfg.depth, 2.0f, 100.0f);
    a.Color("groundColor", cfg.groundColor);
    a.Color("neutralColor", cfg.neutralColor);
    a.Float("neutralEmission", cfg.neutralEmission, 0.0f, 4.0f);
    FloorLook& f = cfg.floor;
    a.Color("apronColor", f.apronColor);
    a.Vec2("apronMargin", f.apronMargin);
    if (a.ok() && (f.apronMargin.x < 0.0f || f.apronMargin.y < 0.0f))
        a.Fail("apronMargin", "expected margins >= 0");
    a.Color("borderColor", f.borderColor);
    a.Float("borderMargin", f.borderMargin, 0.0f, 10.0f);
    a.Color("midLineColor", f.midLineColor);
    a.Float("midLineWidth", f.midLineWidth, 0.0f, 10.0f);
    a.Float("floorHeight", f.floorHeight, -1.0f, 1.0f);
    a.Float("borderHeight", f.borderHeight, -1.0f, 1.0f);
    a.Float("apronHeight", f.apronHeight, -1.0f, 1.0f);
    a.Float("midLineHeight", f.midLineHeight, -1.0f, 1.0f);
}

void ReadTallFraming(AssetReader t, TallFraming& f, float referenceAspect, float margin) {
    Fields(t, {"aspect", "pitch", "fieldOfView", "clearTop", "clearBottom"});
    t.FloatAbove("aspect", f.aspect, 0.0f, 10.0f);
    if (t.ok() && !(f.aspect < referenceAspect))
        t.Fail("aspect", "expected a shape narrower than referenceAspect");
    t.Float("pitch", f.pitch, 0.0f, 89.0f);
    t.Float("fieldOfView", f.fieldOfView, 10.0f, 120.0f);
    t.Float("clearTop", f.clearTop, 0.0f, 0.45f);
    t.Float("clearBottom", f.clearBottom, 0.0f, 0.45f);
    // The points need some height of the screen to lie in.
    if (t.ok() && f.clearTop + f.clearBottom + margin > 0.9f)
        t.Fail("clearBottom", "expected clearTop + clearBottom + fitMargin <= 0.9");
}

void ReadCamera(AssetReader c, ArenaConfig& cfg) {
    Fields(c, {"position", "lookAt", "fieldOfView", "referenceAspect", "fitMargin", "tall",
               "background", "lightAngles"});
    c.Vec3("position", cfg.cameraPosition);
    c.Vec3("lookAt", cfg.cameraLookAt);
    if (c.ok() && engine::Distance(cfg.cameraLookAt, cfg.cameraPosition) < 1e-3f)
        c.Fail("lookAt", "expected a point away from the camera position");
    c.Float("fieldOfView", cfg.fieldOfView, 10.0f, 120.0f);
    c.FloatAbove("referenceAspect", cfg.cameraReferenceAspect, 0.0f, 10.0f);
    c.Float("fitMargin", cfg.cameraFitMargin, 0.0f, 0.4f);
    if (c.ok())
        ReadTallFraming(c.Child("tall"), cfg.cameraTall, cfg.cameraReferenceAspect,
                        cfg.cameraFitMargin);
    c.Color("background", cfg.background);
    c.Vec3("lightAngles", cfg.lightAngles);
}

void ReadHazards(AssetReader& r, ArenaConfig& cfg) {
    r.Require("hazards");
    for (AssetReader h : r.List("hazards")) {
        HazardConfig hz;
        Fields(h, {"tag", "center", "size"});
        h.String("tag", hz.tag);
        if (h.ok() && hz.tag != "Water" && hz.tag != "Lava" && hz.tag != "Electric")
            h.Fail("tag", "expected \"Water\", \"Lava\" or \"Electric\", got \"" + hz.tag + "\"");
        h.Vec2("center", hz.center);
        PositiveVec2(h, "size", hz.size);
        cfg.hazards.push_back(hz);
    }
    AssetReader l = Section(r, "hazardLook");
    HazardLook& k = cfg.hazardLook;
    Fields(l, {"waterColor", "waterEmission", "lavaColor", "lavaEmission", "electricColor",
               "electricEmission", "pylonColor", "slabHeight", "slabCenter", "surfaceThickness",
               "electricHeight", "pylonHeight", "coilPosition", "coilWidth", "coilHeight",
               "capPosition", "capSize"});
    l.Color("waterColor", k.waterColor);
    l.Float("waterEmission", k.waterEmission, 0.0f, 4.0f);
    l.Color("lavaColor", k.lavaColor);
    l.Float("lavaEmission", k.lavaEmission, 0.0f, 4.0f);
    l.Color("electricColor", k.electricColor);
    l.Float("electricEmission", k.electricEmission, 0.0f, 4.0f);
    l.Color("pylonColor", k.pylonColor);
    l.FloatAbove("slabHeight", k.slabHeight, 0.0f, 10.0f);
    l.Float("slabCenter", k.slabCenter, -10.0f, 10.0f);
    l.FloatAbove("surfaceThickness", k.surfaceThickness, 0.0f, 10.0f);
    l.FloatAbove("electricHeight", k.electricHeight, 0.0f, 20.0f);
    l.FloatAbove("pylonHeight", k.pylonHeight, 0.0f, 20.0f);
    l.Float("coilPosition", k.coilPosition, 0.0f, 20.0f);
    l.FloatAbove("coilWidth", k.coilWidth, 0.0f, 1.0f);
    l.FloatAbove("coilHeight", k.coilHeight, 0.0f, 20.0f);
    l.Float("capPosition", k.capPosition, 0.0f, 20.0f);
    l.FloatAbove("capSize", k.capSize, 0.0f, 2.0f);
}

void ReadBase(AssetReader b, ArenaConfig& cfg) {
    BaseLayout& l = cfg.base;
    Fields(b, {"colliderSize",
               "colliderCenter",
               "platformPosition",
               "platformScale",
               "rimPosition",
               "rimScale",
               "commanderPosition",
               "launchPoint",
               "cannonPosition",
               "mountSize",
               "barrelPosition",
               "barrelScale",
               "indicatorHeight",
               "indicatorSize",
               "lineWidth",
               "lineAlpha",
               "groundLineWidth",
               "groundLineAlpha",
               "waitingBallSize",
               "waitingBallEmission",
               "cooldownBarPosition",
               "cooldownBarScale",
               "cooldownBarEmission",
               "sideEmission",
               "darkShade",
               "darkLift",
               "stickmanEmission",
               "stickmanGlow",
               "gizmoAlpha",
               "gizmoHeight",
               "baseHit"});
    PositiveVec3(b, "colliderSize", l.colliderSize);
    b.Vec3("colliderCenter", l.colliderCenter);
    b.Vec3("platformPosition", l.platformPosition);
    PositiveVec3(b, "platformScale", l.platformScale);
    b.Vec3("rimPosition", l.rimPosition);
    PositiveVec3(b, "rimScale", l.rimScale);
    b.Vec3("commanderPosition", l.commanderPosition);
    b.Vec3("launchPoint", l.launchPoint);
    b.Vec3("cannonPosition", l.cannonPosition);
    b.FloatAbove("mountSize", l.mountSize, 0.0f, 10.0f);
    b.Vec3("barrelPosition", l.barrelPosition);
    PositiveVec3(b, "barrelScale", l.barrelScale);
    b.Float("indicatorHeight", l.indicatorHeight, 0.0f, 10.0f);
    b.FloatAbove("indicatorSize", l.indicatorSize, 0.0f, 10.0f);
    b.FloatAbove("lineWidth", l.lineWidth, 0.0f, 2.0f);
    b.Float("lineAlpha", l.lineAlpha, 0.0f, 1.0f);
    b.FloatAbove("groundLineWidth", l.groundLineWidth, 0.0f, 2.0f);
    b.Float("groundLineAlpha", l.groundLineAlpha, 0.0f, 1.0f);
    b.FloatAbove("waitingBallSize", l.waitingBallSize, 0.0f, 10.0f);
    b.Float("waitingBallEmission", l.waitingBallEmission, 0.0f, 4.0f);
    b.Vec3("cooldownBarPosition", l.cooldownBarPosition);
    PositiveVec3(b, "cooldownBarScale", l.cooldownBarScale);
    b.Float("cooldownBarEmission", l.cooldownBarEmission, 0.0f, 4.0f);
    b.Float("sideEmission", l.sideEmission, 0.0f, 4.0f);
    b.Float("darkShade", l.darkShade, 0.0f, 1.0f);
    b.Float("darkLift", l.darkLift, 0.0f, 1.0f);
    b.Float("stickmanEmission", l.stickmanEmission, 0.0f, 4.0f);
    b.Float("stickmanGlow", l.stickmanGlow, 0.0f, 4.0f);
    b.Float("gizmoAlpha", l.gizmoAlpha, 0.0f, 1.0f);
    b.Float("gizmoHeight", l.gizmoHeight, 0.0f, 1.0f);
    ReadBurst(b.Child("baseHit"), cfg.baseHit);
}

void ReadStickman(AssetReader s, StickmanTemplateSettings& t) {
    Fields(s, {"travelSpeed", "colliderRadius", "colliderHeight", "colliderCenter", "labelPosition",
               "contact", "spark"});
    s.Float("travelSpeed", t.travelSpeed, 0.0f, 2.0f);
    s.FloatAbove("colliderRadius", t.colliderRadius, 0.0f, 5.0f);
    s.FloatAbove("colliderHeight", t.colliderHeight, 0.0f, 10.0f);
    s.Vec3("colliderCenter", t.colliderCenter);
    s.Vec3("labelPosition", t.labelPosition);
    ReadBurst(s.Child("contact"), t.contact);
    ReadBurst(s.Child("spark"), t.spark);
}

void ReadGates(AssetReader g, ArenaConfig& cfg) {
    GateLayout& l = cfg.gate;
    Fields(g, {"generationInterval",
               "generationPositionLimits",
               "postClearance",
               "hazardClearance",
               "minDistance",
               "placementTries",
               "kinds",
               "colliderSize",
               "colliderCenter",
               "emission",
               "postPosition",
               "postScale",
               "barPosition",
               "barScale",
               "padPosition",
               "padScale",
               "labelPosition",
               "labelHeight",
               "labelPixels",
               "labelInk"});
    g.Range("generationInterval", cfg.gateInterval, 0.01f);
    ReadBox(g, "generationPositionLimits", cfg.gateArea);
    g.Float("postClearance", cfg.gatePostClearance, 0.0f, 20.0f);
    g.Float("hazardClearance", cfg.gateHazardClearance, 0.0f, 20.0f);
    g.Float("minDistance", cfg.gateMinDistance, 0.0f, 20.0f);
    g.Int("placementTries", cfg.gatePlacementTries, 1, 100);
    std::vector<GateKind> kinds;
    for (AssetReader k : g.List("kinds")) {
        GateKind kind;
        Fields(k, {"amount", "color"});
        k.Int("amount", kind.amount, 2, 100);
        k.Color("color", kind.color);
        kinds.push_back(kind);
    }
    if (g.ok() && kinds.empty()) g.Fail("kinds", "expected at least one gate kind");
    cfg.gateKinds = kinds;
    PositiveVec3(g, "colliderSize", l.colliderSize);
    g.Vec3("colliderCenter", l.colliderCenter);
    g.Float("emission", l.emission, 0.0f, 4.0f);
    g.Vec3("postPosition", l.postPosition);
    PositiveVec3(g, "postScale", l.postScale);
    g.Vec3("barPosition", l.barPosition);
    PositiveVec3(g, "barScale", l.barScale);
    g.Vec3("padPosition", l.padPosition);
    PositiveVec3(g, "padScale", l.padScale);
    g.Vec3("labelPosition", l.labelPosition);
    g.FloatAbove("labelHeight", l.labelHeight, 0.0f, 10.0f);
    g.Int("labelPixels", l.labelPixels, 8, 512);
    g.Color("labelInk", l.labelInk);
}

void ReadBall(AssetReader b, BallTemplateSettings& t) {
    Fields(b, {"radius", "generationPower", "colliderRadius", "visualSize", "color", "emission",
               "landing"});
    b.Float("radius", t.radius, 0.0f, 10.0f);
    b.Int("generationPower", t.generationPower, 0, 64);
    b.FloatAbove("colliderRadius", t.colliderRadius, 0.0f, 10.0f);
    b.FloatAbove("visualSize", t.visualSize, 0.0f, 10.0f);
    b.Color("color", t.color);
    b.Float("emission", t.emission, 0.0f, 4.0f);
    ReadBurst(b.Child("landing"), t.landing);
}

void ReadPaint(AssetReader p, PaintBlockTemplateSettings& t) {
    Fields(p, {"radius", "randomRadius", "positionFindRadius", "jumpDuration", "jumpPower",
               "jumpEase", "rotation", "splatVariants", "splatScale", "splatColliderRadius",
               "splatColor", "splatEmission", "splashBall"});
    p.Float("radius", t.radius, 0.0f, 10.0f);
    p.Float("randomRadius", t.randomRadius, 0.0f, 10.0f);
    p.FloatAbove("positionFindRadius", t.positionFindRadius, 0.0f, 10.0f);
    p.Range("jumpDuration", t.jumpDuration, 0.01f);
    p.Float("jumpPower", t.jumpPower, 0.0f, 20.0f);
    ReadCurve(p, "jumpEase", t.jumpEase);
    p.Range("rotation", t.rotation);
    p.Int("splatVariants", t.splatVariants, 1, 4);
    p.Float("splatScale", t.splatScale, 0.05f, 10.0f);
    p.FloatAbove("splatColliderRadius", t.splatColliderRadius, 0.0f, 10.0f);
    p.Color("splatColor", t.splatColor);
    p.Float("splatEmission", t.splatEmission, 0.0f, 4.0f);
    AssetReader s = p.Child("splashBall");
    SplashBallTemplateSettings& b = t.splashBall;
    Fields(s, {"visualSize", "color", "emission", "splash"});
    s.FloatAbove("visualSize", b.visualSize, 0.0f, 10.0f);
    s.Color("color", b.color);
    s.Float("emission", b.emission, 0.0f, 4.0f);
    ReadBurst(s.Child("splash"), b.splash);
}

void ReadConfetti(AssetReader c, ConfettiSettings& s) {
    Fields(c, {"emitters", "duration", "particleLifetime", "speed", "size", "gravity", "burstCount",
               "rate", "angle"});
    std::vector<ConfettiEmitter> emitters;
    for (AssetReader e : c.List("emitters")) {
        ConfettiEmitter emitter;
        Fields(e, {"position", "color"});
        e.Vec3("position", emitter.position);
        e.Color("color", emitter.color);
        emitters.push_back(emitter);
    }
    s.emitters = emitters;
    c.FloatAbove("duration", s.duration, 0.0f, 60.0f);
    c.FloatAbove("particleLifetime", s.particleLifetime, 0.0f, 60.0f);
    c.Float("speed", s.speed, 0.0f, 100.0f);
    c.FloatAbove("size", s.size, 0.0f, 10.0f);
    c.Float("gravity", s.gravity, -10.0f, 10.0f);
    c.Int("burstCount", s.burstCount, 0, 1000);
    c.Float("rate", s.rate, 0.0f, 1000.0f);
    c.Float("angle", s.angle, 0.0f, 90.0f);
}

void ReadCanvas(AssetReader c, CanvasLayout& l) {
    Fields(c, {"referenceResolution", "referenceAspect", "minimumReferenceWidth",
               "matchWidthOrHeight"});
    PositiveVec2(c, "referenceResolution", l.referenceResolution);
    c.FloatAbove("referenceAspect", l.referenceAspect, 0.0f, 10.0f);
    c.Float("minimumReferenceWidth", l.minimumReferenceWidth, 0.0f, 100000.0f);
    c.Float("matchWidthOrHeight", l.matchWidthOrHeight, 0.0f, 1.0f);
}

void ReadPanels(AssetReader u, PanelLayout& l) {
    Fields(u, {"canvas",
               "ink",
               "aiHealthDistance",
               "playerHealthDistance",
               "healthBackSize",
               "healthBackColor",
               "healthFillSize",
               "healthTextSize",
               "healthFontSize",
               "levelLabel",
               "tutorialBackdrop",
               "tutorialBackdropColor",
               "tutorialHint",
               "tutorialHint2",
               "tutorialArrow",
               "tutorialWide",
               "hazardHint",
               "hazardWaterText",
               "hazardLavaText",
               "hazardElectricText",
               "hazardHintSeconds",
               "tapDim",
               "tapTitle",
               "tapHint",
               "resultDim",
               "resultCard",
               "resultCardColor",
               "resultTitle",
               "resultTitleFontSize",
               "resultButton",
               "resultButtonFontSize",
               "winButtonText",
               "loseButtonText",
               "fadeColor"});
    ReadCanvas(u.Child("canvas"), l.canvas);
    u.Color("ink", l.ink);
    u.Float("aiHealthDistance", l.aiHealthDistance, 0.0f, 2048.0f);
    u.Float("playerHealthDistance", l.playerHealthDistance, 0.0f, 2048.0f);
    PositiveVec2(u, "healthBackSize", l.healthBackSize);
    u.Color("healthBackColor", l.healthBackColor);
    PositiveVec2(u, "healthFillSize", l.healthFillSize);
    PositiveVec2(u, "healthTextSize", l.healthTextSize);
    u.FloatAbove("healthFontSize", l.healthFontSize, 0.0f, 1000.0f);
    ReadLabel(u.Child("levelLabel"), l.levelLabel);
    ReadRect(u.Child("tutorialBackdrop"), l.tutorialBackdrop);
    u.Color("tutorialBackdropColor", l.tutorialBackdropColor);
    ReadLabel(u.Child("tutorialHint"), l.tutorialHint);
    ReadLabel(u.Child("tutorialHint2"), l.tutorialHint2);
    ReadRect(u.Child("tutorialArrow"), l.tutorialArrow);
    ReadTutorialWide(u.Child("tutorialWide"), l.tutorialWide);
    ReadLabel(u.Child("hazardHint"), l.hazardHint);
    u.String("hazardWaterText", l.hazardWaterText);
    u.String("hazardLavaText", l.hazardLavaText);
    u.String("hazardElectricText", l.hazardElectricText);
    u.FloatAbove("hazardHintSeconds", l.hazardHintSeconds, 0.0f, 60.0f);
    u.Color("tapDim", l.tapDim);
    ReadLabel(u.Child("tapTitle"), l.tapTitle);
    ReadLabel(u.Child("tapHint"), l.tapHint);
    u.Color("resultDim", l.resultDim);
    ReadRect(u.Child("resultCard"), l.resultCard);
    u.Color("resultCardColor", l.resultCardColor);
    ReadRect(u.Child("resultTitle"), l.resultTitle);
    u.FloatAbove("resultTitleFontSize", l.resultTitleFontSize, 0.0f, 1000.0f);
    ReadRect(u.Child("resultButton"), l.resultButton);
    u.FloatAbove("resultButtonFontSize", l.resultButtonFontSize, 0.0f, 1000.0f);
    u.String("winButtonText", l.winButtonText);
    u.String("loseButtonText", l.loseButtonText);
    u.Color("fadeColor", l.fadeColor);
}

void ReadPause(AssetReader p, PauseLayout& l) {
    Fields(p, {"button", "buttonColor", "dim", "card", "cardColor", "title", "firstButton",
               "buttonSpacing", "buttonFontSize", "accent", "quitColor", "resumeText",
               "restartText", "settingsText", "quitText"});
    ReadRect(p.Child("button"), l.button);
    p.Color("buttonColor", l.buttonColor);
    p.Color("dim", l.dim);
    ReadRect(p.Child("card"), l.card);
    p.Color("cardColor", l.cardColor);
    ReadLabel(p.Child("title"), l.title);
    ReadRect(p.Child("firstButton"), l.firstButton);
    p.Float("buttonSpacing", l.buttonSpacing, 0.0f, 2048.0f);
    p.FloatAbove("buttonFontSize", l.buttonFontSize, 0.0f, 1000.0f);
    p.Color("accent", l.accent);
    p.Color("quitColor", l.quitColor);
    p.String("resumeText", l.resumeText);
    p.String("restartText", l.restartText);
    p.String("settingsText", l.settingsText);
    p.String("quitText", l.quitText);
}

void ReadSettings(AssetReader s, SettingsLayout& l) {
    Fields(s, {"gear", "card", "title", "rows", "switchName", "wideName", "nameFontSize",
               "switchBody", "switchState", "on", "off", "volumeTrack", "volumeTrackColor",
               "volumeHandleSize", "language", "languageName", "done", "doneLabel"});
    ReadRect(s.Child("gear"), l.gear);
    ReadRect(s.Child("card"), l.card);
    ReadLabel(s.Child("title"), l.title);
    AssetReader rows = s.Child("rows");
    Fields(rows,
           {"sound", "volume", "haptics", "reducedMotion", "adaptive", "largeText", "language"});
    rows.Float("sound", l.rows.sound, -2048.0f, 2048.0f);
    rows.Float("volume", l.rows.volume, -2048.0f, 2048.0f);
    rows.Float("haptics", l.rows.haptics, -2048.0f, 2048.0f);
    rows.Float("reducedMotion", l.rows.reducedMotion, -2048.0f, 2048.0f);
    rows.Float("adaptive", l.rows.adaptive, -2048.0f, 2048.0f);
    rows.Float("largeText", l.rows.largeText, -2048.0f, 2048.0f);
    rows.Float("language", l.rows.language, -2048.0f, 2048.0f);
    ReadRect(s.Child("switchName"), l.switchName);
    ReadRect(s.Child("wideName"), l.wideName);
    s.FloatAbove("nameFontSize", l.nameFontSize, 0.0f, 1000.0f);
    ReadRect(s.Child("switchBody"), l.switchBody);
    ReadLabel(s.Child("switchState"), l.switchState);
    s.Color("on", l.on);
    s.Color("off", l.off);
    ReadRect(s.Child("volumeTrack"), l.volumeTrack);
    s.Color("volumeTrackColor", l.volumeTrackColor);
    PositiveVec2(s, "volumeHandleSize", l.volumeHandleSize);
    ReadRect(s.Child("language"), l.language);
    ReadLabel(s.Child("languageName"), l.languageName);
    ReadRect(s.Child("done"), l.done);
    ReadLabel(s.Child("doneLabel"), l.doneLabel);
}

void ReadDebug(AssetReader d, DebugLayout& l) {
    Fields(d, {"dim",
               "box",
               "boxColor",
               "textColor",
               "title",
               "levelName",
               "timeScale",
               "slider",
               "handleSize",
               "trackColor",
               "fillColor",
               "resetTimeScale",
               "gizmos",
               "resetSavedData",
               "lastAction",
               "close",
               "buttonColor",
               "dangerColor",
               "closeColor",
               "menuButton",
               "menuButtonColor",
               "fpsCounter"});
    // A line or a button: a rect and the size of its text.
    auto item = [&d](const char* key, DebugItem& out) {
        AssetReader i = d.Child(key);
        Fields(i, {"anchor", "position", "size", "fontSize"});
        Anchor(i, out.rect.anchor);
        i.Vec2("position", out.rect.position);
        PositiveVec2(i, "size", out.rect.size);
        i.FloatAbove("fontSize", out.fontSize, 0.0f, 1000.0f);
    };
    d.Color("dim", l.dim);
    ReadRect(d.Child("box"), l.box);
    d.Color("boxColor", l.boxColor);
    d.Color("textColor", l.textColor);
    item("title", l.title);
    item("levelName", l.levelName);
    item("timeScale", l.timeScale);
    ReadRect(d.Child("slider"), l.slider);
    PositiveVec2(d, "handleSize", l.handleSize);
    d.Color("trackColor", l.trackColor);
    d.Color("fillColor", l.fillColor);
    item("resetTimeScale", l.resetTimeScale);
    item("gizmos", l.gizmos);
    item("resetSavedData", l.resetSavedData);
    item("lastAction", l.lastAction);
    item("close", l.close);
    d.Color("buttonColor", l.buttonColor);
    d.Color("dangerColor", l.dangerColor);
    d.Color("closeColor", l.closeColor);
    item("menuButton", l.menuButton);
    d.Color("menuButtonColor", l.menuButtonColor);
    item("fpsCounter", l.fpsCounter);
}

void ReadShadows(AssetReader r, ShadowLook& l) {
    Fields(r, {"color", "stickmanSize", "ballSize", "commanderSize", "fadeHeight", "farScale",
               "farAlpha", "lift", "maxShadows"});
    r.Color("color", l.color);
    r.FloatAbove("stickmanSize", l.stickmanSize, 0.0f, 10.0f);
    r.FloatAbove("ballSize", l.ballSize, 0.0f, 10.0f);
    r.FloatAbove("commanderSize", l.commanderSize, 0.0f, 10.0f);
    r.FloatAbove("fadeHeight", l.fadeHeight, 0.0f, 100.0f);
    r.Float("farScale", l.farScale, 0.0f, 1.0f);
    r.Float("farAlpha", l.farAlpha, 0.0f, 1.0f);
    r.Float("lift", l.lift, 0.0f, 1.0f);
    r.Int("maxShadows", l.maxShadows, 0, 4096);
}

void ReadSquash(AssetReader r, SquashLook& l) {
    Fields(r, {"amount", "duration", "wobbles"});
    r.Float("amount", l.amount, 0.0f, 0.9f);
    r.FloatAbove("duration", l.duration, 0.0f, 5.0f);
    r.Float("wobbles", l.wobbles, 0.0f, 10.0f);
}

void ReadBaseHitLook(AssetReader r, BaseHitLook& l) {
    Fields(r, {"shakeAmplitude", "shakeDuration", "shakeFrequency", "flashColor", "flashDuration",
               "flashWidth", "tintShare", "tintDuration"});
    r.Float("shakeAmplitude", l.shakeAmplitude, 0.0f, 2.0f);
    r.FloatAbove("shakeDuration", l.shakeDuration, 0.0f, 5.0f);
    r.Float("shakeFrequency", l.shakeFrequency, 0.0f, 100.0f);
    r.Color("flashColor", l.flashColor);
    r.FloatAbove("flashDuration", l.flashDuration, 0.0f, 5.0f);
    r.FloatAbove("flashWidth", l.flashWidth, 0.0f, 1024.0f);
    r.Float("tintShare", l.tintShare, 0.0f, 1.0f);
    r.FloatAbove("tintDuration", l.tintDuration, 0.0f, 10.0f);
}

void ReadReady(AssetReader r, ReadyLook& l) {
    Fields(r, {"popScale", "popDuration", "popPeak", "ringStartSize", "ringEndSize", "ringDuration",
               "ringAlpha", "ringLighten"});
    r.Float("popScale", l.popScale, 1.0f, 3.0f);
    r.FloatAbove("popDuration", l.popDuration, 0.0f, 5.0f);
    r.Float("popPeak", l.popPeak, 0.05f, 0.95f);
    r.FloatAbove("ringStartSize", l.ringStartSize, 0.0f, 20.0f);
    r.FloatAbove("ringEndSize", l.ringEndSize, 0.0f, 20.0f);
    r.FloatAbove("ringDuration", l.ringDuration, 0.0f, 5.0f);
    r.Float("ringAlpha", l.ringAlpha, 0.0f, 1.0f);
    r.Float("ringLighten", l.ringLighten, 0.0f, 1.0f);
}

void ReadNotYet(AssetReader r, NotYetLook& l) {
    Fields(r, {"shakeAmplitude", "shakeDuration", "shakeFrequency"});
    r.Float("shakeAmplitude", l.shakeAmplitude, 0.0f, 2.0f);
    r.FloatAbove("shakeDuration", l.shakeDuration, 0.0f, 5.0f);
    r.Float("shakeFrequency", l.shakeFrequency, 0.0f, 100.0f);
}

void ReadHealthBar(AssetReader r, HealthBarLook& l) {
    Fields(r, {"easeDuration", "trailDelay", "trailDuration", "trailColor"});
    r.FloatAbove("easeDuration", l.easeDuration, 0.0f, 5.0f);
    r.Float("trailDelay", l.trailDelay, 0.0f, 5.0f);
    r.FloatAbove("trailDuration", l.trailDuration, 0.0f, 5.0f);
    r.Color("trailColor", l.trailColor);
}

void ReadBanner(AssetReader r, BannerLook& l) {
    Fields(r, {"label", "color", "startScale", "popDuration", "holdDuration", "fadeDuration"});
    ReadLabel(r.Child("label"), l.label);
    r.Color("color", l.color);
    r.FloatAbove("startScale", l.startScale, 0.0f, 10.0f);
    r.Float("popDuration", l.popDuration, 0.0f, 5.0f);
    r.Float("holdDuration", l.holdDuration, 0.0f, 10.0f);
    r.FloatAbove("fadeDuration", l.fadeDuration, 0.0f, 5.0f);
}

void ReadResultFall(AssetReader r, ResultFallLook& l) {
    Fields(r, {"confettiCount", "confettiColors", "confettiSize", "confettiSpeed", "confettiSway",
               "confettiSpin", "confettiSpread", "flakeCount", "flakeColor", "flakeSize",
               "flakeSpeed", "flakeSway", "lossDim", "lossDimDuration", "seed"});
    r.Int("confettiCount", l.confettiCount, 0, 1000);
    std::vector<engine::Color> colors;
    for (AssetReader c : r.List("confettiColors")) {
        Fields(c, {"color"});
        c.Color("color", colors.emplace_back());
    }
    if (r.ok() && colors.empty()) r.Fail("confettiColors", "expected at least one colour");
    l.confettiColors = colors;
    PositiveVec2(r, "confettiSize", l.confettiSize);
    r.Range("confettiSpeed", l.confettiSpeed, 0.0f);
    r.Float("confettiSway", l.confettiSway, 0.0f, 2048.0f);
    r.Float("confettiSpin", l.confettiSpin, 0.0f, 100.0f);
    r.Float("confettiSpread", l.confettiSpread, 0.0f, 60.0f);
    r.Int("flakeCount", l.flakeCount, 0, 1000);
    r.Color("flakeColor", l.flakeColor);
    PositiveVec2(r, "flakeSize", l.flakeSize);
    r.Range("flakeSpeed", l.flakeSpeed, 0.0f);
    r.Float("flakeSway", l.flakeSway, 0.0f, 2048.0f);
    r.Color("lossDim", l.lossDim);
    r.Float("lossDimDuration", l.lossDimDuration, 0.0f, 60.0f);
    int seed = 1;
    if (r.Int("seed", seed, 1, 2147483647)) l.seed = static_cast<std::uint32_t>(seed);
}

void ReadFeel(AssetReader f, FeelSettings& s) {
    Fields(f, {"shadows", "squash", "baseHit", "ready", "notYet", "healthBar", "banner", "result"});
    ReadShadows(f.Child("shadows"), s.shadows);
    ReadSquash(f.Child("squash"), s.squash);
    ReadBaseHitLook(f.Child("baseHit"), s.baseHit);
    ReadReady(f.Child("ready"), s.ready);
    ReadNotYet(f.Child("notYet"), s.notYet);
    ReadHealthBar(f.Child("healthBar"), s.healthBar);
    ReadBanner(f.Child("banner"), s.banner);
    ReadResultFall(f.Child("result"), s.result);
}

}  // namespace

bool LoadArenaConfig(const std::string& path, ArenaConfig& out, std::string& error) {
    ArenaConfig cfg;
    cfg.file = path;

    nlohmann::json doc;
    if (!AssetReader::Load(path, doc, error)) return false;
    AssetReader r(path, doc);
    r.OnlyKeys({"arena",    "camera",  "hazards",  "hazardLook", "player", "ai",    "base",
                "shared",   "factory", "stickman", "gates",      "ball",   "paint", "gizmos",
                "confetti", "ui",      "pause",    "settings",   "debug",  "feel"});
    ReadArena(Section(r, "arena"), cfg);
    ReadCamera(Section(r, "camera"), cfg);
    ReadHazards(r, cfg);
    ReadSide(Section(r, "player"), cfg.player, false);
    ReadSide(Section(r, "ai"), cfg.ai, true);
    ReadBase(Section(r, "base"), cfg);
    {
        AssetReader s = Section(r, "shared");
        Fields(s, {"speedLimits", "magnitudes"});
        s.Range("speedLimits", cfg.speedLimits, 0.01f);
        s.Range("magnitudes", cfg.magnitudes, 0.0f);
    }
    {
        AssetReader f = Section(r, "factory");
        Fields(f, {"generationInterval", "zPositionRange"});
        f.Range("generationInterval", cfg.spawnInterval, 0.01f);
        f.Range("zPositionRange", cfg.spawnDepth);
    }
    ReadStickman(Section(r, "stickman"), cfg.stickman);
    ReadGates(Section(r, "gates"), cfg);
    ReadBall(Section(r, "ball"), cfg.ball);
    ReadPaint(Section(r, "paint"), cfg.paint);
    {
        AssetReader g = Section(r, "gizmos");
        Fields(g, {"aiTargets", "gateArea", "height"});
        g.Color("aiTargets", cfg.aiTargetsGizmo);
        g.Color("gateArea", cfg.gateAreaGizmo);
        g.Float("height", cfg.areaGizmoHeight, 0.0f, 1.0f);
    }
    ReadConfetti(Section(r, "confetti"), cfg.confetti);
    ReadPanels(Section(r, "ui"), cfg.panels);
    ReadPause(Section(r, "pause"), cfg.pause);
    ReadSettings(Section(r, "settings"), cfg.settings);
    ReadDebug(Section(r, "debug"), cfg.debug);
    ReadFeel(Section(r, "feel"), cfg.feel);
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    out = std::move(cfg);
    return true;
}
