/*
 * Converts ease kinds to names and back through one table indexed by the enumerator's integer
 * value, so both directions agree only while the table follows the enum's order.
 */
#include "utility/EaseType.h"

#include <array>

namespace {

// The position is the value: "CubicEaseIn" sits at index 4, as EaseType::CubicEaseIn = 4. Surplus
// names fail to compile, but a shortfall would compile and leave empty entries at the end.
constexpr std::array<std::string_view, EaseTypeCount> kNames = {
    "Linear",
    "QuadraticEaseIn",
    "QuadraticEaseOut",
    "QuadraticEaseInOut",
    "CubicEaseIn",
    "CubicEaseOut",
    "CubicEaseInOut",
    "QuarticEaseIn",
    "QuarticEaseOut",
    "QuarticEaseInOut",
    "QuinticEaseIn",
    "QuinticEaseOut",
    "QuinticEaseInOut",
    "SineEaseIn",
    "SineEaseOut",
    "SineEaseInOut",
    "CircularEaseIn",
    "CircularEaseOut",
    "CircularEaseInOut",
    "ExponentialEaseIn",
    "ExponentialEaseOut",
    "ExponentialEaseInOut",
    "ElasticEaseIn",
    "ElasticEaseOut",
    "ElasticEaseInOut",
    "BackEaseIn",
    "BackEaseOut",
    "BackEaseInOut",
    "BounceEaseIn",
    "BounceEaseOut",
    "BounceEaseInOut",
};

}  // namespace

std::string_view ToString(EaseType type) {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= EaseTypeCount) return kNames[0];
    return kNames[static_cast<std::size_t>(index)];
}

bool ParseEaseType(std::string_view name, EaseType& out) {
    for (int i = 0; i < EaseTypeCount; ++i) {
        if (kNames[static_cast<std::size_t>(i)] == name) {
            out = static_cast<EaseType>(i);
            return true;
        }
    }
    return false;
}
