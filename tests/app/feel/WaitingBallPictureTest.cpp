// The player's waiting ball drawn offscreen in a first-level duel (the
// tutorial shown), read back: the ready ring is drawn on a circle of its
// projected size around the ball, and a press while charging draws the ball
// off its rest place sideways by about the shake's offset. With
// PAINTDUEL_NOT_YET_PNG and PAINTDUEL_READY_PNG set, the two pictures of
// docs/images are written there: each the whole frame over a strip of
// close-ups of the ball (enlarged three times), before and during the moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "app/feel/WaitingBallFeedback.h"
#include "combatants/Player.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/ArenaSession.h"
#include "support/ShippedArena.h"

using engine::Vec3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top

    // x, y from the bottom left, as the camera gives them; clamped inside.
    const std::uint8_t* At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
    }
    float Difference(const Picture& o, int x, int y) const {
        const std::uint8_t *a = At(x, y), *b = o.At(x, y);
        return (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2])) / 765.0f;
    }
};

// The `w` x `h` pixels around (cx, cy) of `p`, each drawn `k` times as big.
Picture Closeup(const Picture& p, int cx, int cy, int w, int h, int k) {
    Picture out{w * k, h * k, {}};
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Rows of the close-up from its top.
            const std::uint8_t* s = p.At(cx - w / 2 + x / k, cy + h / 2 - y / k);
            std::copy(s, s + 4, &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4]);
        }
    return out;
}

// `top` over the pictures of `strip` side by side, on a dark ground with a
// narrow gap between them.
Picture Stack(const Picture& top, const std::vector<Picture>& strip) {
    constexpr int kGap = 6;
    int stripHeight = 0, stripWidth = 0;
    for (const Picture& p : strip) {
        stripHeight = std::max(stripHeight, p.height);
        stripWidth += p.width + (stripWidth > 0 ? kGap : 0);
    }
    Picture out{std::max(top.width, stripWidth), top.height + kGap + stripHeight, {}};
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 24);
    auto paste = [&](const Picture& p, int x0, int y0) {
        for (int y = 0; y < p.height; ++y)
            std::copy_n(&p.rgba[static_cast<std::size_t>(y) * p.width * 4], p.width * 4,
                        &out.rgba[(static_cast<std::size_t>(y0 + y) * out.width + x0) * 4]);
    };
    paste(top, (out.width - top.width) / 2, 0);
    int x = (out.width - stripWidth) / 2;
    for (const Picture& p : strip) {
        paste(p, x, top.height + kGap);
        x += p.width + kGap;
    }
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return out;
}

class WaitingBallPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
        window = engine::Window::Create(
            engine::WindowDef{.title = "test", .vsync = false, .offscreen = true});
        if (!window) GTEST_SKIP() << "no offscreen GL context could be created";
        width = window->pixelSize().x;
        height = window->pixelSize().y;
        ArenaSessionDef def;
        def.seed = 3;
        def.assetsDir = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
        def.screenWidth = width;
        def.screenHeight = height;
        def.developerTools = false;
        def.beforeBuild = [&](engine::Scene& s) { render = &s.AddSystem<engine::RenderSystem>(s); };
        std::string error;
        session = ArenaSession::Create(def, error);
        ASSERT_TRUE(session) << error;
        feedback = session->scene().FindObjectOfType<WaitingBallFeedback>();
        ASSERT_NE(feedback, nullptr);
        player = session->arena().player;
        restPosition = feedback->drawn->transform().localPosition();

        engine::Button& start = *session->arena().tapToPlay;
        for (int i = 0; i < 300 && !start.gameObject().activeInHierarchy(); ++i) Frame();
        Tap(start.GetComponent<engine::RectTransform>()->screenRect().center());
        for (int i = 0; i < 600 && !player->canShoot; ++i) Frame();
        ASSERT_TRUE(player->canShoot);
        // Into the duel a little, so the field has something on it.
        for (int i = 0; i < 90; ++i) Frame();
    }
    void TearDown() override {
        session.reset();  // GL objects go while the context is current
        window.reset();
        engine::Input::Reset();
        engine::Log::SetTerminalLevel(engine::LogLevel::Info);
    }

    void Frame() { session->scene().Frame(kFrame); }
    void Tap(glm::vec2 p) {
        engine::Input::PushPointerDown(p);
        Frame();
        engine::Input::PushPointerUp(p);
        Frame();
    }
    glm::vec2 Middle() const { return glm::vec2(width, height) * 0.5f; }
    // Draws the current state again, without running the game.
    Picture Draw() {
        render->Render();
        engine::UiSystem::Ensure(session->scene()).Render();
        glFinish();
        return Picture{width, height, engine::Screenshot::ReadFramebuffer(width, height)};
    }
    Vec3 Screen(const Vec3& world) const {
        return session->arena().camera->WorldToScreenPoint(world);
    }
    // Around the ball's rest place (so that a shake shows as a move).
    Picture Closeup(const Picture& p) const {
        const Vec3 at = Screen(player->ballVisual->transform().TransformPoint(restPosition));
        return ::Closeup(p, static_cast<int>(at.x), static_cast<int>(at.y), 96, 72, 3);
    }
    static void Write(const char* variable, const Picture& p) {
        if (const char* out = std::getenv(variable)) {
            EXPECT_TRUE(engine::Screenshot::WritePng(out, p.width, p.height, p.rgba)) << out;
        }
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<ArenaSession> session;
    engine::RenderSystem* render = nullptr;
    WaitingBallFeedback* feedback = nullptr;
    Player* player = nullptr;
    Vec3 restPosition{0.0f};
    int width = 0, height = 0;
};

TEST_F(WaitingBallPictureTest, ReadyRingIsDrawnAroundTheBall) {
    Tap(Middle());
    std::vector<Picture> strip;
    for (int i = 0; i < 600 && !player->canShoot; ++i) {
        Frame();
        // The charged ball a moment before it is ready.
        if (player->cooldownEffect.Time() > 0.8f && strip.empty()) strip.push_back(Closeup(Draw()));
    }
    ASSERT_TRUE(feedback->ringing());
    Picture shown;
    for (int i = 0; i < 14; ++i) {
        Frame();
        if (i == 3 || i == 9) strip.push_back(Closeup(Draw()));
        if (i == 4) {
            shown = Draw();
            // The same frame without the ring: the difference is the ring.
            engine::SpriteRenderer& ring = *feedback->ring;
            ASSERT_TRUE(ring.enabled());
            ring.SetEnabled(false);
            const Picture without = Draw();
            ring.SetEnabled(true);
            const Vec3 centre = Screen(ring.transform().position());
            const engine::Vec3 right = session->arena().camera->transform().right();
            const float radius = engine::Distance(
                Screen(ring.transform().position() + right * (ring.size.x / 2)), centre);
            ASSERT_GT(radius, 10.0f) << "the ring is big enough to see";
            int onRing = 0, inside = 0, outside = 0;
            constexpr int kPoints = 48;
            for (int k = 0; k < kPoints; ++k) {
                const float a = 6.2831853f * k / kPoints;
                auto changed = [&](float r) {
                    return shown.Difference(without, static_cast<int>(centre.x + r * std::cos(a)),
                                            static_cast<int>(centre.y + r * std::sin(a))) > 0.04f;
                };
                // The sprite's ring is drawn just inside its edge.
                onRing += changed(radius * 0.9f) || changed(radius * 0.85f);
                inside += changed(radius * 0.5f);
                outside += changed(radius * 1.25f);
            }
            EXPECT_GT(onRing, kPoints * 2 / 3) << "radius " << radius;
            EXPECT_LT(inside, kPoints / 6);
            EXPECT_EQ(outside, 0);
        }
    }
    Write("PAINTDUEL_READY_PNG", Stack(shown, strip));
}

TEST_F(WaitingBallPictureTest, RefusedPressDrawsTheBallOffItsPlaceSideways) {
    Tap(Middle());
    // Late in the charge, when the ball is nearly its full charging size.
    for (int i = 0; i < 600 && player->cooldownEffect.Time() < 0.75f; ++i) Frame();
    ASSERT_FALSE(player->canShoot);
    std::vector<Picture> strip{Closeup(Draw())};
    engine::Transform& drawn = feedback->drawn->transform();
    const engine::Transform& ball = *drawn.parent();
    const Vec3 right = session->arena().camera->transform().right();
    engine::Input::PushPointerDown(Middle());
    Frame();
    ASSERT_TRUE(feedback->shaking());
    Picture widest, rest;
    float widestOffset = 0.0f;
    // The press's own frame shows the shake at its start (no offset yet);
    // the close-ups show it a frame later, then every other frame.
    for (int i = 0; i < 6; ++i, Frame()) {
        const Picture shaken = Draw();
        if (i % 2 == 1) strip.push_back(Closeup(shaken));
        const float side = glm::dot(drawn.position() - ball.TransformPoint(restPosition), right);
        if (std::abs(side) <= std::abs(widestOffset)) continue;
        widestOffset = side;
        widest = shaken;
        // The same frame with the ball put back at rest.
        const Vec3 moved = drawn.localPosition();
        drawn.SetLocalPosition(restPosition);
        rest = Draw();
        drawn.SetLocalPosition(moved);
    }
    ASSERT_GT(std::abs(widestOffset), 0.5f * ShippedArena().feel.notYet.shakeAmplitude);
    engine::Input::PushPointerUp(Middle());
    Frame();

    // The pixels that change are the ball's old and new places: all within
    // the ball's size plus the offset of its rest place, their middle
    // towards the offset's side.
    const Vec3 at = Screen(ball.TransformPoint(restPosition));
    const float offset = Screen(ball.TransformPoint(restPosition) + right * widestOffset).x - at.x;
    ASSERT_GT(std::abs(offset), 3.0f) << "the offset is visible";
    const float radius = ball.lossyScale().x * drawn.localScale().x * 0.5f;
    const float radiusPx =
        engine::Distance(Screen(ball.position() + right * radius), Screen(ball.position()));
    double sum = 0;
    int changed = 0, far = 0;
    for (int y = static_cast<int>(at.y) - 80; y <= static_cast<int>(at.y) + 80; ++y)
        for (int x = static_cast<int>(at.x) - 80; x <= static_cast<int>(at.x) + 80; ++x) {
            if (widest.Difference(rest, x, y) < 0.05f) continue;
            ++changed;
            sum += x - at.x;
            far += std::abs(x - at.x) > std::abs(offset) + radiusPx + 3.0f ||
                   std::abs(y - at.y) > radiusPx + 3.0f;
        }
    ASSERT_GT(changed, 10) << "nothing moved on the screen";
    EXPECT_EQ(far, 0) << "changed pixels away from the ball";
    EXPECT_GT(sum / changed * offset, 0.0) << "the change leans to the offset's side";
    Write("PAINTDUEL_NOT_YET_PNG", Stack(widest, strip));
}

}  // namespace
