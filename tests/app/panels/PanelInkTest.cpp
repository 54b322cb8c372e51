// The pause and settings titles are drawn in the authored ui.ink: with the
// ink changed in arena.json, an offscreen frame of each open panel shows the
// new ink in its title's rect and none of the shipped one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <nlohmann/json.hpp>

#include "app/panels/PausePanel.h"
#include "app/panels/SettingsPanel.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/RectTransform.h"
#include "support/ArenaSession.h"

namespace {

namespace fs = std::filesystem;

// The shipped assets with ui.ink set to `ink`, in a folder of the test's own.
fs::path AssetsWithInk(const std::string& ink) {
    const fs::path shipped = fs::path(PAINTDUEL_SOURCE_DIR) / "assets";
    const fs::path dir = fs::path(::testing::TempDir()) / "panel-ink-assets";
    fs::remove_all(dir);
    fs::copy(shipped, dir, fs::copy_options::recursive);
    nlohmann::json arena;
    std::ifstream(shipped / "arena.json") >> arena;
    arena["ui"]["ink"] = ink;
    std::ofstream(dir / "arena.json") << arena.dump(2);
    return dir;
}

// Pixels inside `title`'s screen rect near `want` (0..1 per channel).
int CountInTitle(const engine::GameObject& title, const std::vector<std::uint8_t>& rgba, int width,
                 int height, const engine::Color& want, float tolerance) {
    const engine::UiRect r = title.GetComponent<engine::RectTransform>()->screenRect();
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.min.y)); y < std::min(height, int(r.max.y)); ++y)
        for (int x = std::max(0, static_cast<int>(r.min.x)); x < std::min(width, int(r.max.x));
             ++x) {
            const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
            bool near = true;
            for (int c = 0; c < 3; ++c)
                near = near && std::abs(rgba[i + c] / 255.0f - want[c]) <= tolerance;
            n += near;
        }
    return n;
}

TEST(PanelInkTest, PauseAndSettingsTitlesAreDrawnInTheAuthoredInk) {
    engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
    auto window = engine::Window::Create(
        engine::WindowDef{.title = "test", .vsync = false, .offscreen = true});
    if (!window) GTEST_SKIP() << "no offscreen GL context could be created";
    const int w = window->pixelSize().x, h = window->pixelSize().y;
    ArenaSessionDef def;
    def.assetsDir = AssetsWithInk("#FF0000").string();
    def.screenWidth = w;
    def.screenHeight = h;
    def.beforeBuild = [](engine::Scene& s) { s.AddSystem<engine::RenderSystem>(s); };
    std::string error;
    std::unique_ptr<ArenaSession> s = ArenaSession::Create(def, error);
    ASSERT_TRUE(s) << error;
    s->PlayUntil(1.0f);
    PausePanel* pause = s->scene().FindObjectOfType<PausePanel>(true);
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(pause->settings.get(), nullptr);

    const engine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    const engine::Color shippedInk{0x1F / 255.0f, 0x21 / 255.0f, 0x2B / 255.0f, 1.0f};
    struct Case {
        const char* name;
        engine::GameObject* panel;
        engine::Transform* title;
    };
    engine::Transform* settingsCard = pause->settings->panel->transform().Find("Card");
    ASSERT_NE(settingsCard, nullptr);
    const Case cases[] = {
        {"pause", pause->panel.get(), pause->panel->transform().Find("Title")},
        {"settings", pause->settings->panel.get(), settingsCard->Find("Title")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.title, nullptr);
        c.panel->SetActive(true);
        s->Step();  // a whole frame: the scene, then the UI
        glFinish();
        const std::vector<std::uint8_t> rgba = engine::Screenshot::ReadFramebuffer(w, h);
        c.panel->SetActive(false);
        EXPECT_GT(CountInTitle(c.title->gameObject(), rgba, w, h, red, 0.1f), 100);
        EXPECT_EQ(CountInTitle(c.title->gameObject(), rgba, w, h, shippedInk, 0.05f), 0);
    }
    s.reset();  // GL objects go while the context is current
}

}  // namespace
