// The arena's authored values (app/arena/ArenaConfig): any file is read or refused
// with one line naming it; a read one holds finite numbers and ordered
// ranges only, and came from a document whose every number a float holds.

#include <cfloat>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/arena/ArenaConfig.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The vector overloads pass each component through this one, so a single NaN or infinity fails
// under the name of the whole value.
void Finite(float v, const char* what) {
    fuzz::Check(std::isfinite(v), std::string(what) + " is not finite");
}
void Finite(engine::Vec2 v, const char* what) {
    Finite(v.x, what);
    Finite(v.y, what);
}
void Finite(engine::Vec3 v, const char* what) {
    Finite(v.x, what);
    Finite(v.y, what);
    Finite(v.z, what);
}
// The ends are checked for finiteness first because an infinite end could still pass the
// comparison. Equal ends are accepted: a range from 2 to 2 holds one value.
void Ordered(const FloatRange& r, const char* what) {
    Finite(r.min, what);
    Finite(r.max, what);
    fuzz::Check(r.min <= r.max, std::string(what) + ": min above max");
}
void Ordered(const Vector3Range& r, const char* what) {
    Finite(r.min, what);
    Finite(r.max, what);
    // Each axis is compared on its own: (0, 0, 0) to (1, -1, 1) fails because of y alone.
    fuzz::Check(r.min.x <= r.max.x && r.min.y <= r.max.y && r.min.z <= r.max.z,
                std::string(what) + ": min above max");
}
// Every number of an accepted document fits a float: a larger one can only
// have become an infinity (or an undefined conversion) somewhere.
void FitsFloats(const nlohmann::json& node) {
    // Compared as a double, before any narrowing: 1e39 is finite here but lies above FLT_MAX,
    // about 3.4e38. fabs covers large negative numbers as well.
    if (node.is_number())
        fuzz::Check(std::fabs(node.get<double>()) <= FLT_MAX, "accepted a number beyond a float");
    // Structured means an array or an object; iterating an object yields its values, so numbers
    // are found at any depth.
    if (node.is_structured())
        for (const auto& child : node) FitsFloats(child);
}

void CheckSide(const SideConfig& s) {
    Finite(s.base, "base");
    Finite(s.cooldown, "cooldown");
    Finite(s.defaultAim, "defaultAim");
    Ordered(s.zLimits, "zLimits");
    Ordered(s.screenLimits, "screenLimits");
    Finite(s.inputSensitivity, "inputSensitivity");
    Ordered(s.aimInterval, "aimInterval");
    Ordered(s.levelBorders, "levelBorders");
}

}  // namespace

// libFuzzer calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once and reused: each input overwrites the same file. The path is also the name that a
    // refusal's error line must begin with.
    static const std::string path = (fuzz::ScratchDir() / "arena.json").string();
    fuzz::WriteBytes(path, fuzz::AsText(data, size));
    ArenaConfig cfg;
    std::string error;
    // A refusal is a good outcome as long as its message keeps the form CheckErrorLine asks for.
    if (!LoadArenaConfig(path, cfg, error)) {
        fuzz::CheckErrorLine(error, path);
        return 0;
    }
    fuzz::Check(error.empty(), "accepted with an error: " + error);
    // The input is parsed a second time because cfg holds only converted values, not the numbers
    // as written. The last argument turns parse exceptions off, so a failed parse gives a
    // discarded value, not a throw.
    FitsFloats(nlohmann::json::parse(fuzz::AsText(data, size), nullptr, false));
    Finite(cfg.arena.width, "width");
    Finite(cfg.arena.depth, "depth");
    for (const HazardConfig& h : cfg.hazards) {
        Finite(h.center, "hazard center");
        Finite(h.size, "hazard size");
    }
    CheckSide(cfg.player);
    CheckSide(cfg.ai);
    Finite(cfg.camera.position, "camera position");
    Finite(cfg.camera.lookAt, "camera lookAt");
    Finite(cfg.camera.fieldOfView, "fieldOfView");
    // A NaN or infinite tall aspect fails these comparisons by itself, so it needs no Finite call.
    // Equal aspects fail too.
    fuzz::Check(
        cfg.camera.tall.aspect > 0.0f && cfg.camera.tall.aspect < cfg.camera.referenceAspect,
        "accepted a tall camera shape not narrower than the reference");
    Finite(cfg.camera.tall.pitch, "camera tall pitch");
    Finite(cfg.camera.tall.fieldOfView, "camera tall fieldOfView");
    Ordered(cfg.shared.speedLimits, "speedLimits");
    Ordered(cfg.shared.magnitudes, "magnitudes");
    Ordered(cfg.factory.generationInterval, "factory generationInterval");
    Ordered(cfg.factory.zPositionRange, "factory zPositionRange");
    Ordered(cfg.gates.generationInterval, "gates generationInterval");
    Ordered(cfg.gates.generationPositionLimits, "gates generationPositionLimits");
    return 0;
}
