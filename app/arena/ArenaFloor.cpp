/*
 * Builds everything flat in the arena under one parent object: the drawn planes, the solid ground
 * and the hazards. What is seen and what is touched are separate, since the planes span the whole
 * field while the ground is a set of invisible boxes with gaps where water lies. BuildFloor is the
 * entry point and draws the planes, then runs BuildGround and BuildHazards. Both walk the same
 * hazard list, so a pool's gap in the ground and its own slab share one centre and size.
 */
#include "app/arena/ArenaFloor.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/GameLayers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/GameObject.h"
#include "utility/SceneParts.h"

using namespace engine;

namespace {

// Ground cells: the arena rectangle cut along every water edge, leaving out
// the cells under water, so balls and splash balls find no ground there.
void BuildGround(GameObject& arena, const ArenaConfig& cfg) {
    // The cuts start with the arena's own edges. In a 10 by 10 arena, a 4 by 2 pool at the centre
    // gives xs -5, -2, 2, 5 and zs -5, -1, 1, 5: nine cells, of which the middle one is dropped.
    std::vector<float> xs{-cfg.arena.width / 2, cfg.arena.width / 2},
        zs{-cfg.arena.depth / 2, cfg.arena.depth / 2};
    for (const HazardConfig& h : cfg.hazards) {
        // Only water cuts the ground; lava and electric hazards keep solid ground beneath them.
        if (h.tag != "Water") continue;
        xs.push_back(h.center.x - h.size.x / 2);
        xs.push_back(h.center.x + h.size.x / 2);
        // The hazard's Vec2 lies on the ground, so its y is the world's z.
        zs.push_back(h.center.y - h.size.y / 2);
        zs.push_back(h.center.y + h.size.y / 2);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(zs.begin(), zs.end());
    int cell = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
            // A pool may reach past the arena's edge. With the edge at 5 and a cut at 7, the strip
            // from 5 to 7 clamps to zero width and is skipped below.
            float x0 = std::max(xs[i], -cfg.arena.width / 2),
                  x1 = std::min(xs[i + 1], cfg.arena.width / 2);
            float z0 = std::max(zs[j], -cfg.arena.depth / 2),
                  z1 = std::min(zs[j + 1], cfg.arena.depth / 2);
            // Also drops the empty strips between equal cuts, as when two pools share an edge.
            if (x1 - x0 < 1e-4f || z1 - z0 < 1e-4f) continue;
            // No cell straddles a water edge, so testing its midpoint decides for the whole cell.
            Vec2 mid((x0 + x1) / 2, (z0 + z1) / 2);
            bool underWater = false;
            for (const HazardConfig& h : cfg.hazards)
                if (h.tag == "Water" && std::abs(mid.x - h.center.x) < h.size.x / 2 &&
                    std::abs(mid.y - h.center.y) < h.size.y / 2)
                    underWater = true;
            if (underWater) continue;
            // Half a unit thick with its top at y = 0.
            GameObject* g = SceneParts::Child(arena, "Ground" + std::to_string(cell++),
                                              Vec3(mid.x, -0.25f, mid.y));
            g->SetTag("Ground");
            g->SetLayer(GameLayer::Ground);
            g->AddComponent<BoxCollider>(
                [&](BoxCollider& b) { b.size = Vec3(x1 - x0, 0.5f, z1 - z0); });
        }
}

// Gives each hazard one tagged object on the Hazard layer, with a single collider and its visuals
// as children.
void BuildHazards(GameObject& arena, const ArenaConfig& cfg) {
    const HazardLook& look = cfg.hazardLook;
    auto water = SceneParts::Flat("Water", look.waterColor, look.waterEmission);
    auto lava = SceneParts::Flat("Lava", look.lavaColor, look.lavaEmission);
    auto electric = SceneParts::Flat("Electric", look.electricColor, look.electricEmission);
    auto pylon = SceneParts::Flat("Pylon", look.pylonColor);
    // Counts across all tags, so names follow the list's order: Water0, Lava1, Water2.
    int n = 0;
    for (const HazardConfig& h : cfg.hazards) {
        GameObject* go = SceneParts::Child(arena, h.tag + std::to_string(n++),
                                           Vec3(h.center.x, 0.0f, h.center.y));
        go->SetTag(h.tag);
        go->SetLayer(GameLayer::Hazard);
        if (h.tag == "Electric") {
            const float height = look.electricHeight;
            go->AddComponent<BoxCollider>([&](BoxCollider& b) {
                b.size = Vec3(h.size.x, height, h.size.y);
                // Raised by half its height so the box stands on y = 0: a height of 2 spans 0 to
                // 2.
                b.center = Vec3(0, height / 2, 0);
            });
            SceneParts::Visual(*go, "Base", Mesh::Box(), pylon, Vec3(0, look.pylonHeight / 2, 0),
                               Vec3(h.size.x, look.pylonHeight, h.size.y));
            SceneParts::Visual(
                *go, "Coil", Mesh::Cylinder(), electric, Vec3(0, look.coilPosition, 0),
                Vec3(h.size.x * look.coilWidth, look.coilHeight, h.size.y * look.coilWidth));
            // Scaled evenly by the narrower side, so the cap stays round on an oblong pylon.
            SceneParts::Visual(*go, "Cap", Mesh::Sphere(), electric, Vec3(0, look.capPosition, 0),
                               Vec3(std::min(h.size.x, h.size.y) * look.capSize));
        } else {
            // A thin solid slab just over the ground: stickmen touch it, and
            // a ball meets water before it could reach any ground.
            go->AddComponent<BoxCollider>([&](BoxCollider& b) {
                b.size = Vec3(h.size.x, look.slabHeight, h.size.y);
                b.center = Vec3(0, look.slabCenter, 0);
            });
            SceneParts::Visual(*go, "Surface", Mesh::Box(), h.tag == "Water" ? water : lava,
                               Vec3(0, 0.0f, 0), Vec3(h.size.x, look.surfaceThickness, h.size.y));
        }
    }
}

}  // namespace

// The planes share one centre, so a margin is split between opposite sides: a border margin of 1
// shows 0.5 on each.
void BuildFloor(GameObject& arena, const ArenaConfig& cfg) {
    const FloorLook& f = cfg.arena.floor;
    SceneParts::Visual(arena, "Floor", Mesh::Plane(),
                       SceneParts::Flat("Floor", cfg.arena.groundColor), Vec3(0, f.floorHeight, 0),
                       SceneParts::PlaneScale(cfg.arena.width, cfg.arena.depth));
    SceneParts::Visual(arena, "Apron", Mesh::Plane(), SceneParts::Flat("Apron", f.apronColor),
                       Vec3(0, f.apronHeight, 0),
                       SceneParts::PlaneScale(cfg.arena.width + f.apronMargin.x,
                                              cfg.arena.depth + f.apronMargin.y));
    SceneParts::Visual(
        arena, "Border", Mesh::Plane(), SceneParts::Flat("Border", f.borderColor),
        Vec3(0, f.borderHeight, 0),
        SceneParts::PlaneScale(cfg.arena.width + f.borderMargin, cfg.arena.depth + f.borderMargin));
    SceneParts::Visual(arena, "MidLine", Mesh::Plane(), SceneParts::Flat("MidLine", f.midLineColor),
                       Vec3(0, f.midLineHeight, 0),
                       SceneParts::PlaneScale(cfg.arena.width, f.midLineWidth));
    BuildGround(arena, cfg);
    BuildHazards(arena, cfg);
}
