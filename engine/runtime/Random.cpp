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

float UniformFloat(std::mt19937& rng, float a, float b) {
    float unit = static_cast<float>(static_cast<std::uint32_t>(rng())) / 4294967296.0f;
    if (unit >= 1.0f) unit = std::nextafter(1.0f, 0.0f);  // a draw that rounded up to 2^32
    return unit * (b - a) + a;
}

int UniformInt(std::mt19937& rng, int lo, int hi) {
    // Values in the range, counted from lo; 0 when it spans all 2^32.
    const std::uint32_t count =
        static_cast<std::uint32_t>(hi) - static_cast<std::uint32_t>(lo) + 1u;
    if (count == 0)
        return static_cast<int>(static_cast<std::uint32_t>(lo) + static_cast<std::uint32_t>(rng()));
    std::uint64_t product = std::uint64_t{static_cast<std::uint32_t>(rng())} * count;
    auto low = static_cast<std::uint32_t>(product);
    if (low < count) {
        // Reject the few products that would favour the low values.
        const std::uint32_t threshold = (0u - count) % count;
        while (low < threshold) {
            product = std::uint64_t{static_cast<std::uint32_t>(rng())} * count;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::uint32_t>(lo) +
                            static_cast<std::uint32_t>(product >> 32));
}

}  // namespace engine
