// Crowd step: N stickman capsules of two sides walking across the arena
// (10.5 x 16) towards the far side's base, over the ground, a few obstacle
// boxes and a few hundred trigger splats, on the game's layers with its
// collision matrix (core/GameLayers: runners meet the other side, paint and
// hazards; one side's own pairs and the ground are not tested) and the game's
// stickman capsule. Each iteration runs one physics step of
// the same scene in our PhysicsWorld and in the reference btCollisionWorld
// (broadphase, narrowphase and a walk of the manifolds finding new touches),
// alternating which goes first. Reported: medians of the per-step times and of
// the per-step ratios (reference / ours).

#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "core/GameLayers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "stickmen/StickmanTemplate.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr float kHalfWidth = 5.25f, kHalfDepth = 8.0f;
const float kRadius = StickmanTemplateSettings{}.colliderRadius;
const float kHeight = StickmanTemplateSettings{}.colliderHeight;
constexpr float kStep = 0.1f;
constexpr int kPlayerLayer = GameLayer::Player, kAiLayer = GameLayer::AI;
constexpr int kSplats = 300;

struct StaticBox {
    Vec3 center, size;
    bool trigger;
    int layer;
};

// The scene and its motion, shared by both engines.
struct Crowd {
    std::vector<Vec3> position;
    std::vector<int> side;  // 0 runs to +z, 1 to -z
    std::vector<StaticBox> statics;
    std::mt19937 rng{1234};

    explicit Crowd(int n) {
        std::uniform_real_distribution<float> x(-kHalfWidth + 0.3f, kHalfWidth - 0.3f),
            z(-kHalfDepth, kHalfDepth);
        for (int i = 0; i < n; ++i) {
            position.emplace_back(x(rng), 0.5f * kHeight, z(rng));
            side.push_back(i % 2);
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
            go->AddComponent<CapsuleCollider>([](CapsuleCollider& c) {
                c.radius = kRadius;
                c.height = kHeight;
            });
            bodies.push_back(
                go->AddComponent<Rigidbody>([](Rigidbody& b) { b.SetKinematic(true); }));
        }
    }
    void Step(const Crowd& crowd) {
        for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->MovePosition(crowd.position[i]);
        PhysicsWorld::Of(scene).Step(0.02f);
        touches = PhysicsWorld::Of(scene).touchingPairCount();
    }
};

struct Reference {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btCapsuleShape capsule{kRadius, kHeight - 2 * kRadius};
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

    explicit Reference(const Crowd& crowd) {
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
            o->setCollisionShape(&capsule);
            const Vec3& p = crowd.position[i];
            o->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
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

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_CrowdStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Crowd crowd(n);
    Ours ours(crowd);
    Reference reference(crowd);
    for (int i = 0; i < 100; ++i) {  // reach the steady state: piles at the bases
        crowd.Advance();
        ours.Step(crowd);
        reference.Step(crowd);
    }
    std::vector<double> ourTimes, theirTimes, ratios;
    bool oursFirst = true;
    for (auto _ : state) {
        crowd.Advance();
        double tOurs = 0, tTheirs = 0;
        auto runOurs = [&] {
            const auto t0 = Clock::now();
            ours.Step(crowd);
            tOurs = std::chrono::duration<double>(Clock::now() - t0).count();
        };
        auto runTheirs = [&] {
            const auto t0 = Clock::now();
            reference.Step(crowd);
            tTheirs = std::chrono::duration<double>(Clock::now() - t0).count();
        };
        if (oursFirst)
            runOurs(), runTheirs();
        else
            runTheirs(), runOurs();
        oursFirst = !oursFirst;
        state.SetIterationTime(tOurs);
        ourTimes.push_back(tOurs);
        theirTimes.push_back(tTheirs);
        ratios.push_back(tTheirs / tOurs);
    }
    state.counters["ours_us"] = Median(ourTimes) * 1e6;
    state.counters["bullet_us"] = Median(theirTimes) * 1e6;
    state.counters["speedup"] = Median(ratios);
    state.counters["touching_ours"] = static_cast<double>(ours.touches);
    state.counters["touching_bullet"] = static_cast<double>(reference.touching.size());
    Physics::ResetLayerMatrix();
}

BENCHMARK(BM_CrowdStep)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
