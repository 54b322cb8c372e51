#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Check.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Headroom.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace engine {

PhysicsWorld::~PhysicsWorld() {
    // The scene disables every component before it drops its systems, so
    // these are normally empty; never leave a component pointing here.
    for (Collider* c : colliders_) c->world_ = nullptr, c->slot_ = -1;
    for (Rigidbody* b : bodies_) b->world_ = nullptr, b->slot_ = -1;
}

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    if (auto* world = scene.GetSystem<PhysicsWorld>()) return *world;
    return scene.AddSystem<PhysicsWorld>(scene);
}

void PhysicsWorld::OnHierarchyChanged(GameObject& object, const Component* added) {
    // Rigidbody is final: its slot names it exactly, without a cast.
    if (added == nullptr || added->typeSlot() == Component::TypeSlotOf<Rigidbody>())
        Collider::ForgetBodies(object);
}

void PhysicsWorld::Register(Collider& c) {
    if (c.world_ == this) return;
    if (c.world_) c.world_->Unregister(c);
    c.world_ = this;
    c.bodyKnown_ = false;  // hierarchy changes while unregistered went unseen
    c.serial_ = nextSerial_++;
    c.slot_ = static_cast<std::int32_t>(colliders_.size());
    colliders_.push_back(&c);
    Kept kept;
    kept.serial = c.serial_;
    kept.trigger = c.isTrigger();
    kept_.push_back(kept);
    // The step's lists get room for every collider when the registry grows
    // (as colliders are made), so that a step in which more of them take
    // part than ever before allocates nothing.
    if (items_.capacity() < colliders_.capacity()) {
        kept_.reserve(colliders_.capacity());
        proxies_.reserve(colliders_.capacity());
        serials_.reserve(colliders_.capacity());
        shapes_.reserve(colliders_.capacity());
        items_.reserve(colliders_.capacity());
        grid_.Reserve(colliders_.capacity());
    }
}

void PhysicsWorld::KeepHeadroom() {
    // The candidate and touching pairs and their events get twice the most
    // any step has had, so a new peak before the next copy allocates nothing.
    grid_.KeepHeadroom();
    // A burst (a crowd released at once) can more than double them between
    // two copies; a few per collider covers that.
    ReserveGrowing(candidates_, std::max(2 * candidatePeak_, 4 * colliders_.size()));
    const std::size_t pairs = std::max(colliders_.size(), 2 * touchingPeak_);
    if (touchingNow_.capacity() >= pairs) return;
    for (auto* list : {&touchingNow_, &sortScratch_}) ReserveGrowing(*list, pairs);
    for (auto* list : {&touching_, &nowTouching_, &sortWords_, &sortWordSpare_})
        ReserveGrowing(*list, pairs);
    ReserveGrowing(events_, pairs);
    ReserveGrowing(fresh_, pairs);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (c.world_ != this) return;
    Collider* last = colliders_.back();
    colliders_[static_cast<std::size_t>(c.slot_)] = last;
    kept_[static_cast<std::size_t>(c.slot_)] = kept_.back();
    last->slot_ = c.slot_;
    colliders_.pop_back();
    kept_.pop_back();
    c.world_ = nullptr;
    c.slot_ = -1;
}

void PhysicsWorld::OnTriggerChanged(const Collider& c) {
    if (c.world_ == this) kept_[static_cast<std::size_t>(c.slot_)].trigger = c.isTrigger();
}

void PhysicsWorld::Register(Rigidbody& b) {
    if (b.world_ == this) return;
    if (b.world_) b.world_->Unregister(b);
    b.world_ = this;
    b.slot_ = static_cast<std::int32_t>(bodies_.size());
    bodies_.push_back(&b);
}

void PhysicsWorld::Unregister(Rigidbody& b) {
    if (b.world_ != this) return;
    // Bodies keep their registration order, which is the order they move in.
    bodies_.erase(bodies_.begin() + b.slot_);
    for (std::size_t i = static_cast<std::size_t>(b.slot_); i < bodies_.size(); ++i)
        bodies_[i]->slot_ = static_cast<std::int32_t>(i);
    b.world_ = nullptr;
    b.slot_ = -1;
}

namespace {

// The colliders, bodies and their objects lie apart in memory, and the step
// comes after the rest of the frame has had the caches: ask for the
// component a few places ahead, and for the object of the one half as far
// ahead (whose component has arrived by then), so that the walk waits on
// several loads at once instead of one after the other. Of a collider only
// the lines the step reads: the first (flags, object, class) and those past
// the base class (the shape's own values, next to the body lookup's flag).
template <class T>
void FetchAhead(const std::vector<T*>& list, std::size_t i) {
    constexpr std::size_t kAhead = 8;
    if (i + kAhead < list.size()) {
        const char* next = reinterpret_cast<const char*>(list[i + kAhead]);
        if constexpr (std::is_same_v<T, Collider>) {
            __builtin_prefetch(next);
            __builtin_prefetch(next + sizeof(Collider) - 8);
            __builtin_prefetch(next + sizeof(Collider) + 24);
        } else {
            for (std::size_t line = 0; line < sizeof(T); line += 64)
                __builtin_prefetch(next + line);
        }
    }
    if (i + kAhead / 2 < list.size()) {
        // The whole object: its flags and layer, and every part of its
        // transform the step reads or writes (pose, matrix, version).
        const char* object = reinterpret_cast<const char*>(&list[i + kAhead / 2]->gameObject());
        for (std::size_t line = 0; line < sizeof(GameObject); line += 64)
            __builtin_prefetch(object + line);
    }
}

// Component::isActiveAndEnabled and not marked for removal, inline: what a
// registered component needs to take part in a step.
bool TakesPart(const Component& c) {
    const GameObject& go = c.gameObject();
    return c.enabled() && !c.pendingRemoval() && go.activeInHierarchy() && !go.pendingRemoval();
}

}  // namespace

void PhysicsWorld::SortByKey(std::vector<std::pair<std::uint64_t, std::uint32_t>>& v,
                             std::vector<std::pair<std::uint64_t, std::uint32_t>>& scratch) {
    // A key is two serials (high << 32 | low), all of them within [least,
    // most]: the serials less `least`, side by side in 2 * bits bits, sort
    // as the keys do. Those bits are sorted a digit at a time, least
    // significant first, in as few passes of at most 12 bits as they take
    // (two for a few thousand colliders): linear in the pairs, where a
    // comparison sort of thousands of pairs is several times slower. Keys
    // are unique, so the order is the same as any sort's.
    if (v.size() < 2) return;
    std::uint32_t least = ~0u, most = 0;
    for (const auto& e : v) {
        const auto high = std::uint32_t(e.first >> 32), low = std::uint32_t(e.first);
        least = std::min({least, high, low});
        most = std::max({most, high, low});
    }
    const int bits = std::bit_width(most - least);
    auto packed = [least, bits](std::uint64_t key) {
        return std::uint64_t(std::uint32_t(key >> 32) - least) << bits |
               (std::uint32_t(key) - least);
    };
    constexpr int kMaxDigit = 12;
    const int passes = (2 * bits + kMaxDigit - 1) / kMaxDigit;
    const int digit = (2 * bits + passes - 1) / passes;
    const std::uint64_t mask = (std::uint64_t(1) << digit) - 1;
    std::array<std::uint32_t, (1u << kMaxDigit) + 1> count;
    // The passes over `list` (with `spare` of the same size), the digits
    // of an entry's sort bits starting at bit `from` of `sortBits(entry)`.
    auto radix = [&](auto& list, auto& spare, int from, auto&& sortBits) {
        for (int pass = 0, shift = from; pass < passes; ++pass, shift += digit) {
            std::fill(count.begin(), count.begin() + std::ptrdiff_t(mask + 2), 0u);
            for (const auto& e : list) ++count[((sortBits(e) >> shift) & mask) + 1];
            for (std::size_t d = 0; d <= mask; ++d) count[d + 1] += count[d];
            for (const auto& e : list) spare[count[(sortBits(e) >> shift) & mask]++] = e;
            list.swap(spare);
        }
    };
    if (2 * bits <= 32) {
        // Each entry as one word, its packed key above its candidate: half
        // the bytes to move in each pass, the digits read straight off it.
        sortWords_.resize(v.size());
        sortWordSpare_.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            sortWords_[i] = packed(v[i].first) << 32 | v[i].second;
        radix(sortWords_, sortWordSpare_, 32, [](std::uint64_t w) { return w; });
        const std::uint32_t lowMask = (std::uint32_t(1) << bits) - 1;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::uint64_t w = sortWords_[i];
            const auto p = std::uint32_t(w >> 32);
            v[i] = {std::uint64_t((p >> bits) + least) << 32 | ((p & lowMask) + least),
                    std::uint32_t(w)};
        }
        return;
    }
    scratch.resize(v.size());
    radix(v, scratch, 0, [&](const auto& e) { return packed(e.first); });
}

void PhysicsWorld::FixedStep() {
    Step(Time::fixedDeltaTime());
}

void PhysicsWorld::Step(float dt) {
    MoveBodies(dt);
    PlaceShapes();
    std::array<LayerMask, kLayerCount> masks;
    for (int l = 0; l < kLayerCount; ++l)
        masks[static_cast<std::size_t>(l)] = Physics::collisionMask(l);
    grid_.FindPairs(items_, masks.data(), candidates_);
    candidatePeak_ = std::max(candidatePeak_, candidates_.size());
    TestCandidates();
    MakeEvents();
    DeliverEvents();
}

void PhysicsWorld::MoveBodies(float dt) {
    const Vec3 gravity = Physics::gravity();
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        FetchAhead(bodies_, i);
        Rigidbody* body = bodies_[i];
        if (TakesPart(*body)) body->Step(dt, gravity);
    }
}

void PhysicsWorld::PlaceShapes() {
    // The shapes are copied side by side for the narrowphase, which reads
    // them in candidate order.
    proxies_.clear();
    serials_.clear();
    items_.clear();
    shapes_.clear();
    const std::uint64_t removals = Rigidbody::removals();
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        FetchAhead(colliders_, i);
        Collider* c = colliders_[i];
        if (!TakesPart(*c)) continue;  // registered: its world is this one
        Kept& k = kept_[i];
        c->PlaceAgainIfMoved(k.placed, k.inputs, k.version);
        // The body found last still stands unless the collider was told to
        // look again or some body was freed since (Rigidbody::removals).
        if (!c->bodyKnown_ || k.bodyCheck != removals) {
            k.dynamic = c->attachedRigidbody() != nullptr;
            k.bodyCheck = removals;
        }
        proxies_.push_back({c, k.serial, k.trigger});
        serials_.push_back(k.serial);
        shapes_.push_back(k.placed.shape);
        items_.push_back(
            {k.placed.bounds, static_cast<std::uint8_t>(c->gameObject().layer() & 31), k.dynamic});
    }
}

void PhysicsWorld::TestCandidates() {
    // The touching pairs, then in key order (the order of delivery).
    touchingNow_.clear();
    for (std::size_t k = 0; k < candidates_.size(); ++k) {
        // The shapes lie in collider order and the candidates come by
        // cell: ask for a later candidate's shapes while this one is tested.
        constexpr std::size_t kAhead = 8;
        if (k + kAhead < candidates_.size()) {
            const auto& later = candidates_[k + kAhead];
            for (const std::int32_t i : {later.first, later.second}) {
                const char* shape = reinterpret_cast<const char*>(&shapes_[std::size_t(i)]);
                __builtin_prefetch(shape);
                __builtin_prefetch(shape + sizeof(Shape) - 1);
            }
        }
        auto ia = static_cast<std::size_t>(candidates_[k].first);
        auto ib = static_cast<std::size_t>(candidates_[k].second);
        std::uint32_t sa = serials_[ia], sb = serials_[ib];
        if (sb < sa) std::swap(ia, ib), std::swap(sa, sb);  // the earlier enabled first
        if (!Narrowphase::Collide(shapes_[ia], shapes_[ib])) continue;
        touchingNow_.emplace_back(PairKey(sa, sb), static_cast<std::uint32_t>(k));
    }
    SortByKey(touchingNow_, sortScratch_);
    touchingPeak_ = std::max(touchingPeak_, touchingNow_.size());
}

void PhysicsWorld::MakeEvents() {
    // The touching pairs in key order, walked beside last step's, tell the
    // new ones; contacts are worked out for those only.
    nowTouching_.clear();
    fresh_.clear();
    auto before = touching_.begin();
    for (const auto& [key, k] : touchingNow_) {
        nowTouching_.push_back(key);
        while (before != touching_.end() && *before < key) ++before;
        if (before == touching_.end() || *before != key) fresh_.push_back(k);
    }
    touching_.swap(nowTouching_);
    // Each event holds handles to its two colliders, which the step has not
    // read since placing them: ask for the colliders a few events ahead,
    // then for their life tokens, which the handles share.
    events_.clear();
    auto colliderOf = [&](std::size_t f, bool second) {
        const auto& pair = candidates_[fresh_[f]];
        return proxies_[std::size_t(second ? pair.second : pair.first)].collider;
    };
    constexpr std::size_t kAhead = 4;
    for (std::size_t f = 0; f < fresh_.size(); ++f) {
        for (const bool second : {false, true}) {
            if (f + kAhead < fresh_.size()) __builtin_prefetch(colliderOf(f + kAhead, second));
            if (f + kAhead / 2 < fresh_.size())
                __builtin_prefetch(colliderOf(f + kAhead / 2, second)->lifeToken().get());
        }
        auto ia = static_cast<std::size_t>(candidates_[fresh_[f]].first);
        auto ib = static_cast<std::size_t>(candidates_[fresh_[f]].second);
        if (proxies_[ib].serial < proxies_[ia].serial) std::swap(ia, ib);
        const Proxy* pa = &proxies_[ia];
        const Proxy* pb = &proxies_[ib];
        Event e{PairKey(pa->serial, pb->serial),
                Ref<Collider>(pa->collider),
                Ref<Collider>(pb->collider),
                pa->serial,
                pb->serial,
                {},
                pa->trigger || pb->trigger};
        if (!e.trigger) Narrowphase::Collide(shapes_[ia], shapes_[ib], &e.contact);
        events_.push_back(std::move(e));
    }
}

void PhysicsWorld::DeliverEvents() {
    // After the pass, in key order. A callback cannot start another step,
    // but keep the batch apart from the member buffer all the same.
    std::vector<Event> batch;
    batch.swap(events_);
    for (const Event& e : batch) Deliver(e);
    batch.clear();
    if (events_.capacity() < batch.capacity()) events_.swap(batch);
}

namespace {

// Calls `fn` on every active, enabled component of the collider's object and,
// when its body sits on another object, of the body's object. Components
// added by the calls themselves wait for the next touch.
template <class Fn>
void NotifyReceivers(Collider& collider, Fn&& fn) {
    auto notifyObject = [&](GameObject& go) {
        if (go.pendingRemoval()) return;
        const std::size_t n = go.components().size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = go.components()[i].get();
            if (c->isActiveAndEnabled() && !c->pendingRemoval()) fn(*c);
        }
    };
    GameObject& own = collider.gameObject();
    Rigidbody* body = collider.attachedRigidbody();
    GameObject* bodyObject = body ? &body->gameObject() : nullptr;
    notifyObject(own);
    if (bodyObject && bodyObject != &own) notifyObject(*bodyObject);
}

Vec3 BodyVelocity(Collider& c) {
    Rigidbody* body = c.attachedRigidbody();
    return body ? body->stepVelocity() : Vec3(0.0f);
}

}  // namespace

void PhysicsWorld::Deliver(const Event& e) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b || !a->participating() || !b->participating()) return;
    if (a->serial_ != e.serialA || b->serial_ != e.serialB) return;  // disabled and enabled again
    if (e.trigger) {
        NotifyReceivers(*a, [&](Component& c) { c.OnTriggerEnter(*b); });
        NotifyReceivers(*b, [&](Component& c) { c.OnTriggerEnter(*a); });
        return;
    }
    // The two reports reuse their contact lists from one delivery to the
    // next (contacts are delivered mid-duel, where frames allocate nothing);
    // a delivery nested inside a callback takes fresh ones.
    static thread_local Collision spareA, spareB;
    static thread_local bool spareInUse = false;
    const bool nested = spareInUse;
    Collision freshA, freshB;
    Collision& forA = nested ? freshA : spareA;
    Collision& forB = nested ? freshB : spareB;
    spareInUse = true;
    const Vec3 relative = BodyVelocity(*a) - BodyVelocity(*b);
    forA.collider = b;
    forA.gameObject = &b->gameObject();
    forA.rigidbody = b->attachedRigidbody();
    forA.contacts.clear();
    forA.contacts.push_back({e.contact.pointOnB, e.contact.normal, e.contact.separation, a, b});
    forA.relativeVelocity = relative;
    forB.collider = a;
    forB.gameObject = &a->gameObject();
    forB.rigidbody = a->attachedRigidbody();
    forB.contacts.clear();
    forB.contacts.push_back({e.contact.pointOnA(), -e.contact.normal, e.contact.separation, b, a});
    forB.relativeVelocity = -relative;
    NotifyReceivers(*a, [&](Component& c) { c.OnCollisionEnter(forA); });
    NotifyReceivers(*b, [&](Component& c) { c.OnCollisionEnter(forB); });
    if (!nested) spareInUse = false;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius,
                                                   LayerMask mask) const {
    std::vector<Collider*> result;
    if (!PD_CHECK_DATA(radius >= 0.0f, "Physics.OverlapSphere: radius {} is negative", radius))
        return result;
    const Shape sphere = Shape::Sphere(center, radius);
    const Aabb box = sphere.bounds();
    std::vector<std::pair<std::uint32_t, Collider*>> found;
    for (Collider* c : colliders_) {
        if (!((mask >> (c->gameObject().layer() & 31)) & 1u) || !c->participating()) continue;
        const Collider::PlacedShape& placed = c->currentShape();
        if (!placed.bounds.Overlaps(box)) continue;
        if (Narrowphase::Collide(sphere, placed.shape)) found.emplace_back(c->serial_, c);
    }
    std::sort(found.begin(), found.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    result.reserve(found.size());
    for (const auto& f : found) result.push_back(f.second);
    return result;
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                              RaycastHit& hit, float maxDistance, LayerMask mask) const {
    const float len = glm::length(direction);
    if (!PD_CHECK_DATA(len > kNormalizeEpsilon && radius >= 0.0f && std::isfinite(maxDistance),
                       "Physics.SphereCast: needs a non-zero direction, a radius of 0 or more and "
                       "a finite distance (direction length {}, radius {}, distance {})",
                       len, radius, maxDistance))
        return false;
    if (maxDistance < 0.0f) return false;
    const Vec3 dir = direction / len;
    const Vec3 end = origin + dir * maxDistance;
    const Aabb swept{glm::min(origin, end) - Vec3(radius), glm::max(origin, end) + Vec3(radius)};
    bool any = false;
    float best = std::numeric_limits<float>::max();
    std::uint32_t bestSerial = 0;
    for (Collider* c : colliders_) {
        if (!((mask >> (c->gameObject().layer() & 31)) & 1u) || !c->participating()) continue;
        const Collider::PlacedShape& placed = c->currentShape();
        if (!placed.bounds.Overlaps(swept)) continue;
        CastResult r;
        if (!Narrowphase::SphereCast(origin, radius, dir, maxDistance, placed.shape, r)) continue;
        if (!any || r.distance < best || (r.distance == best && c->serial_ < bestSerial)) {
            any = true;
            best = r.distance;
            bestSerial = c->serial_;
            hit.point = r.point;
            hit.normal = r.normal;
            hit.distance = r.distance;
            hit.collider = c;
        }
    }
    return any;
}

}  // namespace engine
