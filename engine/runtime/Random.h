#pragma once
// The one shared random source of the game. Every draw in the game comes from
// here, so the order and number of draws is part of the behaviour: one seed
// and one input script give one outcome.

#include <cstdint>
#include <random>

#include <glm/vec2.hpp>

namespace engine {

class Random {
public:
    // Restarts the sequence from `seed`.
    static void Seed(std::uint32_t seed);
    // Seeds from the clock; what play does when no seed is given.
    static void SeedFromTime();

    // Uniform float in [min, max], both bounds included. One draw.
    static float Range(float min, float max);
    // Uniform int in [min, max): the upper bound is excluded; min when
    // max <= min (still one draw). One draw.
    static int Range(int min, int max);
    // Uniform float in [0, 1], both included. One draw.
    static float Value();
    // Uniform point inside the unit circle. Two draws.
    static glm::vec2 InsideUnitCircle();

    // Draws made since the last Seed; lets tests check draw counts.
    static std::uint64_t DrawCount();
};

// Draws from a generator of one's own (a bot's, a tool's) that give the same
// values with every standard library: the library's distributions choose
// their own algorithms, so these spell out one (GCC's: a 24-bit canonical
// float scaled to the range; an integer by Lemire's multiply-and-reject).
// Uniform float in [a, b) for a < b. One draw.
float UniformFloat(std::mt19937& rng, float a, float b);
// Uniform int in [lo, hi], both included, for lo <= hi. One draw or more.
int UniformInt(std::mt19937& rng, int lo, int hi);

}  // namespace engine
