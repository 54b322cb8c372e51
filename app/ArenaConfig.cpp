/*
 * Fills an ArenaConfig from the arena JSON file, section by section, with checks on key names and
 * number ranges. LoadArenaConfig works on a local config that already holds the defaults and gives
 * each section a child reader; ReadSide handles both duelling sides. Readings are not tested one
 * by one: the root reader's ok() is asked once at the end, so a failure noted in a child reader
 * has to show up there. The caller's config is written only when everything succeeded.
 */
#include "app/ArenaConfig.h"

#include "app/AssetReader.h"
#include "engine/runtime/Paths.h"
#include "utility/EaseType.h"

namespace {

// Both sides share one struct, so `computer` decides which keys are accepted and read: the aim
// interval and level borders for the computer, the input sensitivity for the human.
void ReadSide(AssetReader r, SideConfig& s, bool computer) {
    if (computer)
        r.OnlyKeys({"base", "color", "cooldown", "cooldownEase", "defaultAim", "zLimits",
                    "screenLimits", "aimInterval", "levelBorders"});
    else
        r.OnlyKeys({"base", "color", "cooldown", "cooldownEase", "defaultAim", "zLimits",
                    "screenLimits", "inputSensitivity"});
    r.Vec3("base", s.base);
    r.Color("color", s.color);
    r.Float("cooldown", s.cooldown, 0.05f, 30.0f);
    r.String("cooldownEase", s.cooldownEase);
    // Parsed only to check the name; the config keeps the string and `ease` is dropped.
    EaseType ease;
    // The ok() test keeps an earlier failure from being followed by a complaint about a value that
    // may not have been read.
    if (r.ok() && !ParseEaseType(s.cooldownEase, ease))
        r.Fail("cooldownEase", "unknown ease \"" + s.cooldownEase + "\"");
    r.Vec3("defaultAim", s.defaultAim);
    r.Range("zLimits", s.zLimits);
    r.Range("screenLimits", s.screenLimits, 0.0f);
    // The upper end is tested here: the default maximum of 0.94 passes, 1.2 is refused.
    if (r.ok() && s.screenLimits.max > 1.0f)
        r.Fail("screenLimits", "expected values within [0, 1]");
    if (!computer) r.Float("inputSensitivity", s.inputSensitivity, 0.0f, 10.0f);
    if (computer) {
        r.Range("aimInterval", s.aimInterval, 0.0f);
        r.Box("levelBorders", s.levelBorders);
    }
}

}  // namespace

bool LoadArenaConfig(const std::string& path, ArenaConfig& out, std::string& error) {
    ArenaConfig cfg;
    cfg.file = path;
    // SideConfig's own defaults describe the human side, so the computer's mirrored ones must be
    // set before the file is read over them. The aim is relative to the base: 7 - 5 puts the first
    // aim point at z = 2, against -7 + 5 = -2 for the human.
    cfg.ai.base = {0.0f, 0.0f, 7.0f};
    cfg.ai.color = {1.0f, 0.55f, 0.1f, 1.0f};
    cfg.ai.defaultAim = {0.0f, 0.0f, -5.0f};
    cfg.ai.zLimits = FloatRange{{-7.0f, 6.0f}};
    cfg.ai.cooldown = 1.3f;

    nlohmann::json doc;
    if (!AssetReader::Load(path, doc, error)) return false;
    AssetReader r(path, doc);
    r.OnlyKeys({"arena", "camera", "hazards", "player", "ai", "shared", "factory", "gates", "ball",
                "paint", "stickman"});
    {
        AssetReader a = r.Child("arena");
        a.OnlyKeys({"width", "depth", "groundColor", "neutralColor"});
        a.Float("width", cfg.width, 2.0f, 100.0f);
        a.Float("depth", cfg.depth, 2.0f, 100.0f);
        a.Color("groundColor", cfg.groundColor);
        a.Color("neutralColor", cfg.neutralColor);
    }
    {
        AssetReader c = r.Child("camera");
        c.OnlyKeys({"position", "lookAt", "fieldOfView"});
        c.Vec3("position", cfg.cameraPosition);
        c.Vec3("lookAt", cfg.cameraLookAt);
        c.Float("fieldOfView", cfg.fieldOfView, 10.0f, 120.0f);
    }
    for (AssetReader h : r.List("hazards")) {
        // Starts as a 1 by 1 "Water" patch, so an entry that leaves out a key keeps that default.
        HazardConfig hz;
        h.OnlyKeys({"tag", "center", "size"});
        h.String("tag", hz.tag);
        if (h.ok() && hz.tag != "Water" && hz.tag != "Lava" && hz.tag != "Electric")
            h.Fail("tag", "expected \"Water\", \"Lava\" or \"Electric\", got \"" + hz.tag + "\"");
        h.Vec2("center", hz.center);
        h.Vec2("size", hz.size);
        // Both sides must be above zero: a size of 2 by 0 is refused.
        if (h.ok() && (hz.size.x <= 0.0f || hz.size.y <= 0.0f))
            h.Fail("size", "expected positive sizes");
        // An entry that failed is appended too; the final check then drops the whole config.
        cfg.hazards.push_back(hz);
    }
    ReadSide(r.Child("player"), cfg.player, false);
    ReadSide(r.Child("ai"), cfg.ai, true);
    {
        AssetReader s = r.Child("shared");
        s.OnlyKeys({"speedLimits", "magnitudes"});
        s.Range("speedLimits", cfg.speedLimits, 0.01f);
        s.Range("magnitudes", cfg.magnitudes, 0.0f);
    }
    {
        AssetReader f = r.Child("factory");
        f.OnlyKeys({"generationInterval", "zPositionRange"});
        f.Range("generationInterval", cfg.spawnInterval, 0.01f);
        f.Range("zPositionRange", cfg.spawnDepth);
    }
    {
        AssetReader g = r.Child("gates");
        g.OnlyKeys({"generationInterval", "generationPositionLimits"});
        g.Range("generationInterval", cfg.gateInterval, 0.01f);
        g.Box("generationPositionLimits", cfg.gateArea);
    }
    {
        AssetReader b = r.Child("ball");
        b.OnlyKeys({"radius", "generationPower"});
        b.Float("radius", cfg.ball.radius, 0.0f, 10.0f);
        b.Int("generationPower", cfg.ball.generationPower, 0, 64);
    }
    {
        AssetReader p = r.Child("paint");
        p.OnlyKeys({"radius", "splatScale", "jumpDuration", "jumpPower"});
        p.Float("radius", cfg.paint.radius, 0.0f, 10.0f);
        p.Float("splatScale", cfg.paint.splatScale, 0.05f, 10.0f);
        p.Range("jumpDuration", cfg.paint.jumpDuration, 0.01f);
        p.Float("jumpPower", cfg.paint.jumpPower, 0.0f, 20.0f);
    }
    {
        AssetReader s = r.Child("stickman");
        s.OnlyKeys({"travelSpeed"});
        s.Float("travelSpeed", cfg.stickman.travelSpeed, 0.0f, 2.0f);
    }
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    // Reached only after a clean read, so on failure the caller's config keeps its old content.
    out = std::move(cfg);
    return true;
}
