/*
 * A line's position index must lie between 0 and the count less one; anything else ends the
 * process with a message naming the call and the index.
 */
#include "engine/render/LineRenderer.h"

#include <gtest/gtest.h>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"

using namespace engine;

namespace {

TEST(LineRendererTest, PointsOutsideTheCountAreMisuse) {
    // Runs each dying statement in a freshly started test process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Scene scene;
    auto* line = scene.CreateObject("line")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(line->GetPosition(1), Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_DEATH(line->SetPosition(2, Vec3(0.0f)),
                 "SetPosition: index 2 is out of range \\(count 2\\)");
    EXPECT_DEATH(line->GetPosition(-1), "GetPosition: index -1 is out of range");
}

}  // namespace
