#include "app/arena/Accessibility.h"

#include <gtest/gtest.h>

#include "engine/runtime/Settings.h"

namespace {

// Reduced motion follows the system's wish until the player chooses; the
// command line's turns it on for the run whatever is stored.
TEST(AccessibilityTest, TheChoiceBeatsTheSystemAndTheOptionBeatsBoth) {
    struct Case {
        bool system;
        int stored;  // -1: nothing stored
        bool forced;
        bool expected;
    };
    const Case cases[] = {
        {false, -1, false, false}, {true, -1, false, true}, {true, 0, false, false},
        {false, 1, false, true},   {false, 0, true, true},
    };
    for (const Case& c : cases) {
        engine::Settings::UseMemory();
        Accessibility::SetSystemReducedMotion(c.system);
        if (c.stored >= 0) engine::Settings::SetInt(Accessibility::kReducedMotionKey, c.stored);
        Accessibility::ForceReducedMotion(c.forced);
        EXPECT_EQ(Accessibility::ReducedMotion(), c.expected)
            << c.system << " " << c.stored << " " << c.forced;
    }
    Accessibility::SetSystemReducedMotion(false);
    Accessibility::ForceReducedMotion(false);
    engine::Settings::UseMemory();
}

}  // namespace
