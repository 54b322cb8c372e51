// No part of a duel flashes more than three times in any one second, with
// motion reduced and without. The general-flash rule of WCAG 2.3.1: a flash
// is a pair of opposing changes in relative luminance of 10% or more of the
// maximum where the darker state is below 0.80, and counts when it covers a
// quarter or more of the screen. A seeded duel is drawn offscreen at every
// frame; each frame's relative luminance is averaged over windows of a
// quarter of the screen (half its width by half its height, at nine offsets),
// so a change that covers such a window moves its mean in full, and the
// changes of every window's series are counted over every second.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "app/arena/Accessibility.h"
#include "app/game/DuelReport.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "flow/DuelEvents.h"
#include "support/ArenaSession.h"

namespace {

constexpr int kFps = 60;

// WCAG's relative luminance weights of the 8-bit sRGB channels (its
// 0.03928 knee), one table per channel.
struct LuminanceTable {
    std::array<std::array<float, 256>, 3> channel;
    LuminanceTable() {
        const float weight[3] = {0.2126f, 0.7152f, 0.0722f};
        for (int v = 0; v < 256; ++v) {
            const float c = static_cast<float>(v) / 255.0f;
            const float lin = c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
            for (int k = 0; k < 3; ++k) channel[k][v] = weight[k] * lin;
        }
    }
};
const LuminanceTable kLuminance;

// The times (frames) at which a luminance series makes a change that counts:
// a rise or fall of at least 0.1 from the last extreme, against the
// direction of the change before, whose darker state is below 0.8.
std::vector<int> Changes(const std::vector<float>& series) {
    std::vector<int> out;
    if (series.empty()) return out;
    int direction = 0;
    float low = series[0], high = series[0];
    for (std::size_t i = 1; i < series.size(); ++i) {
        const float l = series[i];
        if (direction >= 0 && l <= high - 0.1f && l < 0.8f) {
            out.push_back(static_cast<int>(i));
            direction = -1;
            low = high = l;
        } else if (direction <= 0 && l >= low + 0.1f && low < 0.8f) {
            out.push_back(static_cast<int>(i));
            direction = 1;
            low = high = l;
        } else {
            low = std::min(low, l);
            high = std::max(high, l);
        }
    }
    return out;
}

// The most flashes (pairs of opposing changes) in any one second.
int MostFlashesInASecond(const std::vector<int>& changes) {
    int most = 0;
    for (std::size_t first = 0; first < changes.size(); ++first) {
        std::size_t last = first;
        while (last + 1 < changes.size() && changes[last + 1] < changes[first] + kFps) ++last;
        most = std::max(most, static_cast<int>(last - first + 1) / 2);
    }
    return most;
}

TEST(FlashCountTest, CountsFlashesAsTheRuleDefinesThem) {
    struct Case {
        const char* name;
        float hz;         // flicker rate, flashes per second; 0: a one-way fade
        float low, high;  // the two states' luminance
        int expected;     // most flashes in a second
    };
    const Case cases[] = {
        {"five a second", 5.0f, 0.1f, 0.6f, 5},       {"three a second", 3.0f, 0.1f, 0.6f, 3},
        {"too faint to count", 6.0f, 0.3f, 0.38f, 0}, {"both states bright", 6.0f, 0.82f, 0.98f, 0},
        {"a slow fade", 0.0f, 0.05f, 0.9f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> series;
        for (int f = 0; f < 3 * kFps; ++f) {
            const float t = static_cast<float>(f) / kFps;
            const float s =
                c.hz > 0.0f ? (std::sin(6.2831853f * c.hz * t) > 0.0f ? 1.0f : 0.0f) : t / 3.0f;
            series.push_back(c.low + (c.high - c.low) * s);
        }
        EXPECT_EQ(MostFlashesInASecond(Changes(series)), c.expected);
    }
}

struct Shape {
    const char* name;
    int width, height;  // the screen, drawn at `scale` of its pixels
    int scale;
};
// The tablet the game is made for and a 9:19.5 phone, each drawn smaller
// (the camera and the canvas follow the shape, not the pixel count).
constexpr Shape kShapes[] = {{"768x1024", 768, 1024, 8}, {"phone 390x844", 390, 844, 4}};

// The mean relative luminance of each quarter-screen window, per frame.
struct Windows {
    static constexpr int kCount = 9;
    std::array<std::vector<float>, kCount> series;

    void Add(const std::vector<std::uint8_t>& rgba, int w, int h) {
        // Prefix sums of the luminance make each window's mean one lookup.
        std::vector<double> sum(static_cast<std::size_t>((w + 1) * (h + 1)), 0.0);
        auto at = [&](int x, int y) -> double& {
            return sum[static_cast<std::size_t>(y * (w + 1) + x)];
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
                const float l = kLuminance.channel[0][rgba[i]] +
                                kLuminance.channel[1][rgba[i + 1]] +
                                kLuminance.channel[2][rgba[i + 2]];
                at(x + 1, y + 1) = l + at(x, y + 1) + at(x + 1, y) - at(x, y);
            }
        int k = 0;
        for (int oy = 0; oy < 3; ++oy)
            for (int ox = 0; ox < 3; ++ox) {
                const int x0 = ox * w / 4, y0 = oy * h / 4, x1 = x0 + w / 2, y1 = y0 + h / 2;
                const double total = at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
                series[static_cast<std::size_t>(k++)].push_back(
                    static_cast<float>(total / ((x1 - x0) * (y1 - y0))));
            }
    }
};

struct BaseHits {
    static void On(Side*) { ++count; }
    static inline int count = 0;
};

class FlashSafetyTest : public ::testing::TestWithParam<bool> {};

// A short seeded duel: into the first level, its base hits and its end
// with the result panel's confetti or flakes.
TEST_P(FlashSafetyTest, NoWindowFlashesMoreThanThreeTimesInASecond) {
    const bool reduced = GetParam();
    engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
    auto window = engine::Window::Create(engine::WindowDef{
        .title = "test", .width = 100, .height = 220, .vsync = false, .offscreen = true});
    if (!window) GTEST_SKIP() << "no offscreen GL context could be created";
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const int w = shape.width / shape.scale, h = shape.height / shape.scale;
        ArenaSessionDef def;
        def.seed = 7;
        def.assetsDir = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
        def.screenWidth = w;
        def.screenHeight = h;
        def.developerTools = false;
        def.beforeBuild = [](engine::Scene& s) { s.AddSystem<engine::RenderSystem>(s); };
        std::string error;
        std::unique_ptr<ArenaSession> s = ArenaSession::Create(def, error);
        ASSERT_TRUE(s) << error;
        Accessibility::SetReducedMotion(reduced);
        Windows windows;
        BaseHits::count = 0;
        DuelEvents::OnBaseHit.AddListener(Listener<Side*>::Of(&BaseHits::On));
        float ended = -1.0f;
        int frames = 0;
        while (engine::Time::time() < 75.0f &&
               (ended < 0.0f || engine::Time::time() < ended + 3.0f)) {
            s->Step();
            glFinish();
            windows.Add(engine::Screenshot::ReadFramebuffer(w, h), w, h);
            ++frames;
            if (ended < 0.0f && !s->report().results().empty()) ended = engine::Time::time();
        }
        DuelEvents::OnBaseHit.RemoveListener(Listener<Side*>::Of(&BaseHits::On));
        // The duel shows what could flash: hits on the bases and a result.
        EXPECT_GT(BaseHits::count, 3);
        EXPECT_GE(ended, 0.0f) << "the level did not end";
        int most = 0, changes = 0;
        for (const std::vector<float>& series : windows.series) {
            ASSERT_EQ(series.size(), static_cast<std::size_t>(frames));
            const std::vector<int> c = Changes(series);
            changes += static_cast<int>(c.size());
            most = std::max(most, MostFlashesInASecond(c));
        }
        std::printf(
            "%s, motion %s: %d frames, %d base hits, %d changes in all windows, at most "
            "%d flashes in a second\n",
            shape.name, reduced ? "reduced" : "full", frames, BaseHits::count, changes, most);
        EXPECT_LE(most, 3);
        // The level's fades in and out are seen: the windows read the picture.
        EXPECT_GT(changes, 0);
        s.reset();  // GL objects go while the context is current
    }
    Accessibility::SetReducedMotion(false);
}

INSTANTIATE_TEST_SUITE_P(Motion, FlashSafetyTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "Reduced" : "Full");
                         });

}  // namespace
