#pragma once
// BaseRange<T>: an authored pair of bounds. Ranges are plain aggregates so
// that assets and code can write them directly (`FloatRange{2.0f, 6.0f}`).
// Nothing checks or reorders the bounds: `min` is authored not above `max`.
//
// Every concrete range offers the same operations:
//   T    Get(float t)   value at fraction t (clamped to [0, 1]) from min to max
//   T    Get()          random value between the bounds (shared random source)
//   T    Clamp(T val)   val brought within the bounds
//   void Clamp(T* val)  the same, written back (nothing for nullptr)
//   bool IsInRangeExclusive(T val), IsInRangeInclusive(T val)
// A NaN is in no range.

#include <concepts>

template <class T>
struct BaseRange {
    T min{};
    T max{};
};

// What every concrete range provides, for code generic over ranges.
template <class R, class T>
concept RangeOf = std::derived_from<R, BaseRange<T>> && requires(const R r, T v, T* p, float t) {
    { r.Get(t) } -> std::same_as<T>;
    { r.Get() } -> std::same_as<T>;
    { r.Clamp(v) } -> std::same_as<T>;
    r.Clamp(p);
    { r.IsInRangeExclusive(v) } -> std::same_as<bool>;
    { r.IsInRangeInclusive(v) } -> std::same_as<bool>;
};
