// Built as a release build would be, so the check shown here is the one that
// stays when asserts are compiled out.
#ifndef NDEBUG
#define NDEBUG
#endif

#include "engine/runtime/Ref.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Target : engine::Object {
    int value = 7;
};

TEST(RefTest, LiveTargetIsReachedAndARemovedOneIsEmpty) {
    auto target = std::make_unique<Target>();
    engine::Ref<Target> ref(target.get());
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->value, 7);
    EXPECT_EQ((*ref).value, 7);
    target.reset();
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
}

// Dereferencing a removed or empty handle stops with a message in every
// build, never reads the freed object.
TEST(RefDeathTest, RemovedOrEmptyTargetStopsWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto target = std::make_unique<Target>();
    engine::Ref<Target> ref(target.get());
    target.reset();
    EXPECT_DEATH((void)ref->value, "Ref: access to a removed or empty target");
    EXPECT_DEATH((void)(*ref).value, "Ref: access to a removed or empty target");
    engine::Ref<Target> empty;
    EXPECT_DEATH((void)empty->value, "Ref: access to a removed or empty target");
}

}  // namespace
