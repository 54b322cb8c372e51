// One offscreen frame of a seeded bot duel, mid-level, read back and checked
// where the camera projects the arena's parts: each side's colour at its
// base and in its health bar, the floor's colour on the floor (and not on the
// grass around it), and the player's aim arc along its projected points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "app/arena/ArenaConfig.h"
#include "combatants/AI.h"
#include "combatants/BaseBuilder.h"
#include "combatants/Player.h"
#include "combatants/Trajectory.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "flow/TrailingBar.h"
#include "support/ArenaSession.h"
#include "utility/ColorContrast.h"

namespace {

struct Rgb {
    float r = 0, g = 0, b = 0;  // 0..1
};

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // x, y in pixels from the bottom left, as the camera and the UI give them.
    Rgb At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
        return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f};
    }
};

bool Close(const Rgb& a, const Rgb& b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Same hue and saturation as `c` at any brightness above a floor: lit
// surfaces scale a colour (the light is near white), emission adds to it in
// proportion.
bool SameChroma(const Rgb& p, const engine::Color& c, float tolerance) {
    const float ps = p.r + p.g + p.b, cs = c.r + c.g + c.b;
    if (ps < 0.25f) return false;
    return std::abs(p.r / ps - c.r / cs) <= tolerance &&
           std::abs(p.g / ps - c.g / cs) <= tolerance && std::abs(p.b / ps - c.b / cs) <= tolerance;
}

// What the duel looked like at the captured frame.
struct Capture {
    bool noContext = false;
    std::string error;
    bool aimShown = false;
    float time = 0.0f;
    Picture frame;    // the whole frame: scene and UI
    Picture withAim;  // the 3D scene alone, then without the player's aim line
    Picture withoutAim;
    std::vector<engine::Vec3> aimPoints;  // screen points of the line
    engine::Color aimColor{0.0f};
    engine::Vec3 playerBase{0.0f}, aiBase{0.0f};  // screen points
    engine::UiRect playerBar, aiBar;
    int playerHealth = 0, aiHealth = 0;
    // The bars' drawn fill (it eases to a new value) and the value it heads for.
    float playerFill = 0.0f, aiFill = 0.0f, playerTarget = 0.0f, aiTarget = 0.0f;
    std::vector<engine::Vec3> floorPoints, grassPoints;
    // Screen points from each base's centre outwards across its platform
    // (towards its own back), just above the platform's top.
    std::vector<engine::Vec3> playerAcross, aiAcross;
    ArenaConfig config;
};

std::unique_ptr<Capture> gCapture;

engine::Vec3 Screen(const engine::Vec3& world) {
    return engine::Camera::main()->WorldToScreenPoint(world);
}

// Floor points away from hazards, bases, the middle line and the border.
std::vector<engine::Vec3> FloorSamples(const ArenaConfig& cfg) {
    std::vector<engine::Vec3> out;
    for (float x = -4.5f; x <= 4.51f; x += 1.0f)
        for (float z = -5.5f; z <= 5.51f; z += 1.0f) {
            bool clear = true;
            for (const HazardConfig& h : cfg.hazards)
                if (std::abs(x - h.center.x) < h.size.x / 2 + 0.5f &&
                    std::abs(z - h.center.y) < h.size.y / 2 + 0.5f)
                    clear = false;
            if (clear) out.emplace_back(x, 0.0f, z);
        }
    return out;
}

void Read(Picture& p, int w, int h) {
    p.width = w;
    p.height = h;
    p.rgba = engine::Screenshot::ReadFramebuffer(w, h);
}

void CaptureDuel(std::uint32_t seed, Capture& c) {
    auto window = engine::Window::Create(
        engine::WindowDef{.title = "test", .vsync = false, .offscreen = true});
    if (!window) {
        c.noContext = true;
        return;
    }
    const std::string assets = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
    if (!LoadArenaConfig(assets + "/arena.json", c.config, c.error)) return;
    const int w = window->pixelSize().x, h = window->pixelSize().y;
    engine::RenderSystem* render = nullptr;
    ArenaSessionDef def;
    def.seed = seed;
    def.assetsDir = assets;
    def.screenWidth = w;
    def.screenHeight = h;
    def.beforeBuild = [&](engine::Scene& s) { render = &s.AddSystem<engine::RenderSystem>(s); };
    std::unique_ptr<ArenaSession> s = ArenaSession::Create(def, c.error);
    if (!s) return;
    const Arena& arena = s->arena();

    // Mid-level, a few frames into one of the bot's drags.
    s->PlayUntil(8.0f);
    engine::LineRenderer* line = arena.player->trajectory->lineRenderer.get();
    int shownFrames = 0;
    while (engine::Time::time() < 12.0f && shownFrames < 4) {
        s->Step();
        shownFrames = line->gameObject().activeInHierarchy() ? shownFrames + 1 : 0;
    }
    c.time = engine::Time::time();
    c.aimShown = shownFrames >= 4;
    Read(c.frame, w, h);

    // The arc alone: its track on the floor (a child of the line) is left out.
    engine::GameObject* track = nullptr;
    for (engine::Transform* child : line->transform().children())
        if (child->gameObject().name() == "GroundLine") track = &child->gameObject();
    if (track) track->SetActive(false);
    render->Render();
    glFinish();
    Read(c.withAim, w, h);
    line->gameObject().SetActive(false);
    render->Render();
    glFinish();
    Read(c.withoutAim, w, h);
    line->gameObject().SetActive(true);
    if (track) track->SetActive(true);

    for (const engine::Vec3& p : line->positions())
        c.aimPoints.push_back(Screen(line->transform().TransformPoint(p)));
    c.aimColor = line->startColor;
    c.playerBase = Screen(arena.player->transform().position());
    c.aiBase = Screen(arena.ai->transform().position());
    const BaseLayout& l = c.config.base;
    const float top = l.platformPosition.y + l.platformScale.y;
    for (int i = 0; i <= 60; ++i) {
        // From the centre onto the rim (not beyond it, onto the floor).
        const engine::Vec3 local(0.0f, top, -0.48f * l.rimScale.z * static_cast<float>(i) / 60.0f);
        c.playerAcross.push_back(Screen(arena.player->transform().TransformPoint(local)));
        c.aiAcross.push_back(Screen(arena.ai->transform().TransformPoint(local)));
    }
    const engine::Image* playerFill = arena.panels.playerHealthFill;
    const engine::Image* aiFill = arena.panels.aiHealthFill;
    c.playerBar = playerFill->GetComponent<engine::RectTransform>()->screenRect();
    c.aiBar = aiFill->GetComponent<engine::RectTransform>()->screenRect();
    c.playerFill = playerFill->fillAmount();
    c.aiFill = aiFill->fillAmount();
    const auto* playerTrail = playerFill->GetComponent<TrailingBar>();
    const auto* aiTrail = aiFill->GetComponent<TrailingBar>();
    c.playerTarget = playerTrail ? playerTrail->target() : c.playerFill;
    c.aiTarget = aiTrail ? aiTrail->target() : c.aiFill;
    c.playerHealth = arena.player->Health.Get();
    c.aiHealth = arena.ai->Health.Get();
    for (const engine::Vec3& p : FloorSamples(c.config)) c.floorPoints.push_back(Screen(p));
    // Grass a unit and a half beyond the floor's border: beside the far half
    // (the near half's sides are off screen) and beyond both ends.
    const float sideX = c.config.arena.width / 2 + 1.5f, endZ = c.config.arena.depth / 2 + 1.5f;
    for (float z : {2.0f, 4.0f, 6.0f})
        for (float x : {-sideX, sideX}) c.grassPoints.push_back(Screen(engine::Vec3(x, 0.0f, z)));
    for (float z : {-endZ, endZ})
        for (float x : {-4.0f, 4.0f}) c.grassPoints.push_back(Screen(engine::Vec3(x, 0.0f, z)));
    s.reset();  // GL objects go while the context is current
}

class ArenaScreenshotTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
        gCapture = std::make_unique<Capture>();
        CaptureDuel(3, *gCapture);
    }
    static void TearDownTestSuite() { gCapture.reset(); }
    void SetUp() override {
        if (gCapture->noContext) GTEST_SKIP() << "no offscreen GL context could be created";
        ASSERT_TRUE(gCapture->error.empty()) << gCapture->error;
    }
    const Capture& c() const { return *gCapture; }
};

// Pixels of the side colour within `radius` pixels of a screen point.
int CountNear(const Picture& p, const engine::Vec3& at, int rx, int ry,
              const engine::Color& color) {
    int n = 0;
    for (int y = static_cast<int>(at.y) - ry; y <= static_cast<int>(at.y) + ry; ++y)
        for (int x = static_cast<int>(at.x) - rx; x <= static_cast<int>(at.x) + rx; ++x)
            if (p.Inside(x, y) && SameChroma(p.At(x, y), color, 0.05f)) ++n;
    return n;
}

TEST_F(ArenaScreenshotTest, EachBaseShowsItsSideColour) {
    const engine::Color blue = c().config.player.color, orange = c().config.ai.color;
    // The player's base is nearer the camera, so it appears larger and lower.
    ASSERT_LT(c().playerBase.y, c().aiBase.y);
    const int playerBlue = CountNear(c().frame, c().playerBase, 70, 45, blue);
    const int playerOrange = CountNear(c().frame, c().playerBase, 70, 45, orange);
    const int aiBlue = CountNear(c().frame, c().aiBase, 55, 35, blue);
    const int aiOrange = CountNear(c().frame, c().aiBase, 55, 35, orange);
    EXPECT_GT(playerBlue, 800) << "orange there: " << playerOrange;
    EXPECT_GT(aiOrange, 500) << "blue there: " << aiBlue;
    EXPECT_GT(playerBlue, 4 * playerOrange);
    EXPECT_GT(aiOrange, 4 * aiBlue);
}

// Light-dark alternations of the grey (relative luminance) along `points`:
// a swing of at least `swing` against the last extreme counts as one.
int GreyAlternations(const Picture& p, const std::vector<engine::Vec3>& points, float swing) {
    int turns = 0, direction = 0;    // +1 rising, -1 falling, 0 not yet known
    float low = 2.0f, high = -1.0f;  // extremes since the last turn
    for (const engine::Vec3& at : points) {
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        if (!p.Inside(x, y)) continue;
        const Rgb px = p.At(x, y);
        const float grey = ColorContrast::RelativeLuminance({px.r, px.g, px.b, 1.0f});
        low = std::min(low, grey);
        high = std::max(high, grey);
        if (direction >= 0 && grey < high - swing) {
            turns += direction != 0;
            direction = -1;
            low = high = grey;
        } else if (direction <= 0 && grey > low + swing) {
            turns += direction != 0;
            direction = 1;
            low = high = grey;
        }
    }
    return turns + (direction != 0);
}

// The sides differ by more than colour: in a greyscale picture the player's
// base shows its rings (several light-dark alternations from its centre to
// its rim), the computer's is plain up to its rim.
TEST_F(ArenaScreenshotTest, GreyscaleTellsTheBasesApart) {
    const int player = GreyAlternations(c().withoutAim, c().playerAcross, 0.12f);
    const int ai = GreyAlternations(c().withoutAim, c().aiAcross, 0.12f);
    EXPECT_GE(player, 4);
    EXPECT_LE(ai, 2);
    EXPECT_GT(player, ai + 1);
}

// A bar's middle row: the side's exact colour (UI is unlit) up to its drawn
// fill, the bar's backing (or its lighter trail) after it; the fill heads for
// the health left.
void CheckBar(const Picture& p, const engine::UiRect& bar, int health, float fill, float target,
              const engine::Color& color, const char* who) {
    SCOPED_TRACE(who);
    ASSERT_GT(bar.width(), 50.0f);
    EXPECT_FLOAT_EQ(target, static_cast<float>(health) / 10.0f);
    const Rgb want{color.r, color.g, color.b};
    const float fillEnd = bar.min.x + bar.width() * fill;
    // Off the middle, below the digits' centre line, still inside the bar.
    const int y = static_cast<int>(bar.min.y + bar.height() * 0.2f);
    int filled = 0, filledMatch = 0, empty = 0, emptyMatch = 0;
    for (int x = static_cast<int>(bar.min.x) + 2; x < static_cast<int>(bar.max.x) - 2; ++x) {
        const bool match = Close(p.At(x, y), want, 3.0f / 255.0f);
        if (x < fillEnd - 2) {
            ++filled;
            filledMatch += match;
        } else if (x > fillEnd + 2) {
            ++empty;
            emptyMatch += match;
        }
    }
    ASSERT_GT(filled, 0) << "health " << health;
    EXPECT_GE(filledMatch, filled * 8 / 10) << "health " << health;
    EXPECT_EQ(emptyMatch, 0) << "health " << health;
}

TEST_F(ArenaScreenshotTest, HealthBarsFillInTheSideColoursToTheHealthLeft) {
    // Mid-level: both bases still stand, the computer's bar at the top.
    ASSERT_GT(c().playerHealth, 0);
    ASSERT_GT(c().aiHealth, 0);
    EXPECT_GT(c().aiBar.min.y, c().playerBar.max.y);
    CheckBar(c().frame, c().playerBar, c().playerHealth, c().playerFill, c().playerTarget,
             c().config.player.color, "player");
    CheckBar(c().frame, c().aiBar, c().aiHealth, c().aiFill, c().aiTarget, c().config.ai.color,
             "computer");
}

bool GroundColoured(const Rgb& p, const engine::Color& ground) {
    // The floor is lit from above to near its full colour (or clipped to
    // white by the ambient term on top of the light).
    return p.r + p.g + p.b > 0.85f * (ground.r + ground.g + ground.b) &&
           SameChroma(p, ground, 0.03f);
}

TEST_F(ArenaScreenshotTest, FloorHasTheGroundColourAndTheGrassDoesNot) {
    const engine::Color ground = c().config.arena.groundColor;
    int visible = 0, matching = 0;
    for (const engine::Vec3& s : c().floorPoints) {
        const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
        if (!c().withoutAim.Inside(x, y)) continue;
        ++visible;
        // Paint, stickmen and gates cover parts of the floor mid-duel.
        matching += GroundColoured(c().withoutAim.At(x, y), ground);
    }
    ASSERT_GT(visible, 60);
    EXPECT_GE(matching, visible / 2) << "of " << visible;
    int grass = 0;
    for (const engine::Vec3& s : c().grassPoints) {
        const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
        if (!c().withoutAim.Inside(x, y)) continue;
        ++grass;
        const Rgb p = c().withoutAim.At(x, y);
        EXPECT_FALSE(GroundColoured(p, ground))
            << x << ", " << y << ": " << p.r << " " << p.g << " " << p.b;
    }
    EXPECT_GE(grass, 8);
}

// Distance in pixels from (x, y) to the polyline.
float DistanceToLine(const std::vector<engine::Vec3>& pts, float x, float y) {
    float best = 1e9f;
    const engine::Vec2 q(x, y);
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const engine::Vec2 a(pts[i]), b(pts[i + 1]);
        const engine::Vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0.0f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::length(q - (a + ab * t)));
    }
    return best;
}

TEST_F(ArenaScreenshotTest, AimArcIsDrawnAlongItsProjectedPoints) {
    ASSERT_TRUE(c().aimShown) << "no aim shown by " << c().time << " s";
    ASSERT_GE(c().aimPoints.size(), 10u);
    const Picture& on = c().withAim;
    const Picture& off = c().withoutAim;
    // Along the arc: the line's colour blended at its alpha over what lies
    // behind it. The first points sit in the waiting ball and the cannon.
    const engine::Color lc = c().aimColor;
    int checked = 0, drawn = 0;
    for (std::size_t i = 3; i < c().aimPoints.size(); ++i) {
        const engine::Vec3& s = c().aimPoints[i];
        if (s.z <= 0.0f || !on.Inside(static_cast<int>(s.x), static_cast<int>(s.y))) continue;
        ++checked;
        bool found = false;
        for (int dy = -2; dy <= 2 && !found; ++dy)
            for (int dx = -2; dx <= 2 && !found; ++dx) {
                const int x = static_cast<int>(s.x) + dx, y = static_cast<int>(s.y) + dy;
                if (!on.Inside(x, y)) continue;
                const Rgb under = off.At(x, y);
                const Rgb blended{lc.r * lc.a + under.r * (1 - lc.a),
                                  lc.g * lc.a + under.g * (1 - lc.a),
                                  lc.b * lc.a + under.b * (1 - lc.a)};
                found = Close(on.At(x, y), blended, 6.0f / 255.0f) &&
                        !Close(on.At(x, y), under, 6.0f / 255.0f);
            }
        drawn += found;
    }
    ASSERT_GT(checked, 15);
    EXPECT_GE(drawn, checked * 8 / 10) << "of " << checked;

    // Hiding the line changes pixels near the arc only.
    int changed = 0, nearArc = 0;
    for (int y = 0; y < on.height; ++y)
        for (int x = 0; x < on.width; ++x) {
            if (Close(on.At(x, y), off.At(x, y), 1.0f / 255.0f)) continue;
            ++changed;
            nearArc +=
                DistanceToLine(c().aimPoints, static_cast<float>(x), static_cast<float>(y)) < 10.0f;
        }
    EXPECT_GT(changed, 500);
    EXPECT_GE(nearArc, changed * 98 / 100) << "of " << changed;
}

}  // namespace
