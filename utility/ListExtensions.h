#pragma once
// Operations on indexable lists (anything with size() and operator[], such
// as std::vector or std::array).
//
// Form: static functions of ListExtensions taking the list first. A
// "missing" list is passed as a null pointer; the pointer overloads of
// GetRandom and IsNullOrEmpty accept one. Every random draw goes through the
// engine's shared generator, one draw per GetRandom and n - 1 per Shuffle.

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "engine/runtime/Random.h"

class ListExtensions {
public:
    ListExtensions() = delete;

    // A uniformly chosen element (one integer draw in [0, size)), or the
    // empty value of the element type (value-initialised: nullptr, 0, "")
    // without a draw when the list is missing or empty.
    template <class List>
    requires(!std::is_pointer_v<List>) static auto GetRandom(const List& ts) {
        using T = std::decay_t<decltype(ts[0])>;
        const std::size_t count = std::size(ts);
        if (count == 0) return T{};
        const int k = engine::Random::Range(0, static_cast<int>(count));
        return T(ts[static_cast<std::size_t>(k)]);
    }
    template <class List>
    static auto GetRandom(const List* ts) {
        using T = std::decay_t<decltype((*ts)[0])>;
        return ts ? GetRandom(*ts) : T{};
    }

    // True when the list is missing or has no elements.
    template <class List>
    requires(!std::is_pointer_v<List>) static bool IsNullOrEmpty(const List& ts) {
        return std::size(ts) == 0;
    }
    template <class List>
    static bool IsNullOrEmpty(const List* ts) {
        return ts == nullptr || std::size(*ts) == 0;
    }

    // In-place forward Fisher-Yates shuffle: for i = 0 .. n - 2 draws j in
    // [i, n) and exchanges the elements at i and j. Exactly n - 1 draws for
    // n >= 2, none for 0 or 1 element.
    template <class List>
    static void Shuffle(List& ts) {
        const int n = static_cast<int>(std::size(ts));
        for (int i = 0; i + 1 < n; ++i) {
            const int j = engine::Random::Range(i, n);
            auto atI = std::move(ts[static_cast<std::size_t>(i)]);
            auto atJ = std::move(ts[static_cast<std::size_t>(j)]);
            ts[static_cast<std::size_t>(i)] = std::move(atJ);
            ts[static_cast<std::size_t>(j)] = std::move(atI);
        }
    }

    // The text forms ({fmt} "{}") of predicate(element), in index order,
    // joined with no separator; no text at all (nullopt) for an empty list,
    // as distinct from an empty text.
    template <class List, class Predicate>
    static std::optional<std::string> ToString(const List& ts, Predicate&& predicate) {
        const std::size_t count = std::size(ts);
        if (count == 0) return std::nullopt;
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            fmt::format_to(std::back_inserter(text), "{}", predicate(ts[i]));
        return text;
    }
};
