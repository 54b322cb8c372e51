// The narrowphase and sphere casts against the reference collision library.
//
// What is compared, for thousands of random pairs placed around touching:
// - overlap: ours against "the reference reports at least one point with
//   distance <= 0"; pairs that change state when moved 1e-3 along their
//   placement direction are too close to touching to call and are skipped;
// - where both report a contact: the penetration depth (ours against the
//   reference's deepest point), the normal, and the point on B of the deepest
//   point. The point is compared only when the reference's deepest point is
//   unique (no other manifold point within 1e-3 of its depth) and the pair is
//   not near a degenerate alignment (parallel capsule cores, parallel faces),
//   where every point of a patch is equally deep;
// - sphere casts: hit or miss and the distance travelled, for casts that do
//   not start in contact and do not graze (a 1e-3 change of radius flipping
//   the answer). The reference's sweep (conservative advancement) stops once
//   the gap falls under 1e-3, short of the contact by gap / cos(angle); its
//   distance is completed by one step of its own closest-point query before
//   the 1e-3 comparison, which is skipped for very oblique hits.
//
// The reference's pair test is used (it hands over every point; a persistent
// manifold merges nearby points), in double precision: its single precision
// GJK witness points are only good to about 2e-3.

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>

#include "engine/physics/Narrowphase.h"

namespace engine {
namespace {

constexpr float kTol = 1e-3f;

btVector3 Bt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
Vec3 Gl(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}

struct RandomShapes {
    std::mt19937 rng{20240611u};
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    // Several draws are sequenced one by one: the order in which a call's
    // arguments are evaluated differs between compilers, and so would the
    // shapes. Drawn last component first, as the sample was first made.
    Vec3 UniformVec3(const Vec3& lo, const Vec3& hi) {
        const float z = Uniform(lo.z, hi.z), y = Uniform(lo.y, hi.y);
        return Vec3(Uniform(lo.x, hi.x), y, z);
    }
    Vec3 Normal3(std::normal_distribution<float>& g) {
        const float z = g(rng), y = g(rng);
        return Vec3(g(rng), y, z);
    }
    Quat RandomRotation() {
        // Uniform rotation from a normalised 4D Gaussian.
        std::normal_distribution<float> g;
        const float z = g(rng), y = g(rng), x = g(rng), w = g(rng);
        return glm::normalize(Quat(w, x, y, z));
    }
    Vec3 RandomDirection() {
        std::normal_distribution<float> g;
        return glm::normalize(Normal3(g));
    }
    // A shape of the kind at `center`, with its rotation kept in `rotation`.
    Shape Make(ShapeKind kind, const Vec3& center, Quat& rotation) {
        rotation = RandomRotation();
        switch (kind) {
            case ShapeKind::Sphere:
                return Shape::Sphere(center, Uniform(0.1f, 1.0f));
            case ShapeKind::Capsule: {
                const float radius = Uniform(0.1f, 0.8f);
                return Shape::Capsule(center, rotation, Uniform(0.0f, 1.0f), radius);
            }
            case ShapeKind::Box:
                return Shape::Box(center, rotation, UniformVec3(Vec3(0.1f), Vec3(1.2f)));
        }
        return {};
    }
};

// A reference collision object mirroring one of our shapes.
struct BtShape {
    std::unique_ptr<btConvexShape> shape;
    btCollisionObject object;

    BtShape(const Shape& s, const Quat& rotation) {
        switch (s.kind) {
            case ShapeKind::Sphere:
                shape = std::make_unique<btSphereShape>(s.radius);
                break;
            case ShapeKind::Capsule:
                shape = std::make_unique<btCapsuleShape>(s.radius, 2.0f * s.halfSegment);
                break;
            case ShapeKind::Box: {
                auto box = std::make_unique<btBoxShape>(Bt(s.halfExtents));
                // The default margin rounds the box's edges; ours are sharp.
                box->setMargin(0.0f);
                shape = std::move(box);
                break;
            }
        }
        object.setCollisionShape(shape.get());
        btTransform tr;
        tr.setOrigin(Bt(s.center));
        tr.setRotation(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w));
        object.setWorldTransform(tr);
    }
};

struct Reference {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
};

struct RefPoint {
    Vec3 pointOnB, normal;
    float distance;
};

// Every point the reference's pair test reports, oriented as "normal on B
// towards A". The pair test hands each point over as the algorithm makes it;
// a persistent manifold would merge points closer than its breaking
// threshold and could drop the deepest one.
struct PairCollector : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* a;
    std::vector<RefPoint> points;
    explicit PairCollector(const btCollisionObject* objectA) : a(objectA) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (w0->getCollisionObject() == a)
            points.push_back(
                {Gl(cp.m_positionWorldOnB), Gl(cp.m_normalWorldOnB), float(cp.getDistance())});
        else
            points.push_back(
                {Gl(cp.m_positionWorldOnA), -Gl(cp.m_normalWorldOnB), float(cp.getDistance())});
        return 0;
    }
};

std::vector<RefPoint> ReferenceContacts(Reference& ref, btCollisionObject& a,
                                        btCollisionObject& b) {
    PairCollector collector(&a);
    ref.world.contactPairTest(&a, &b, collector);
    return collector.points;
}

const char* KindName(ShapeKind k) {
    switch (k) {
        case ShapeKind::Sphere:
            return "sphere";
        case ShapeKind::Capsule:
            return "capsule";
        case ShapeKind::Box:
            return "box";
    }
    return "?";
}

// Parallel features make the deepest point a patch, not a point.
bool NearlyDegenerate(const Shape& a, const Shape& b) {
    auto parallel = [](const Vec3& u, const Vec3& v) { return std::fabs(glm::dot(u, v)) > 0.995f; };
    auto perpendicular = [](const Vec3& u, const Vec3& v) {
        return std::fabs(glm::dot(u, v)) < 0.005f;
    };
    if (a.kind == ShapeKind::Sphere || b.kind == ShapeKind::Sphere) return false;
    if (a.kind == ShapeKind::Capsule && b.kind == ShapeKind::Capsule)
        return parallel(a.axes[1], b.axes[1]);
    const Shape& box = a.kind == ShapeKind::Box ? a : b;
    const Shape& other = a.kind == ShapeKind::Box ? b : a;
    for (int i = 0; i < 3; ++i) {
        if (other.kind == ShapeKind::Capsule && perpendicular(box.axes[i], other.axes[1]))
            return true;
        if (other.kind == ShapeKind::Box)
            for (int j = 0; j < 3; ++j)
                if (parallel(box.axes[i], other.axes[j])) return true;
    }
    return false;
}

struct PairStats {
    int tested = 0, bothContact = 0, pointsCompared = 0;
};

class NarrowphaseOracle : public ::testing::TestWithParam<std::pair<ShapeKind, ShapeKind>> {};

TEST_P(NarrowphaseOracle, AgreesWithReferenceOnOverlapDepthNormalAndPoint) {
    const auto [kindA, kindB] = GetParam();
    RandomShapes gen;
    gen.rng.seed(1000u + static_cast<unsigned>(kindA) * 10u + static_cast<unsigned>(kindB));
    Reference ref;
    PairStats stats;
    int mismatches = 0;
    for (int iter = 0; iter < 3000 && mismatches < 10; ++iter) {
        Quat ra, rb;
        const Shape a = gen.Make(kindA, gen.UniformVec3(Vec3(-3, -1, -3), Vec3(3, 1, 3)), ra);
        Shape b = gen.Make(kindB, a.center, rb);
        // Find where B, moved away along u, stops touching A, then place it
        // around that distance.
        const Vec3 u = gen.RandomDirection();
        float lo = 0.0f, hi = 10.0f;
        for (int k = 0; k < 40; ++k) {
            const float mid = 0.5f * (lo + hi);
            b.center = a.center + u * mid;
            (Narrowphase::Collide(a, b) ? lo : hi) = mid;
        }
        const float touch = lo;
        const float offset = gen.Uniform(-0.4f, 0.15f) * std::max(touch, 0.2f);
        const float at = std::max(0.0f, touch + offset);
        auto collideAt = [&](float dist) {
            Shape moved = b;
            moved.center = a.center + u * dist;
            return Narrowphase::Collide(a, moved);
        };
        b.center = a.center + u * at;
        const bool ours = collideAt(at);
        if (collideAt(at - kTol) != collideAt(at + kTol)) continue;  // touching within tolerance
        ++stats.tested;

        BtShape ba(a, ra), bb(b, rb);
        std::vector<RefPoint> points = ReferenceContacts(ref, ba.object, bb.object);
        points.erase(std::remove_if(points.begin(), points.end(),
                                    [](const RefPoint& p) { return p.distance > 0.0f; }),
                     points.end());
        const bool theirs = !points.empty();

        const std::string where = std::string(KindName(kindA)) + "-" + KindName(kindB) +
                                  " iteration " + std::to_string(iter);
        if (ours != theirs) {
            ADD_FAILURE() << where << ": overlap ours " << ours << " reference " << theirs;
            ++mismatches;
            continue;
        }
        if (!ours) continue;
        ++stats.bothContact;
        ContactResult c;
        ASSERT_TRUE(Narrowphase::Collide(a, b, &c));
        // Our point pair must be consistent with the normal and separation.
        EXPECT_NEAR(glm::length(c.normal), 1.0f, 1e-4f) << where;

        auto deepest = std::min_element(
            points.begin(), points.end(),
            [](const RefPoint& x, const RefPoint& y) { return x.distance < y.distance; });
        bool unique = true;
        for (auto it = points.begin(); it != points.end(); ++it)
            if (it != deepest && it->distance - deepest->distance < kTol &&
                glm::length(it->pointOnB - deepest->pointOnB) > kTol)
                unique = false;

        bool ok = std::fabs(c.separation - deepest->distance) <= kTol;
        EXPECT_NEAR(c.separation, deepest->distance, kTol) << where;
        // Very shallow contacts between spheres of a core can have any normal
        // of a tiny cap; only judge normals of contacts deeper than the tolerance.
        if (deepest->distance < -kTol && !NearlyDegenerate(a, b)) {
            EXPECT_GT(glm::dot(c.normal, deepest->normal), 1.0f - 1e-2f) << where;
            ok = ok && glm::dot(c.normal, deepest->normal) > 1.0f - 1e-2f;
        }
        if (unique && !NearlyDegenerate(a, b)) {
            ++stats.pointsCompared;
            const float d = glm::length(c.pointOnB - deepest->pointOnB);
            EXPECT_LE(d, kTol) << where << ": point on B ours (" << c.pointOnB.x << ", "
                               << c.pointOnB.y << ", " << c.pointOnB.z << ") reference ("
                               << deepest->pointOnB.x << ", " << deepest->pointOnB.y << ", "
                               << deepest->pointOnB.z << ") separation " << c.separation
                               << " reference " << deepest->distance << " points " << points.size();
            ok = ok && d <= kTol;
        }
        if (!ok) ++mismatches;
    }
    // The sample must exercise both outcomes and the point comparison.
    EXPECT_GT(stats.tested, 2000);
    EXPECT_GT(stats.bothContact, 600);
    EXPECT_GT(stats.pointsCompared, 300);
}

INSTANTIATE_TEST_SUITE_P(AllPairs, NarrowphaseOracle,
                         ::testing::Values(std::pair{ShapeKind::Sphere, ShapeKind::Sphere},
                                           std::pair{ShapeKind::Sphere, ShapeKind::Capsule},
                                           std::pair{ShapeKind::Sphere, ShapeKind::Box},
                                           std::pair{ShapeKind::Capsule, ShapeKind::Sphere},
                                           std::pair{ShapeKind::Capsule, ShapeKind::Capsule},
                                           std::pair{ShapeKind::Capsule, ShapeKind::Box},
                                           std::pair{ShapeKind::Box, ShapeKind::Sphere},
                                           std::pair{ShapeKind::Box, ShapeKind::Capsule},
                                           std::pair{ShapeKind::Box, ShapeKind::Box}),
                         [](const auto& info) {
                             return std::string(KindName(info.param.first)) + "_" +
                                    KindName(info.param.second);
                         });

// Casts meeting a surface more obliquely than this are judged on hit or miss
// only: the reference's stopping gap, divided by the cosine, is no longer small.
constexpr float kMinCosine = 0.2f;

class SphereCastOracle : public ::testing::TestWithParam<ShapeKind> {};

TEST_P(SphereCastOracle, AgreesWithReferenceSweepOnHitAndDistance) {
    const ShapeKind kind = GetParam();
    RandomShapes gen;
    gen.rng.seed(77u + static_cast<unsigned>(kind));
    int tested = 0, hits = 0, misses = 0, failures = 0;
    Reference ref;
    for (int iter = 0; iter < 2000 && failures < 10; ++iter) {
        Quat rot;
        const Shape target = gen.Make(kind, gen.UniformVec3(Vec3(-1), Vec3(1)), rot);
        const float radius = iter % 10 == 0 ? 0.0f : gen.Uniform(0.05f, 0.6f);
        const Vec3 origin = target.center + gen.RandomDirection() * gen.Uniform(2.5f, 5.0f);
        // Aim near the target so that about half the casts hit.
        const Vec3 aim = target.center + gen.RandomDirection() * gen.Uniform(0.0f, 1.5f);
        const Vec3 dir = glm::normalize(aim - origin);
        const float maxDistance = gen.Uniform(1.0f, 8.0f);

        CastResult hit;
        const bool ours = Narrowphase::SphereCast(origin, radius, dir, maxDistance, target, hit);
        if (Narrowphase::Collide(Shape::Sphere(origin, radius + kTol), target)) continue;
        CastResult tmp;
        if (Narrowphase::SphereCast(origin, radius + kTol, dir, maxDistance + kTol, target, tmp) !=
            Narrowphase::SphereCast(origin, std::max(0.0f, radius - kTol), dir, maxDistance - kTol,
                                    target, tmp))
            continue;  // grazing or ending at the surface
        ++tested;

        BtShape bt(target, rot);
        ref.world.addCollisionObject(&bt.object);
        bool theirs = false;
        float theirDistance = 0.0f, theirCosine = 0.0f;
        const btVector3 from = Bt(origin), to = Bt(origin + dir * maxDistance);
        {
            // Rays too go through the sweep: the reference's ray test casts
            // against a capsule's core segment and misses its radius.
            btSphereShape cast(radius);
            btTransform tf(btQuaternion::getIdentity(), from), tt(btQuaternion::getIdentity(), to);
            btCollisionWorld::ClosestConvexResultCallback cb(from, to);
            ref.world.convexSweepTest(&cast, tf, tt, cb);
            theirs = cb.hasHit();
            theirDistance = float(cb.m_closestHitFraction) * maxDistance;
            if (theirs) {
                // The reference's sweep advances until the gap falls under
                // 1e-3 and stops there, short of the contact by gap / cos.
                // One step of its own closest-point query closes that gap.
                btCollisionObject probe;
                probe.setCollisionShape(&cast);
                probe.setWorldTransform(
                    btTransform(btQuaternion::getIdentity(), Bt(origin + dir * theirDistance)));
                PairCollector gap(&probe);
                gap.m_closestDistanceThreshold = 0.01f;
                ref.world.contactPairTest(&probe, &bt.object, gap);
                const btVector3 normal = cb.m_hitNormalWorld.normalized();
                theirCosine = float(std::fabs(normal.dot(Bt(dir))));
                if (!gap.points.empty() && theirCosine > kMinCosine) {
                    float d = gap.points[0].distance;
                    for (const auto& p : gap.points) d = std::min(d, p.distance);
                    theirDistance += std::max(0.0f, d) / theirCosine;
                }
            }
        }
        ref.world.removeCollisionObject(&bt.object);

        const std::string where = std::string(KindName(kind)) + " iteration " +
                                  std::to_string(iter) + " radius " + std::to_string(radius);
        if (ours != theirs) {
            ADD_FAILURE() << where << ": hit ours " << ours << " reference " << theirs;
            ++failures;
            continue;
        }
        if (!ours) {
            ++misses;
            continue;
        }
        ++hits;
        if (theirCosine > kMinCosine && std::fabs(hit.distance - theirDistance) > kTol) {
            ADD_FAILURE() << where << ": distance ours " << hit.distance << " reference "
                          << theirDistance;
            ++failures;
        }
        // The reported point is on the target's surface and the normal faces the cast.
        const Vec3 centre = origin + dir * hit.distance;
        EXPECT_NEAR(glm::length(centre - hit.point), radius, 1e-3f) << where;
        EXPECT_LE(glm::dot(hit.normal, dir), 1e-3f) << where;
    }
    EXPECT_GT(hits, 300);
    EXPECT_GT(misses, 300);
    EXPECT_GT(tested, 1500);
}

INSTANTIATE_TEST_SUITE_P(AllShapes, SphereCastOracle,
                         ::testing::Values(ShapeKind::Sphere, ShapeKind::Capsule, ShapeKind::Box),
                         [](const auto& info) { return std::string(KindName(info.param)); });

// Hand-checked cases that pin the sign conventions the game relies on: a
// ball sinking into the ground gets the ground's top as its point and +Y as
// its normal.
struct ConventionCase {
    const char* name;
    Shape a, b;
    Vec3 pointOnB, normal;
    float separation;
};

TEST(Narrowphase, ConventionsOnHandCheckedCases) {
    const Quat id(1, 0, 0, 0);
    const ConventionCase cases[] = {
        {"ball into ground",
         Shape::Sphere({1, 0.4f, 2}, 0.5f),
         Shape::Box({0, -1, 0}, id, {10, 1, 10}),
         {1, 0, 2},
         {0, 1, 0},
         -0.1f},
        {"ground under ball",
         Shape::Box({0, -1, 0}, id, {10, 1, 10}),
         Shape::Sphere({1, 0.4f, 2}, 0.5f),
         {1, -0.1f, 2},
         {0, -1, 0},
         -0.1f},
        {"standing capsule against a lying one",
         Shape::Capsule({0, 1, 0}, id, 0.5f, 0.3f),
         Shape::Capsule({0.5f, 1.2f, 0}, AngleAxis(90.0f, {1, 0, 0}), 0.5f, 0.3f),
         {0.2f, 1.2f, 0},
         {-1, 0, 0},
         -0.1f},
        {"capsule foot in ground",
         Shape::Capsule({0, 0.75f, 0}, id, 0.5f, 0.3f),
         Shape::Box({0, -1, 0}, id, {10, 1, 10}),
         {0, 0, 0},
         {0, 1, 0},
         -0.05f},
        {"box on box",
         Shape::Box({0, 0.4f, 0}, id, {0.5f, 0.5f, 0.5f}),
         Shape::Box({0, -1, 0}, id, {10, 1, 10}),
         {0.5f, 0, 0.5f},
         {0, 1, 0},
         -0.1f},
    };
    for (const auto& c : cases) {
        ContactResult r;
        ASSERT_TRUE(Narrowphase::Collide(c.a, c.b, &r)) << c.name;
        EXPECT_NEAR(r.separation, c.separation, 1e-5f) << c.name;
        EXPECT_NEAR(glm::length(r.normal - c.normal), 0.0f, 1e-5f) << c.name;
        if (std::string(c.name) != "box on box") {
            EXPECT_NEAR(glm::length(r.pointOnB - c.pointOnB), 0.0f, 1e-5f) << c.name;
        } else {
            // Face on face: any corner of the clipped square is a deepest point.
            EXPECT_NEAR(r.pointOnB.y, 0.0f, 1e-5f);
            EXPECT_NEAR(std::fabs(r.pointOnB.x), 0.5f, 1e-5f);
        }
    }
    // Apart by a hair: no contact.
    EXPECT_FALSE(Narrowphase::Collide(Shape::Sphere({0, 0.501f, 0}, 0.5f),
                                      Shape::Box({0, -1, 0}, id, {1, 1, 1})));
}

// Two boxes whose shallowest axis (A's third edge with B's third) comes after
// another edge pair less than the face margin deeper: the shallower edge pair
// gives the depth and normal (a pair found by the reference).
TEST(Narrowphase, BoxPairTakesTheShallowerOfTwoNearlyTiedEdgeAxes) {
    auto box = [](const Vec3& center, const Vec3& half, const Vec3& x, const Vec3& y,
                  const Vec3& z) {
        Shape s = Shape::Box(center, Quat(1, 0, 0, 0), half);
        s.axes = glm::mat3(x, y, z);
        return s;
    };
    const Shape a =
        box({-0.9271758f, 0.9255562f, -2.5334878f}, {0.5551965f, 0.2325089f, 0.8660580f},
            {0.2691979f, 0.1842183f, 0.9453021f}, {0.1632675f, -0.9760578f, 0.1437175f},
            {0.9491449f, 0.1156487f, -0.2928295f});
    const Shape b =
        box({-1.1975549f, 0.6708947f, -3.1892481f}, {0.1561208f, 0.1719689f, 0.6035317f},
            {0.2868096f, -0.7266083f, 0.6243242f}, {0.8104849f, 0.5314907f, 0.2462353f},
            {-0.5107391f, 0.4353827f, 0.7413417f});
    ContactResult r;
    ASSERT_TRUE(Narrowphase::Collide(a, b, &r));
    EXPECT_NEAR(r.separation, -0.350350f, 2e-5f);
    const Vec3 edges = glm::normalize(glm::cross(a.axes[2], b.axes[2]));
    EXPECT_GT(glm::dot(r.normal, edges), 1.0f - 1e-5f);
}

TEST(Narrowphase, SphereCastSkipsShapesOverlappingAtTheOrigin) {
    const Quat id(1, 0, 0, 0);
    const Shape ground = Shape::Box({0, -1, 0}, id, {10, 1, 10});
    CastResult hit;
    ASSERT_TRUE(Narrowphase::SphereCast({2, 1, 3}, 0.25f, {0, -1, 0}, 10.0f, ground, hit));
    EXPECT_NEAR(hit.distance, 0.75f, 1e-5f);
    EXPECT_NEAR(glm::length(hit.point - Vec3(2, 0, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(hit.normal - Vec3(0, 1, 0)), 0.0f, 1e-5f);
    EXPECT_FALSE(Narrowphase::SphereCast({2, 0.1f, 3}, 0.25f, {0, -1, 0}, 10.0f, ground, hit));
    EXPECT_FALSE(Narrowphase::SphereCast({2, 1, 3}, 0.25f, {0, -1, 0}, 0.7f, ground, hit));
}

}  // namespace
}  // namespace engine
