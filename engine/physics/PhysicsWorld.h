#pragma once
// The physics of one scene, run as a scene system in each fixed step:
//   1. bodies move: pending MovePosition / MoveRotation are applied, other
//      non-kinematic bodies integrate gravity and velocity (Rigidbody.h);
//   2. every participating collider's world shape and bounds are computed and
//      the broadphase grid finds candidate pairs (layer matrix first, static
//      pairs never);
//   3. the narrowphase tests the candidates exactly;
//   4. after the pass, every pair that began to touch in this step is
//      delivered once, in the order of the pair's enable serials (the earlier
//      enabled collider of each pair first, then the later): OnTriggerEnter
//      when either collider is a trigger, otherwise OnCollisionEnter with the
//      deepest contact point. Both sides get the call, on every active and
//      enabled component of the collider's object and, when the collider's
//      body sits on another object, of the body's object too.
// A pair that keeps touching is not delivered again. It can be delivered anew
// after it separates, or after either collider was disabled and enabled
// again or removed and added (each enable is a new serial).
//
// Callbacks may disable, remove or add anything: the pass is over, removal is
// deferred to the end of the frame by the scene, and before each pair is
// delivered both colliders are checked again: a pair is skipped when either
// collider was disabled (even if enabled again since), was marked for removal
// or sits on an object marked for removal, including by an earlier callback
// of the same batch. Once a pair's delivery began, both sides get it.
//
// Steps are deterministic: the same scene and inputs give the same events in
// the same order.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/BroadphaseGrid.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Narrowphase.h"
#include "engine/physics/RaycastHit.h"
#include "engine/runtime/Layers.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Scene.h"

namespace engine {

class Rigidbody;

class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene) : scene_(scene) {}
    ~PhysicsWorld() override;

    // The scene's physics world, added to the scene on first use.
    static PhysicsWorld& Of(Scene& scene);

    void FixedStep() override;
    void KeepHeadroom() override;
    // A body added, or an object moved to another parent: the colliders
    // below it look their body up again.
    void OnHierarchyChanged(GameObject& object, const Component* added) override;
    // Runs one physics step of `dt` seconds (FixedStep uses the fixed step
    // length).
    void Step(float dt);

    // Queries; see Physics.h for the contracts.
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask) const;
    bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                    float maxDistance, LayerMask mask) const;

    BroadphaseGrid& broadphase() { return grid_; }
    // Colliders registered (enabled on active objects).
    std::size_t colliderCount() const { return colliders_.size(); }
    // Pairs found touching by the last step.
    std::size_t touchingPairCount() const { return touching_.size(); }
    // The pairs found touching by the last step, as keys (the lower enable
    // serial << 32 | the higher), in ascending order.
    const std::vector<std::uint64_t>& touchingPairs() const { return touching_; }
    // Candidate pairs the broadphase handed to the narrowphase in the last step.
    std::size_t lastCandidateCount() const { return candidates_.size(); }

    // Registration, done by the components themselves.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    // A registered collider turned into or out of a trigger.
    void OnTriggerChanged(const Collider& collider);

private:
    struct Proxy {
        Collider* collider;
        std::uint32_t serial;
        bool trigger;
    };
    // What the step keeps of each registered collider (by slot, beside
    // colliders_): its placed shape, and what tells whether that still
    // holds, side by side, so that a step reads of the collider only its
    // flags and own values and of its object the flags, layer and pose.
    struct Kept {
        std::uint64_t version = ~0ull;   // the transform's worldVersion when placed
        Collider::ShapeInputs inputs{};  // the collider's values when placed
        std::uint32_t serial = 0;
        bool trigger = false;
        bool dynamic = false;  // has a body
        // Rigidbody::removals() when the body was looked up: the lookup
        // holds while that count and the collider's own bodyKnown_ do.
        std::uint64_t bodyCheck = ~0ull;
        Collider::PlacedShape placed;
    };
    struct Event {
        std::uint64_t key;
        Ref<Collider> a, b;  // a enabled before b
        std::uint32_t serialA, serialB;
        ContactResult contact;  // B towards A
        bool trigger;
    };

    static std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
        return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
    }
    // The steps of Step, in order (FindPairs between the second and third).
    void MoveBodies(float dt);
    void PlaceShapes();
    void TestCandidates();
    void MakeEvents();
    void DeliverEvents();
    void Deliver(const Event& e);
    // Sorts by the first member (unique keys), using `scratch` (and
    // sortWords_) as buffers.
    void SortByKey(std::vector<std::pair<std::uint64_t, std::uint32_t>>& v,
                   std::vector<std::pair<std::uint64_t, std::uint32_t>>& scratch);

    [[maybe_unused]] Scene& scene_;
    std::vector<Collider*> colliders_;
    std::vector<Kept> kept_;  // per collider slot
    std::vector<Rigidbody*> bodies_;
    std::uint32_t nextSerial_ = 1;
    BroadphaseGrid grid_;
    std::vector<Proxy> proxies_;
    std::vector<std::uint32_t> serials_;  // per proxy, its serial (read by the pair tests)
    std::vector<Shape> shapes_;           // per proxy, its collider's world shape
    std::vector<BroadphaseGrid::Item> items_;
    std::vector<std::pair<std::int32_t, std::int32_t>> candidates_;
    std::vector<std::uint64_t> touching_;  // sorted pair keys of the last step
    std::vector<std::uint64_t> nowTouching_;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> touchingNow_;  // key, candidate
    std::vector<std::pair<std::uint64_t, std::uint32_t>> sortScratch_;
    std::vector<std::uint64_t> sortWords_, sortWordSpare_;  // SortByKey's, for few serials
    std::vector<std::uint32_t> fresh_;  // candidates that began to touch, in key order
    std::vector<Event> events_;
    std::size_t candidatePeak_ = 0;  // the most candidate pairs of any step
    std::size_t touchingPeak_ = 0;   // the most touching pairs of any step
};

}  // namespace engine
