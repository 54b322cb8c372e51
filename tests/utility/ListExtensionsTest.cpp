/*
 * Checks the list helpers for shuffling, random picking, emptiness and joining to text. The random
 * tests share one global generator: seeding it replays the same draws and sets the draw count back
 * to zero. They therefore seed, work out the result by hand, seed again and run the helper. This
 * fixes the number and order of draws as well as the outcome, since one draw more would shift the
 * random results that follow.
 */
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "engine/runtime/Random.h"
#include "utility/ListExtensions.h"

using engine::Random;

namespace {

TEST(ListExtensionsTest, ShuffleMakesOneDrawPerPositionButTheLastInOrder) {
    for (int n : {2, 3, 7, 20}) {
        std::vector<int> list(static_cast<std::size_t>(n));
        std::iota(list.begin(), list.end(), 0);

        // The same seed replayed by hand: position i swaps with a draw from
        // [i, n), positions in increasing order.
        Random::Seed(1234u + static_cast<unsigned>(n));
        std::vector<int> expected = list;
        // The last position is left out because it could only swap with itself. For n = 3 there
        // are two draws, from [0, 3) and from [1, 3).
        for (int i = 0; i < n - 1; ++i) {
            const int j = Random::Range(i, n);
            std::swap(expected[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(j)]);
        }

        Random::Seed(1234u + static_cast<unsigned>(n));
        ListExtensions::Shuffle(list);
        EXPECT_EQ(Random::DrawCount(), static_cast<std::uint64_t>(n - 1)) << "n = " << n;
        EXPECT_EQ(list, expected) << "n = " << n;
    }
}

TEST(ListExtensionsTest, ShuffleOfTwoSwapsExactlyWhenItDrawsOne) {
    bool sawSwap = false;
    bool sawKeep = false;
    for (unsigned seed = 1; seed < 40; ++seed) {
        Random::Seed(seed);
        const int draw = Random::Range(0, 2);
        Random::Seed(seed);
        std::vector<std::string> list = {"a", "b"};
        ListExtensions::Shuffle(list);
        EXPECT_EQ(Random::DrawCount(), 1u);
        const std::vector<std::string> swapped = {"b", "a"};
        const std::vector<std::string> kept = {"a", "b"};
        // A draw of 0 swaps the first element with itself, which keeps the order.
        EXPECT_EQ(list, draw == 1 ? swapped : kept);
        (draw == 1 ? sawSwap : sawKeep) = true;
    }
    // Guards the test itself: if all the seeds drew the same value, one of the two outcomes would
    // never have been checked.
    EXPECT_TRUE(sawSwap && sawKeep);
}

TEST(ListExtensionsTest, ShuffleOfZeroOrOneElementDrawsNothing) {
    Random::Seed(5);
    std::vector<int> empty;
    ListExtensions::Shuffle(empty);
    std::array<int, 1> one = {42};
    ListExtensions::Shuffle(one);
    EXPECT_EQ(Random::DrawCount(), 0u);
    EXPECT_EQ(one[0], 42);
}

TEST(ListExtensionsTest, GetRandomDrawsOnceAndOnlyFromANonEmptyList) {
    Random::Seed(77);
    const int expectedIndex = Random::Range(0, 5);
    Random::Seed(77);
    const std::vector<int> five = {10, 11, 12, 13, 14};
    // Each value is its index plus 10, so the result tells which index was drawn.
    EXPECT_EQ(ListExtensions::GetRandom(five), 10 + expectedIndex);
    EXPECT_EQ(Random::DrawCount(), 1u);

    // One element: still one draw.
    Random::Seed(3);
    const std::vector<std::string> single = {"only"};
    EXPECT_EQ(ListExtensions::GetRandom(single), "only");
    EXPECT_EQ(Random::DrawCount(), 1u);

    // Missing or empty: the empty value, no draw.
    Random::Seed(3);
    const std::vector<int*> noPointers;
    // The empty value depends on the element type: a null pointer here, an empty string below.
    EXPECT_EQ(ListExtensions::GetRandom(noPointers), nullptr);
    const std::vector<std::string>* missing = nullptr;
    EXPECT_EQ(ListExtensions::GetRandom(missing), "");
    EXPECT_EQ(Random::DrawCount(), 0u);
}

TEST(ListExtensionsTest, IsNullOrEmpty) {
    const std::vector<int>* missing = nullptr;
    const std::vector<int> empty;
    const std::vector<int> one = {1};
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty(missing));
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty(empty));
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty(&empty));
    EXPECT_FALSE(ListExtensions::IsNullOrEmpty(one));
    EXPECT_FALSE(ListExtensions::IsNullOrEmpty(&one));
}

TEST(ListExtensionsTest, ToStringJoinsWithoutSeparatorAndGivesNoTextForAnEmptyList) {
    const std::vector<int> values = {1, 22, 3};
    // The doubled values 2, 44 and 6 run together.
    EXPECT_EQ(ListExtensions::ToString(values, [](int v) { return v * 2; }), "2446");
    const std::vector<float> halves = {0.5f, 1.5f};
    EXPECT_EQ(ListExtensions::ToString(halves, [](float v) { return v; }), "0.51.5");
    const std::vector<std::string> empty;
    // An empty list gives no text at all, while a list holding one blank string gives an empty
    // text, so a caller can tell the two apart.
    EXPECT_EQ(ListExtensions::ToString(empty, [](const std::string& s) { return s; }),
              std::nullopt);
    const std::vector<std::string> blank = {""};
    EXPECT_EQ(ListExtensions::ToString(blank, [](const std::string& s) { return s; }),
              std::optional<std::string>(""));
}

}  // namespace
