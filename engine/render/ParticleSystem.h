#pragma once
// A CPU particle effect. Particles are simulated in world space every frame
// by the animation system (a scene that draws nothing runs only the emission
// cycles: AnimationSystem::SetParticlesDrawn) and drawn as camera-facing
// soft dots in one instanced call per texture. An effect's children are the
// ParticleSystem components on its descendant objects; the *withChildren
// operations reach them too.
//
// One cycle lasts main().duration seconds: the burst is emitted at its
// start, then `rateOverTime` particles per second; a looping effect starts
// the next cycle, a non-looping one stops emitting at the end. The effect
// stays "playing" until it stopped emitting and its last particle died.
//
// Random spreads come from the effect's own generator, never from the
// game's shared random source, so effects do not change the game's draws.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Texture.h"
#include "engine/runtime/BlockPool.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

enum class ParticleSystemStopBehavior {
    StopEmittingAndClear = 0,  // stop emitting and remove the live particles
    StopEmitting = 1,          // stop emitting; live particles finish their life
};
using StopBehavior = ParticleSystemStopBehavior;

enum class ParticleShape { Cone, Sphere };

// The effect's main settings.
struct ParticleMain {
    float duration = 1.0f;  // seconds of one emission cycle
    bool loop = false;
    float startDelay = 0.0f;        // seconds before the first cycle
    float startLifetime = 1.0f;     // seconds each particle lives
    float startSpeed = 5.0f;        // world units per second
    float startSpeedSpread = 0.3f;  // speeds vary by +/- this fraction
    float startSize = 0.2f;         // world units across
    float startSizeSpread = 0.3f;   // sizes vary by +/- this fraction
    Color startColor = Colors::White;
    float gravityModifier = 1.0f;  // times the world gravity (0, -9.81, 0)
    float drag = 0.0f;             // fraction of speed lost per second
    int maxParticles = 1000;
    bool playOnAwake = true;
    // Size and alpha shrink towards 0 over each particle's life when true.
    bool shrinkOverLifetime = true;
    bool fadeOverLifetime = true;
};

struct ParticleEmission {
    int burstCount = 20;        // particles at the start of each cycle
    float rateOverTime = 0.0f;  // particles per second during the cycle
};

struct ParticleShapeSettings {
    ParticleShape shape = ParticleShape::Cone;
    // Cone: half-angle in degrees around the object's +Y; sphere: unused.
    float angle = 25.0f;
    // Particles start within this radius of the object's position.
    float radius = 0.1f;
};

struct Particle {
    Vec3 position;
    Vec3 velocity;
    Color color;
    float size;
    float age;
    float lifetime;
};

class ParticleSystem : public Component {
public:
    ParticleSystem();

    ParticleMain& main() { return main_; }
    const ParticleMain& main() const { return main_; }
    ParticleEmission& emission() { return emission_; }
    const ParticleEmission& emission() const { return emission_; }
    ParticleShapeSettings& shape() { return shape_; }
    const ParticleShapeSettings& shape() const { return shape_; }
    // The dot drawn for each particle (Texture::SoftDot() by default).
    std::shared_ptr<Texture> texture;

    // Sets main().startColor (new particles only).
    void SetStartColor(const Color& c) { main_.startColor = c; }

    // Starts emitting from the beginning of a cycle; does nothing to an
    // effect that is already emitting.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmittingAndClear);
    // Removes the live particles; emission goes on if it was on.
    void Clear(bool withChildren = true);
    // Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    // Live particles of this effect (children not counted).
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // True when this effect (or, with children, any child) is playing.
    bool IsAlive(bool withChildren = true) const;
    // Seconds into the current cycle.
    float time() const { return cycleTime_; }
    // Emits `count` particles now, whatever the state.
    void Emit(int count);
    // Advances this effect alone by `seconds` (the animation system calls it
    // every frame with the scaled frame time).
    void Simulate(float seconds);
    // Advances the emission cycle alone, making no particles, for a scene
    // that draws none: isEmitting(), time() and the end of a non-looping
    // cycle follow as in Simulate, and the effect holds no live particles.
    void AdvanceEmission(float seconds);
    // Pooled: an effect is a template copy, and its list takes the storage
    // of a removed effect's.
    using ParticleList = std::vector<Particle, BlockPool::Allocator<Particle>>;
    const ParticleList& particles() const { return particles_; }

    // Restarts the effect's own random sequence.
    void SetRandomSeed(std::uint32_t seed) { rng_ = seed ? seed : 1u; }

    void Awake() override;

private:
    // Calls fn on this effect and, with children, on every effect below it
    // (inactive ones too), walking the hierarchy without a list.
    template <class F>
    void ForFamily(bool withChildren, F&& fn);
    template <class F>
    void ForFamily(bool withChildren, F&& fn) const;
    // Room for every particle the effect can hold at once, so emitting
    // never grows the list while it plays.
    void ReserveForLiveParticles();
    float NextRandom();  // uniform in [0, 1)
    // The emission cycle for `seconds`; particles are made only with `make`.
    void EmitFor(float seconds, bool make);

    ParticleMain main_;
    ParticleEmission emission_;
    ParticleShapeSettings shape_;
    ParticleList particles_;
    bool emitting_ = false;
    float delayLeft_ = 0.0f;
    float cycleTime_ = 0.0f;
    float rateCarry_ = 0.0f;
    bool burstDone_ = false;
    std::uint32_t rng_;
};

}  // namespace engine
