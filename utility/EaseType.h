#pragma once
// The utility library's ease kinds, selected by authored integer values.
// These are separate from the tweening library's engine::Ease; the two sets
// are not interchangeable.

#include <string_view>

enum class EaseType : int {
    Linear = 0,
    QuadraticEaseIn = 1,
    QuadraticEaseOut = 2,
    QuadraticEaseInOut = 3,
    CubicEaseIn = 4,
    CubicEaseOut = 5,
    CubicEaseInOut = 6,
    QuarticEaseIn = 7,
    QuarticEaseOut = 8,
    QuarticEaseInOut = 9,
    QuinticEaseIn = 10,
    QuinticEaseOut = 11,
    QuinticEaseInOut = 12,
    SineEaseIn = 13,
    SineEaseOut = 14,
    SineEaseInOut = 15,
    CircularEaseIn = 16,
    CircularEaseOut = 17,
    CircularEaseInOut = 18,
    ExponentialEaseIn = 19,
    ExponentialEaseOut = 20,
    ExponentialEaseInOut = 21,
    ElasticEaseIn = 22,
    ElasticEaseOut = 23,
    ElasticEaseInOut = 24,
    BackEaseIn = 25,
    BackEaseOut = 26,
    BackEaseInOut = 27,
    BounceEaseIn = 28,
    BounceEaseOut = 29,
    BounceEaseInOut = 30,
};

// Number of defined kinds; valid values are 0 to EaseTypeCount - 1.
inline constexpr int EaseTypeCount = 31;

// The enumerator's name ("CubicEaseIn"); "Linear" for a value out of range,
// since such a value eases linearly.
std::string_view ToString(EaseType type);
// Parses an enumerator name exactly (case-sensitive); false when unknown, and
// `out` is left unchanged. Used by asset loaders.
bool ParseEaseType(std::string_view name, EaseType& out);
