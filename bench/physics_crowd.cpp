// Crowd step against a reference collision library at its best. Two scenes:
//   game:      N stickman capsules of two sides walking across the arena
//              (10.5 x 16) towards the far side's base, over the ground, a few
//              obstacle boxes and a few hundred trigger splats;
//   clustered: N movers (spheres, capsules and turned boxes, mixed) of both
//              sides milling about in two crowds at the bases over the same
//              statics.
// Both on the game's layers with its collision matrix (core/GameLayers:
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
// Goal: speedup >= 10 at N = 2000 in both scenes, with the same touching
// pairs as the reference (up to grazing contacts).

#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "core/GameLayers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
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

enum class Kind { Game, Clustered };
enum class MoverShape { Capsule, Sphere, Box };

struct StaticBox {
    Vec3 center, size;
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
    std::size_t touches = 0;

    explicit Ours(const Crowd& crowd) {
        ConfigureGameLayers();
        for (const StaticBox& s : crowd.statics) {
            GameObject* go = scene.CreateObject("static");
            go->SetLayer(s.layer);
            go->transform().SetPosition(s.center);
            go->AddComponent<BoxCollider>([&](BoxCollider& b) {
                b.size = s.size;
                b.SetTrigger(s.trigger);
            });
        }
        for (std::size_t i = 0; i < crowd.position.size(); ++i) {
            GameObject* go = scene.CreateObject("stickman");
            go->SetLayer(crowd.side[i] == 0 ? kPlayerLayer : kAiLayer);
            go->transform().SetPosition(crowd.position[i]);
            go->transform().SetRotation(glm::angleAxis(crowd.turn[i], Vec3(0, 1, 0)));
            const float r = crowd.size[i];
            switch (crowd.shape[i]) {
                case MoverShape::Capsule:
                    go->AddComponent<CapsuleCollider>([r](CapsuleCollider& c) {
                        c.radius = r;
                        c.height = kHeight;
                    });
                    break;
                case MoverShape::Sphere:
                    go->AddComponent<SphereCollider>([r](SphereCollider& c) { c.radius = r; });
                    break;
                case MoverShape::Box:
                    go->AddComponent<BoxCollider>([r](BoxCollider& c) { c.size = Vec3(2 * r); });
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
    std::size_t candidates = 0, items = 0;
};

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
    std::vector<std::unique_ptr<btBoxShape>> boxes;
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
            const int layer = crowd.side[i] == 0 ? kPlayerLayer : kAiLayer;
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
    Physics::ResetLayerMatrix();
}

BENCHMARK(BM_CrowdStep)
    ->ArgNames({"clustered", "n"})
    ->ArgsProduct({{0, 1}, {500, 1000, 2000, 5000}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "goal: speedup >= 10 against the reference's faster broadphase at n = 2000 in both scenes "
        "(clustered 0 and 1), touching_ours = touching_bullet up to grazing contacts\n");
    return 0;
}
