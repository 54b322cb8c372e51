#include "engine/runtime/Random.h"

#include <chrono>
#include <cmath>
#include <random>

namespace engine {
namespace {

struct RandomState {
    std::mt19937 gen{std::random_device{}()};
    std::uint64_t draws = 0;
};

RandomState& State() {
    static RandomState state;
    return state;
}

std::uint32_t Next() {
    auto& s = State();
    ++s.draws;
    return s.gen();
}

}  // namespace

void Random::Seed(std::uint32_t seed) {
    State().gen.seed(seed);
    State().draws = 0;
}

void Random::SeedFromTime() {
    auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    Seed(static_cast<std::uint32_t>(now ^ (now >> 32)));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps: both 0 and 1 are reachable and
    // every step is exactly representable in a float.
    return static_cast<float>(Next() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float min, float max) {
    float v = min + (max - min) * Value();
    // Rounding must not leave the closed interval.
    if (min <= max) return std::fmin(std::fmax(v, min), max);
    return std::fmin(std::fmax(v, max), min);
}

int Random::Range(int min, int max) {
    std::uint32_t bits = Next();
    if (max <= min) return min;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>((bits * span) >> 32));
}

glm::vec2 Random::InsideUnitCircle() {
    float angle = Value() * 6.2831855f;
    float radius = std::sqrt(Value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

std::uint64_t Random::DrawCount() {
    return State().draws;
}

}  // namespace engine
