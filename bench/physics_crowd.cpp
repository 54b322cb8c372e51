// Crowd step against a reference collision library at its best. Three scenes:
//   game:      N stickman capsules of two sides walking across the arena
//              (10.5 x 16) towards the far side's base, over the ground, a few
//              obstacle boxes and a few hundred trigger splats;
//   clustered: N movers (spheres, capsules and turned boxes, mixed) of both
//              sides milling about in two crowds at the bases over the same
//              statics;
//   pressed:   the two sides' stickmen (capsules) pressed together in three
//              bands across the arena, before each base and at the midline,
//              where the front ranks of both sides mix, and one mover in ten
//              a falling ball (sphere), over the game's kind of statics:
//              ground tiles (boxes), hazard slabs, and splats as trigger
//              spheres and thin boxes.
// All on the game's layers with its collision matrix (core/GameLayers:
// runners meet the other side, paint and hazards; one side's own pairs and
// the ground are not tested) and the game's stickman capsule.
// Each iteration runs one physics step of the same scene in our PhysicsWorld
// and in the reference btCollisionWorld twice, once with the dynamic AABB
// tree broadphase with deferred collision (its faster setting for moving
// crowds) and once with the axis sweep (broadphase, narrowphase and a walk of
// the manifolds finding new touches), rotating which goes first. Reported:
// medians of the per-step times (this thread's CPU time), the reference's
// faster setting, the median of the per-step ratios against it, and our cost
// per item + candidate pair (flat when the step grows linearly).
// Goal: speedup >= 10 at N = 2000 in every scene, with the same touching
// pairs as the reference (up to grazing contacts), and >= 6 at N = 500 in
// the clustered and pressed scenes. Each run also compares the touching pairs
// themselves: pairs_differ counts those found by one side only, grazing
// (|separation| < 1e-3) left out, over the steps measured; beyond_margin
// those farther from touching than the reference's collision margin (0.04,
// by which it rounds a box's edges). new_touches: the reference's new
// touches (events) in the last step.

#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "core/GameLayers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Narrowphase.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "stickmen/StickmanTemplate.h"

namespace {

using namespace engine;

constexpr float kHalfWidth = 5.25f, kHalfDepth = 8.0f;
const float kRadius = StickmanTemplateSettings{}.colliderRadius;
const float kHeight = StickmanTemplateSettings{}.colliderHeight;
constexpr float kStep = 0.1f;
constexpr int kPlayerLayer = GameLayer::Player, kAiLayer = GameLayer::AI;
constexpr int kSplats = 300;
constexpr float kClusterRadius = 4.5f;
// Pressed scene: band centres along z, each side's ranks 2 deep, the two
// overlapping by 1 at the front; ground tiles of 1.5 x 1.5.
constexpr float kBands[] = {-kHalfDepth + 2.0f, 0.0f, kHalfDepth - 2.0f};
constexpr float kRankDepth = 2.0f, kFrontMix = 1.0f, kTile = 1.5f;
constexpr float kBallRadius = 0.22f, kSplatRadius = 0.4f;

enum class Kind { Game, Clustered, Pressed };
enum class MoverShape { Capsule, Sphere, Box };

struct StaticBox {
    Vec3 center, size;  // a sphere when size.x < 0 (radius -size.x)
    bool trigger;
    int layer;
};

// The scene and its motion, shared by both engines.
struct Crowd {
    Kind kind;
    std::vector<Vec3> position;
    std::vector<int> side;  // 0 runs to +z, 1 to -z
    std::vector<MoverShape> shape;
    std::vector<float> size;  // radius, or half edge of a box
    std::vector<float> turn;  // about y, radians
    std::vector<StaticBox> statics;
    std::mt19937 rng{1234};

    Crowd(Kind k, int n) : kind(k) {
        std::uniform_real_distribution<float> x(-kHalfWidth + 0.3f, kHalfWidth - 0.3f),
            z(-kHalfDepth, kHalfDepth), unit(0.0f, 1.0f);
        if (kind == Kind::Pressed) {
            MakePressed(n);
            return;
        }
        for (int i = 0; i < n; ++i) {
            side.push_back(i % 2);
            if (kind == Kind::Game) {
                position.emplace_back(x(rng), 0.5f * kHeight, z(rng));
                shape.push_back(MoverShape::Capsule);
                size.push_back(kRadius);
                turn.push_back(0.0f);
                continue;
            }
            const auto s = static_cast<MoverShape>(i % 3);
            shape.push_back(s);
            size.push_back(s == MoverShape::Capsule ? kRadius : 0.15f + 0.15f * unit(rng));
            turn.push_back(unit(rng) * 3.14159265f);
            position.push_back(
                ClusterPoint(std::size_t(i), s == MoverShape::Capsule ? 0.5f * kHeight : 0.3f));
        }
        statics.push_back({Vec3(0, -0.5f, 0), Vec3(2 * kHalfWidth + 4, 1, 2 * kHalfDepth + 4),
                           false, GameLayer::Ground});
        const Vec3 obstacles[] = {{-3, 0, -3},   {3, 0, 3}, {-2.5f, 0, 4},
                                  {2.5f, 0, -4}, {0, 0, 0}, {4, 0, 0}};
        for (const Vec3& o : obstacles)
            statics.push_back(
                {o + Vec3(0, 0.1f, 0), Vec3(1.5f, 0.2f, 1.0f), false, GameLayer::Hazard});
        for (int i = 0; i < kSplats; ++i)
            statics.push_back(
                {Vec3(x(rng), 0.01f, z(rng)), Vec3(0.8f, 0.02f, 0.8f), true, GameLayer::Paint});
    }

    // Stickmen pressed in bands, balls over them, splats and ground tiles.
    void MakePressed(int n) {
        std::uniform_real_distribution<float> x(-kHalfWidth + 0.3f, kHalfWidth - 0.3f),
            z(-kHalfDepth, kHalfDepth), unit(0.0f, 1.0f);
        for (int i = 0; i < n; ++i) {
            side.push_back(i % 2);
            turn.push_back(0.0f);
            if (IsBall(std::size_t(i))) {
                shape.push_back(MoverShape::Sphere);
                size.push_back(kBallRadius);
                position.push_back(BallStart());
                position.back().y = 3.0f * unit(rng);
            } else {
                shape.push_back(MoverShape::Capsule);
                size.push_back(kRadius);
                home.push_back({});
                position.push_back(Home(std::size_t(i)));
            }
        }
        for (float tx = -kHalfWidth; tx < kHalfWidth - 1e-3f; tx += kTile)
            for (float tz = -kHalfDepth; tz < kHalfDepth - 1e-3f; tz += kTile) {
                const float w = std::min(kTile, kHalfWidth - tx),
                            d = std::min(kTile, kHalfDepth - tz);
                statics.push_back({Vec3(tx + w / 2, -0.25f, tz + d / 2), Vec3(w, 0.5f, d), false,
                                   GameLayer::Ground});
            }
        const Vec3 obstacles[] = {{-3, 0, -3}, {3, 0, 3}, {-2.5f, 0, 4}, {2.5f, 0, -4}};
        for (const Vec3& o : obstacles)
            statics.push_back(
                {o + Vec3(0, 0.1f, 0), Vec3(1.5f, 0.2f, 1.0f), false, GameLayer::Hazard});
        for (int i = 0; i < kSplats; ++i) {
            // Splats fall where the crowds are: most on the bands.
            const float b = kBands[std::size_t(i) % 3];
            const Vec3 at(x(rng), 0.01f, i % 4 ? b + (unit(rng) - 0.5f) * 2 * kRankDepth : z(rng));
            statics.push_back({at, i % 2 ? Vec3(-kSplatRadius) : Vec3(0.8f, 0.02f, 0.8f), true,
                               GameLayer::Paint});
        }
    }
    static bool IsBall(std::size_t i) { return i % 10 == 9; }
    int MoverLayer(std::size_t i) const {
        if (kind == Kind::Pressed && IsBall(i)) return GameLayer::Ball;
        return side[i] == 0 ? kPlayerLayer : kAiLayer;
    }
    Vec3 BallStart() {
        std::uniform_real_distribution<float> x(-kHalfWidth + 0.3f, kHalfWidth - 0.3f),
            spread(-kRankDepth, kRankDepth);
        return Vec3(x(rng), 3.0f, kBands[rng() % 3] + spread(rng));
    }
    // A stickman's place in its band: its side's ranks on its own side of
    // the front, the front ranks of both mixing over kFrontMix.
    Vec3 Home(std::size_t i) {
        std::uniform_real_distribution<float> x(-kHalfWidth + 0.3f, kHalfWidth - 0.3f),
            unit(0.0f, 1.0f);
        const float band = kBands[(i / 2) % 3];
        const float depth = unit(rng) * kRankDepth - 0.5f * kFrontMix;
        const Vec3 p(x(rng), 0.5f * kHeight, side[i] == 0 ? band - depth : band + depth);
        home[i / 10 * 9 + i % 10] = p;
        return p;
    }
    std::vector<Vec3> home;  // per stickman of the pressed scene

    // Three in five movers crowd at the bases (half of each side at each, in
    // a disc of radius 4.5), the others are spread over the field.
    static bool Clustered(std::size_t i) { return i % 5 < 3; }
    static float ClusterZ(std::size_t i) {
        return (i / 2) % 2 ? kHalfDepth - kClusterRadius : -kHalfDepth + kClusterRadius;
    }
    Vec3 ClusterPoint(std::size_t i, float y) {
        std::uniform_real_distribution<float> angle(0.0f, 6.2831853f), unit(0.0f, 1.0f),
            x(-kHalfWidth + 0.3f, kHalfWidth - 0.3f), z(-kHalfDepth, kHalfDepth);
        if (!Clustered(i)) return Vec3(x(rng), y, z(rng));
        const float r = kClusterRadius * std::sqrt(unit(rng)), a = angle(rng);
        return Vec3(r * std::cos(a), y, ClusterZ(i) + r * std::sin(a));
    }

    void Respawn(std::size_t i) {
        std::uniform_real_distribution<float> x(-kHalfWidth + 0.3f, kHalfWidth - 0.3f);
        position[i].x = x(rng);
        position[i].z = side[i] == 0 ? -kHalfDepth : kHalfDepth;
    }

    // One step of walking towards the far base. As in the game, runners of
    // the two sides that meet both go, and so does a runner reaching the
    // base; each comes back at its start line, so the crowd keeps its size
    // and one side's runners funnel into the same base.
    void Advance() {
        if (kind == Kind::Pressed) {
            // Pushing: small random steps towards the other side, pulled
            // back to the stickman's place; balls fall and are thrown again.
            std::uniform_real_distribution<float> d(-0.05f, 0.05f);
            for (std::size_t i = 0; i < position.size(); ++i) {
                Vec3& p = position[i];
                if (IsBall(i)) {
                    p.y -= 0.15f;
                    if (p.y < -0.1f) p = BallStart();
                    continue;
                }
                const Vec3& h = home[i / 10 * 9 + i % 10];
                p += Vec3(d(rng), 0.0f, d(rng) + (side[i] == 0 ? 0.01f : -0.01f));
                p += (h - p) * 0.05f;
            }
            return;
        }
        if (kind == Kind::Clustered) {
            // Milling: small random steps, pulled back into the crowd.
            std::uniform_real_distribution<float> d(-0.05f, 0.05f);
            for (std::size_t i = 0; i < position.size(); ++i) {
                Vec3& p = position[i];
                p += Vec3(d(rng), 0.0f, d(rng));
                if (Clustered(i)) p += Vec3(-p.x, 0.0f, ClusterZ(i) - p.z) * 0.01f;
                p.x = std::clamp(p.x, -kHalfWidth, kHalfWidth);
                p.z = std::clamp(p.z, -kHalfDepth, kHalfDepth);
            }
            return;
        }
        for (std::size_t i = 0; i < position.size(); ++i) {
            const Vec3 base(0.0f, position[i].y, side[i] == 0 ? kHalfDepth : -kHalfDepth);
            const Vec3 to = base - position[i];
            const float d = glm::length(to);
            if (d < 0.6f)
                Respawn(i);
            else
                position[i] += to / d * kStep;
        }
        // Meetings, found on a coarse grid (outside the timed steps).
        constexpr float kCell = 0.5f;
        constexpr int kCols = int(2 * kHalfWidth / kCell) + 3,
                      kRows = int(2 * kHalfDepth / kCell) + 3;
        cellOf.assign(position.size(), 0);
        buckets.assign(std::size_t(kCols * kRows), {});
        auto cell = [&](const Vec3& p) {
            const int cx = std::clamp(int((p.x + kHalfWidth) / kCell) + 1, 0, kCols - 1);
            const int cz = std::clamp(int((p.z + kHalfDepth) / kCell) + 1, 0, kRows - 1);
            return std::pair{cx, cz};
        };
        for (std::size_t i = 0; i < position.size(); ++i) {
            const auto [cx, cz] = cell(position[i]);
            buckets[std::size_t(cz * kCols + cx)].push_back(static_cast<int>(i));
        }
        std::vector<int> dead;
        for (std::size_t i = 0; i < position.size(); ++i) {
            const auto [cx, cz] = cell(position[i]);
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = cx + dx, z = cz + dz;
                    if (x < 0 || z < 0 || x >= kCols || z >= kRows) continue;
                    for (int j : buckets[std::size_t(z * kCols + x)])
                        if (std::size_t(j) > i && side[std::size_t(j)] != side[i] &&
                            glm::length(position[std::size_t(j)] - position[i]) < 2 * kRadius)
                            dead.push_back(static_cast<int>(i)), dead.push_back(j);
                }
        }
        for (int i : dead) Respawn(std::size_t(i));
    }
    std::vector<int> cellOf;
    std::vector<std::vector<int>> buckets;
};

struct Ours {
    Scene scene;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;  // by object, statics first
    std::size_t touches = 0;

    explicit Ours(const Crowd& crowd) {
        ConfigureGameLayers();
        for (const StaticBox& s : crowd.statics) {
            GameObject* go = scene.CreateObject("static");
            go->SetLayer(s.layer);
            go->transform().SetPosition(s.center);
            if (s.size.x < 0)
                colliders.push_back(go->AddComponent<SphereCollider>([&](SphereCollider& c) {
                    c.radius = -s.size.x;
                    c.SetTrigger(s.trigger);
                }));
            else
                colliders.push_back(go->AddComponent<BoxCollider>([&](BoxCollider& b) {
                    b.size = s.size;
                    b.SetTrigger(s.trigger);
                }));
        }
        for (std::size_t i = 0; i < crowd.position.size(); ++i) {
            GameObject* go = scene.CreateObject("stickman");
            go->SetLayer(crowd.MoverLayer(i));
            go->transform().SetPosition(crowd.position[i]);
            go->transform().SetRotation(glm::angleAxis(crowd.turn[i], Vec3(0, 1, 0)));
            const float r = crowd.size[i];
            switch (crowd.shape[i]) {
                case MoverShape::Capsule:
                    colliders.push_back(go->AddComponent<CapsuleCollider>([r](CapsuleCollider& c) {
                        c.radius = r;
                        c.height = kHeight;
                    }));
                    break;
                case MoverShape::Sphere:
                    colliders.push_back(
                        go->AddComponent<SphereCollider>([r](SphereCollider& c) { c.radius = r; }));
                    break;
                case MoverShape::Box:
                    colliders.push_back(go->AddComponent<BoxCollider>(
                        [r](BoxCollider& c) { c.size = Vec3(2 * r); }));
                    break;
            }
            bodies.push_back(
                go->AddComponent<Rigidbody>([](Rigidbody& b) { b.SetKinematic(true); }));
        }
    }
    void Step(const Crowd& crowd) {
        for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->MovePosition(crowd.position[i]);
        PhysicsWorld& world = PhysicsWorld::Of(scene);
        world.Step(0.02f);
        touches = world.touchingPairCount();
        candidates = world.lastCandidateCount();
        items = world.colliderCount();
    }
    // The touching pairs as (object, object) keys, lower first: the
    // colliders were enabled in object order, so serial = object + 1.
    void TouchingPairs(std::vector<std::uint64_t>& out) {
        out.clear();
        for (std::uint64_t key : PhysicsWorld::Of(scene).touchingPairs())
            out.push_back(key - ((std::uint64_t(1) << 32) | 1u));
    }
    // Whether the pair's answer changes when one of the two shapes grows or
    // shrinks by `by`: a grazing contact, on which libraries may differ.
    bool Grazing(std::uint64_t key, float by) {
        auto grown = [](Shape s, float by) {
            if (s.kind == ShapeKind::Box)
                s.halfExtents += Vec3(by);
            else
                s.radius += by;
            return s;
        };
        const Shape a = colliders[std::size_t(key >> 32)]->worldShape();
        const Shape b = colliders[std::size_t(key & 0xffffffffu)]->worldShape();
        return Narrowphase::Collide(grown(a, by), b) != Narrowphase::Collide(grown(a, -by), b);
    }
    std::size_t candidates = 0, items = 0;
};

// The reference rounds its convex shapes' edges by this collision margin.
constexpr float kReferenceMargin = 0.04f;

// Pairs touching in one list only: beyond 1e-3 of touching, and beyond the
// reference's margin.
std::pair<std::size_t, std::size_t> PairsDiffering(Ours& ours,
                                                   const std::vector<std::uint64_t>& reference,
                                                   std::vector<std::uint64_t>& scratch) {
    ours.TouchingPairs(scratch);
    std::vector<std::uint64_t> onlyOne;
    std::set_symmetric_difference(scratch.begin(), scratch.end(), reference.begin(),
                                  reference.end(), std::back_inserter(onlyOne));
    std::pair<std::size_t, std::size_t> differ{0, 0};
    for (std::uint64_t key : onlyOne) {
        differ.first += ours.Grazing(key, 1e-3f) ? 0 : 1;
        differ.second += ours.Grazing(key, kReferenceMargin) ? 0 : 1;
    }
    return differ;
}

enum class Broadphase { DeferredDbvt, AxisSweep };

std::unique_ptr<btBroadphaseInterface> MakeBroadphase(Broadphase kind, std::size_t objects) {
    if (kind == Broadphase::AxisSweep)
        return std::make_unique<bt32BitAxisSweep3>(btVector3(-20, -5, -20), btVector3(20, 5, 20),
                                                   static_cast<unsigned>(objects + 16));
    auto dbvt = std::make_unique<btDbvtBroadphase>();
    dbvt->m_deferedcollide = true;  // pairs from the tree update, not on every move
    return dbvt;
}

struct Reference {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    std::unique_ptr<btBroadphaseInterface> broadphase;
    btCollisionWorld world;
    std::vector<std::unique_ptr<btCollisionShape>> moverShapes;
    std::vector<std::unique_ptr<btConvexInternalShape>> boxes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btCollisionObject*> movers;
    std::vector<std::uint64_t> touching, nowTouching;
    std::size_t newTouches = 0;

    static int Mask(int layer) {
        int mask = 0;
        for (int l = 0; l < 31; ++l)
            if (!Physics::GetIgnoreLayerCollision(layer, l)) mask |= 1 << l;
        return mask;
    }

    Reference(const Crowd& crowd, Broadphase kind)
        : broadphase(MakeBroadphase(kind, crowd.position.size() + crowd.statics.size())),
          world(&dispatcher, broadphase.get(), &config) {
        world.setForceUpdateAllAabbs(false);
        for (const StaticBox& s : crowd.statics) {
            if (s.size.x < 0)
                boxes.push_back(std::make_unique<btSphereShape>(-s.size.x));
            else
                boxes.push_back(
                    std::make_unique<btBoxShape>(btVector3(s.size.x, s.size.y, s.size.z) * 0.5f));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(boxes.back().get());
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                             btVector3(s.center.x, s.center.y, s.center.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 (s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            o->setActivationState(ISLAND_SLEEPING);
            o->setUserIndex(static_cast<int>(objects.size()));
            world.addCollisionObject(o.get(), 1 << s.layer, Mask(s.layer));
            objects.push_back(std::move(o));
        }
        for (std::size_t i = 0; i < crowd.position.size(); ++i) {
            auto o = std::make_unique<btCollisionObject>();
            const float r = crowd.size[i];
            switch (crowd.shape[i]) {
                case MoverShape::Capsule:
                    moverShapes.push_back(std::make_unique<btCapsuleShape>(r, kHeight - 2 * r));
                    break;
                case MoverShape::Sphere:
                    moverShapes.push_back(std::make_unique<btSphereShape>(r));
                    break;
                case MoverShape::Box:
                    moverShapes.push_back(std::make_unique<btBoxShape>(btVector3(r, r, r)));
                    break;
            }
            o->setCollisionShape(moverShapes.back().get());
            const Vec3& p = crowd.position[i];
            o->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), crowd.turn[i]),
                                             btVector3(p.x, p.y, p.z)));
            o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            o->setActivationState(DISABLE_DEACTIVATION);
            o->setUserIndex(static_cast<int>(objects.size()));
            const int layer = crowd.MoverLayer(i);
            world.addCollisionObject(o.get(), 1 << layer, Mask(layer));
            movers.push_back(o.get());
            objects.push_back(std::move(o));
        }
    }
    void Step(const Crowd& crowd) {
        for (std::size_t i = 0; i < movers.size(); ++i) {
            const Vec3& p = crowd.position[i];
            movers[i]->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
        }
        world.performDiscreteCollisionDetection();
        // The walk a game needs: which pairs touch now, which began to.
        nowTouching.clear();
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            bool touchingNow = false;
            for (int k = 0; k < manifold->getNumContacts(); ++k)
                touchingNow = touchingNow || manifold->getContactPoint(k).getDistance() <= 0;
            if (!touchingNow) continue;
            const auto a = static_cast<std::uint32_t>(manifold->getBody0()->getUserIndex());
            const auto b = static_cast<std::uint32_t>(manifold->getBody1()->getUserIndex());
            nowTouching.push_back(a < b ? (std::uint64_t(a) << 32) | b
                                        : (std::uint64_t(b) << 32) | a);
        }
        std::sort(nowTouching.begin(), nowTouching.end());
        newTouches = 0;
        for (std::uint64_t key : nowTouching)
            if (!std::binary_search(touching.begin(), touching.end(), key)) ++newTouches;
        touching.swap(nowTouching);
    }
};

// This thread's CPU time: the machine may be shared, and time spent waiting
// for a core is no cost of either library.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

struct Result {
    Kind kind;
    int n;
    double speedup;
    std::size_t differ, beyondMargin;
};
std::vector<Result> results;  // the last run of each benchmark wins

void BM_CrowdStep(benchmark::State& state) {
    const auto kind = static_cast<Kind>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    Crowd crowd(kind, n);
    Ours ours(crowd);
    Reference dbvt(crowd, Broadphase::DeferredDbvt);
    Reference sweep(crowd, Broadphase::AxisSweep);
    for (int i = 0; i < 100; ++i) {  // reach the steady state: piles at the bases
        crowd.Advance();
        ours.Step(crowd);
        dbvt.Step(crowd);
        sweep.Step(crowd);
    }
    std::vector<double> ourTimes, dbvtTimes, sweepTimes, dbvtRatios, sweepRatios, perItemPair;
    std::vector<std::uint64_t> ourPairs;
    std::size_t differ = 0, differBeyondMargin = 0;
    int turn = 0;
    for (auto _ : state) {
        crowd.Advance();
        double tOurs = 0, tDbvt = 0, tSweep = 0;
        auto timed = [](auto&& step) {
            const double t0 = ThreadCpuSeconds();
            step();
            return ThreadCpuSeconds() - t0;
        };
        auto runOurs = [&] { tOurs = timed([&] { ours.Step(crowd); }); };
        auto runDbvt = [&] { tDbvt = timed([&] { dbvt.Step(crowd); }); };
        auto runSweep = [&] { tSweep = timed([&] { sweep.Step(crowd); }); };
        switch (turn++ % 3) {
            case 0:
                runOurs(), runDbvt(), runSweep();
                break;
            case 1:
                runDbvt(), runSweep(), runOurs();
                break;
            default:
                runSweep(), runOurs(), runDbvt();
                break;
        }
        state.SetIterationTime(tOurs);
        ourTimes.push_back(tOurs);
        dbvtTimes.push_back(tDbvt);
        sweepTimes.push_back(tSweep);
        dbvtRatios.push_back(tDbvt / tOurs);
        sweepRatios.push_back(tSweep / tOurs);
        perItemPair.push_back(tOurs * 1e9 / static_cast<double>(ours.items + ours.candidates));
        state.PauseTiming();
        const auto [apart, beyondMargin] = PairsDiffering(ours, dbvt.touching, ourPairs);
        differ += apart, differBeyondMargin += beyondMargin;
        state.ResumeTiming();
    }
    const double dbvtUs = Median(dbvtTimes) * 1e6, sweepUs = Median(sweepTimes) * 1e6;
    const bool dbvtFaster = dbvtUs <= sweepUs;
    state.counters["ours_us"] = Median(ourTimes) * 1e6;
    state.counters["dbvt_us"] = dbvtUs;
    state.counters["sweep_us"] = sweepUs;
    state.counters["best_is_sweep"] = dbvtFaster ? 0 : 1;
    state.counters["speedup"] = Median(dbvtFaster ? dbvtRatios : sweepRatios);
    state.counters["ns_per_item_pair"] = Median(perItemPair);
    state.counters["items"] = static_cast<double>(ours.items);
    state.counters["pairs"] = static_cast<double>(ours.candidates);
    state.counters["touching_ours"] = static_cast<double>(ours.touches);
    state.counters["touching_bullet"] = static_cast<double>(dbvt.touching.size());
    state.counters["pairs_differ"] = static_cast<double>(differ);
    state.counters["beyond_margin"] = static_cast<double>(differBeyondMargin);
    state.counters["new_touches"] = static_cast<double>(dbvt.newTouches);
    results.push_back({kind, n, state.counters["speedup"], differ, differBeyondMargin});
    Physics::ResetLayerMatrix();
}

BENCHMARK(BM_CrowdStep)
    ->ArgNames({"scene", "n"})
    ->ArgsProduct({{0, 1, 2}, {500, 1000, 2000, 5000}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Each scene and size once, as measured last.
    const char* names[] = {"game", "clustered", "pressed"};
    std::vector<std::pair<int, int>> shown;
    for (auto r = results.rbegin(); r != results.rend(); ++r) {
        const std::pair<int, int> id{int(r->kind), r->n};
        if (std::find(shown.begin(), shown.end(), id) != shown.end()) continue;
        shown.push_back(id);
    }
    std::sort(shown.begin(), shown.end());
    for (const auto& [kind, n] : shown) {
        const auto r = std::find_if(results.rbegin(), results.rend(), [&](const Result& x) {
            return int(x.kind) == kind && x.n == n;
        });
        const double goal = n == 2000 ? 10.0 : (n == 500 && kind != 0 ? 6.0 : 0.0);
        std::printf("%-9s n = %4d: speedup %5.2f", names[kind], n, r->speedup);
        if (goal > 0)
            std::printf(" (goal >= %.0f: %s)", goal, r->speedup >= goal ? "met" : "NOT met");
        std::printf(", pairs differing from the reference %zu (%zu beyond its margin)\n", r->differ,
                    r->beyondMargin);
    }
    std::printf(
        "goal: speedup >= 10 against the reference's faster broadphase at n = 2000 in every scene "
        "and >= 6 at n = 500 in the clustered and pressed ones; no pair differing (grazing "
        "contacts aside)\n");
    return 0;
}
