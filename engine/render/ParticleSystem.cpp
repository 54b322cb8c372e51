/*
 * Runs particle effects on the CPU: an emission clock decides how many particles are due, Emit
 * creates them, and Simulate ages, moves and removes them. Awake registers the effect with the
 * animation system and may start it. Play resets the clock, which EmitFor then advances for both
 * Simulate and AdvanceEmission; the latter makes no particles. Play, Stop, Clear and IsAlive go
 * through ForFamily to reach the effects on child objects too.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render/AnimationSystem.h"
#include "engine/runtime/GameObject.h"

namespace engine {

namespace {

const Vec3 kGravity(0.0f, -9.81f, 0.0f);

std::uint32_t NextSeed() {
    static std::uint32_t counter = 0x9E3779B9u;
    counter = counter * 1664525u + 1013904223u;
    // Zero is replaced because the xorshift in NextRandom would stay at 0 forever. SetRandomSeed
    // guards against it the same way.
    return counter ? counter : 1u;
}

}  // namespace

ParticleSystem::ParticleSystem() : texture(Texture::SoftDot()), rng_(NextSeed()) {}

void ParticleSystem::Awake() {
    AnimationSystem::Ensure(gameObject().scene()).Register(*this);
    // Starts this effect alone, so each effect below it follows its own playOnAwake.
    if (main_.playOnAwake) Play(false);
}

float ParticleSystem::NextRandom() {
    // xorshift32: cheap, and independent of the game's shared random source.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The shift keeps 24 bits, which a float holds exactly. The largest result is 16777215 /
    // 16777216, so 1 is never returned.
    return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

namespace {

// Walks the object and its descendants depth first, skipping components about to be removed. PS
// may be const, which lets both ForFamily overloads share the walk. Other effects on the same
// object are visited as well.
template <class PS, class F>
void VisitEffects(const GameObject& go, F& fn) {
    for (const auto& c : go.components())
        if (!c->pendingRemoval())
            if (auto* ps = dynamic_cast<PS*>(c.get())) fn(*ps);
    for (const Transform* child : go.transform().children())
        VisitEffects<PS>(child->gameObject(), fn);
}

}  // namespace

template <class F>
void ParticleSystem::ForFamily(bool withChildren, F&& fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    VisitEffects<ParticleSystem>(gameObject(), fn);
}

template <class F>
void ParticleSystem::ForFamily(bool withChildren, F&& fn) const {
    if (!withChildren) {
        fn(*this);
        return;
    }
    VisitEffects<const ParticleSystem>(gameObject(), fn);
}

void ParticleSystem::ReserveForLiveParticles() {
    // A particle lives startLifetime seconds, so at most the bursts and the
    // rate of that many seconds (plus one cycle's worth for rounding) are
    // alive at once; looping cycles add one burst per cycle started.
    const float lifetime = std::max(1e-3f, main_.startLifetime);
    const float duration = std::max(1e-3f, main_.duration);
    const float cycles = main_.loop ? std::ceil(lifetime / duration) + 1.0f : 1.0f;
    // For a looping effect with a burst of 20, a rate of 10, a lifetime of 2 and a duration of 1,
    // this gives 20 * 3 + 10 * 3 + 2 = 92.
    const float bound = static_cast<float>(std::max(emission_.burstCount, 0)) * cycles +
                        std::max(emission_.rateOverTime, 0.0f) * (lifetime + duration) + 2.0f;
    const int cap = std::max(0, main_.maxParticles);
    particles_.reserve(static_cast<std::size_t>(std::min(static_cast<float>(cap), bound)));
}

void ParticleSystem::Play(bool withChildren) {
    ForFamily(withChildren, [](ParticleSystem& ps) {
        // Particles left over from an earlier run are kept and finish their lives alongside the
        // new ones.
        if (ps.emitting_) return;
        ps.emitting_ = true;
        ps.cycleTime_ = 0.0f;
        ps.rateCarry_ = 0.0f;
        ps.burstDone_ = false;
        ps.delayLeft_ = std::max(0.0f, ps.main_.startDelay);
        ps.ReserveForLiveParticles();
    });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForFamily(withChildren, [&](ParticleSystem& ps) {
        ps.emitting_ = false;
        if (behavior == StopBehavior::StopEmittingAndClear) ps.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForFamily(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    bool alive = false;
    ForFamily(withChildren, [&](const ParticleSystem& ps) { alive = alive || ps.isPlaying(); });
    return alive;
}

void ParticleSystem::Emit(int count) {
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Vec3 up = Normalize(t.up());
    const Vec3 right = Normalize(t.right());
    const Vec3 fwd = Normalize(t.forward());
    // Particles beyond maxParticles are dropped, not postponed. Both shapes take five random
    // numbers per particle, so changing the number or order of the draws changes what a given seed
    // produces.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < main_.maxParticles; ++i) {
        Vec3 dir;
        if (shape_.shape == ParticleShape::Sphere) {
            // Uniform on the sphere: z uniform in [-1, 1], angle uniform.
            const float z = NextRandom() * 2.0f - 1.0f;
            const float a = NextRandom() * 6.2831853f;
            const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            dir = Vec3(r * std::cos(a), z, r * std::sin(a));
        } else {
            // Uniform over the cap of the cone around the object's up axis.
            const float cosMax = std::cos(std::clamp(shape_.angle, 0.0f, 180.0f) * kDeg2Rad);
            // c is the cosine of the tilt from the up axis. At 25 degrees it lies between about
            // 0.906 and 1; at 180 degrees it covers -1 to 1, a full sphere.
            const float c = 1.0f - NextRandom() * (1.0f - cosMax);
            const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
            const float a = NextRandom() * 6.2831853f;
            dir = up * c + right * (s * std::cos(a)) + fwd * (s * std::sin(a));
        }
        const float spread = NextRandom() * 2.0f - 1.0f;
        const float sizeSpread = NextRandom() * 2.0f - 1.0f;
        const float radial = shape_.radius * NextRandom();
        Particle p;
        p.position = origin + dir * radial;
        p.velocity = dir * (main_.startSpeed * (1.0f + main_.startSpeedSpread * spread));
        p.color = main_.startColor;
        p.size = std::max(0.0f, main_.startSize * (1.0f + main_.startSizeSpread * sizeSpread));
        p.age = 0.0f;
        p.lifetime = std::max(1e-3f, main_.startLifetime);
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0.0f) return;
    if (emitting_) EmitFor(seconds, true);
    // Emission comes first so a burst fired at the start of this step ages
    // with it, as if emitted at the step's beginning.
    const Vec3 g = kGravity * main_.gravityModifier;
    // The clamp stops strong drag from reversing the motion: drag 2 over 0.6 seconds would
    // otherwise give -0.2.
    const float keep = std::max(0.0f, 1.0f - main_.drag * seconds);
    std::size_t live = 0;
    for (Particle& p : particles_) {
        p.age += seconds;
        if (p.age >= p.lifetime) continue;
        p.velocity = (p.velocity + g * seconds) * keep;
        p.position += p.velocity * seconds;
        // Survivors move to the front in their old order. live never passes the particle being
        // read, so nothing unread is overwritten.
        particles_[live++] = p;
    }
    particles_.resize(live);
}

void ParticleSystem::AdvanceEmission(float seconds) {
    if (seconds <= 0.0f) return;
    // With no particles held, isPlaying() depends on emission alone.
    particles_.clear();
    if (emitting_) EmitFor(seconds, false);
}

void ParticleSystem::EmitFor(float seconds, bool make) {
    float dt = seconds;
    if (delayLeft_ > 0.0f) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0.0f) return;
        // The part of the step after the delay ran out still counts: 0.5 left and a step of 0.7
        // leave 0.2 seconds of emission.
        dt = -delayLeft_;
        delayLeft_ = 0.0f;
    }
    if (!burstDone_) {
        burstDone_ = true;
        if (make) Emit(emission_.burstCount);
    }
    rateCarry_ += emission_.rateOverTime * dt;
    // Only whole particles are emitted and the fraction is carried over, so the rate holds at any
    // frame length. At 30 per second and 1/60 second steps, every second step emits one.
    const int n = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(n);
    if (make) Emit(n);
    cycleTime_ += dt;
    const float duration = std::max(1e-3f, main_.duration);
    if (cycleTime_ >= duration) {
        if (main_.loop) {
            cycleTime_ = std::fmod(cycleTime_, duration);
            // The next cycle's burst comes with the next call, while fmod keeps the time already
            // spent in that cycle.
            burstDone_ = false;
        } else {
            emitting_ = false;
        }
    }
}

}  // namespace engine
