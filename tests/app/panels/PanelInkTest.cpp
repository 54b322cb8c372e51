// The pause and settings panels are drawn in the authored palette: with
// ui.ink, the pause accent and the switch colours changed in arena.json, an
// offscreen frame of each open panel shows the new colour in every text,
// button and switch that takes it, and none of the shipped one.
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

#include "app/arena/Accessibility.h"
#include "app/panels/PausePanel.h"
#include "app/panels/SettingsPanel.h"
#include "engine/audio/Audio.h"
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

// The shipped assets with the panels' colours changed, in a folder of the
// test's own.
fs::path AssetsWithColours(const std::string& ink, const std::string& accent, const std::string& on,
                           const std::string& off) {
    const fs::path shipped = fs::path(PAINTDUEL_SOURCE_DIR) / "assets";
    const fs::path dir = fs::path(::testing::TempDir()) / "panel-ink-assets";
    fs::remove_all(dir);
    fs::copy(shipped, dir, fs::copy_options::recursive);
    nlohmann::json arena;
    std::ifstream(shipped / "arena.json") >> arena;
    arena["ui"]["ink"] = ink;
    arena["pause"]["accent"] = accent;
    arena["settings"]["on"] = on;
    arena["settings"]["off"] = off;
    std::ofstream(dir / "arena.json") << arena.dump(2);
    return dir;
}

// Pixels inside `object`'s screen rect near `want` (0..1 per channel).
int CountIn(const engine::GameObject& object, const std::vector<std::uint8_t>& rgba, int width,
            int height, const engine::Color& want, float tolerance) {
    const engine::UiRect r = object.GetComponent<engine::RectTransform>()->screenRect();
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

engine::Color Hex(unsigned rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
            1.0f};
}

TEST(PanelInkTest, PauseAndSettingsPanelsAreDrawnInTheAuthoredColours) {
    engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
    auto window = engine::Window::Create(
        engine::WindowDef{.title = "test", .vsync = false, .offscreen = true});
    if (!window) GTEST_SKIP() << "no offscreen GL context could be created";
    const int w = window->pixelSize().x, h = window->pixelSize().y;
    ArenaSessionDef def;
    def.assetsDir = AssetsWithColours("#FF0000", "#FF00FF", "#00FFFF", "#FFFF00").string();
    def.screenWidth = w;
    def.screenHeight = h;
    def.beforeBuild = [](engine::Scene& s) { s.AddSystem<engine::RenderSystem>(s); };
    std::string error;
    std::unique_ptr<ArenaSession> s = ArenaSession::Create(def, error);
    ASSERT_TRUE(s) << error;
    s->PlayUntil(1.0f);
    PausePanel* pause = s->scene().FindObjectOfType<PausePanel>(true);
    ASSERT_NE(pause, nullptr);
    SettingsPanel* settings = pause->settings.get();
    ASSERT_NE(settings, nullptr);

    // The new colours, and the shipped ones that must be gone.
    const engine::Color ink = Hex(0xFF0000), shippedInk = Hex(0x1F212B);
    const engine::Color accent = Hex(0xFF00FF), shippedAccent = Hex(0x3868BF);
    const engine::Color on = Hex(0x00FFFF), shippedOn = Hex(0x33AD61);
    const engine::Color off = Hex(0xFFFF00), shippedOff = Hex(0x9EA1A8);
    // Both switches' states as the panel shows them (sound on, reduced
    // motion off on a fresh start).
    const bool soundOn = engine::Audio::enabled();
    const bool reducedMotion = Accessibility::ReducedMotion();
    ASSERT_NE(soundOn, reducedMotion) << "the two switches show one state each";

    engine::Transform& pausePanel = pause->panel->transform();
    engine::Transform& card = *settings->panel->transform().Find("Card");
    struct Case {
        const char* name;
        bool settingsOpen;
        engine::Transform* object;
        engine::Color want, shipped;
        int least;  // pixels of `want` at least (a text's strokes, most of a button)
    };
    const Case cases[] = {
        {"pause title", false, pausePanel.Find("Title"), ink, shippedInk, 100},
        {"pause resume", false, pausePanel.Find("Resume"), accent, shippedAccent, 2000},
        {"settings title", true, card.Find("Title"), ink, shippedInk, 100},
        {"volume row name", true, card.Find("VolumeLabel"), ink, shippedInk, 100},
        {"language row name", true, card.Find("LanguageLabel"), ink, shippedInk, 100},
        {"language button", true, card.Find("Language"), accent, shippedAccent, 2000},
        {"done button", true, card.Find("Done"), accent, shippedAccent, 2000},
        {"volume handle", true, card.Find("Volume")->Find("HandleArea")->Find("Handle"), accent,
         shippedAccent, 500},
        {"sound switch", true, card.Find("Sound"), soundOn ? on : off,
         soundOn ? shippedOn : shippedOff, 2000},
        {"reduced motion switch", true, card.Find("ReducedMotion"), reducedMotion ? on : off,
         reducedMotion ? shippedOn : shippedOff, 2000},
    };
    for (bool settingsOpen : {false, true}) {
        if (settingsOpen)
            settings->Open();
        else
            pause->panel->SetActive(true);
        s->Step();  // a whole frame: the scene, then the UI
        glFinish();
        const std::vector<std::uint8_t> rgba = engine::Screenshot::ReadFramebuffer(w, h);
        pause->panel->SetActive(false);
        settings->Close();
        for (const Case& c : cases) {
            if (c.settingsOpen != settingsOpen) continue;
            SCOPED_TRACE(c.name);
            ASSERT_NE(c.object, nullptr);
            EXPECT_GT(CountIn(c.object->gameObject(), rgba, w, h, c.want, 0.1f), c.least);
            EXPECT_EQ(CountIn(c.object->gameObject(), rgba, w, h, c.shipped, 0.05f), 0);
        }
    }
    s.reset();  // GL objects go while the context is current
}

}  // namespace
