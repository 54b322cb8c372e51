// Renders the open debug menu through SDL's offscreen driver and checks its
// pixels. With PAINTDUEL_DEBUG_MENU_PNG set, the frame is also written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "debug/DebugPanelBuilder.h"
#include "debug/GUIDebugger.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "flow/GameManager.h"

namespace {

using namespace engine;
using engine::UiRect;  // the screen rect, not the authored one

struct Rgb {
    int r, g, b;
};

class DebugPanelRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Log::SetTerminalEnabled(false);
        if (!window)
            window =
                Window::Create(
                    WindowDef{.title = "debug", .width = 768, .height = 1024, .offscreen = true})
                    .release();
    }

    void SetUp() override {
        if (!window) GTEST_SKIP() << "no offscreen GL context on this machine";
        Settings::UseMemory();
        savedAssets = Paths::AssetsDir();
        Paths::SetAssetsDir(std::filesystem::path(PAINTDUEL_SOURCE_DIR) / "assets");
        scene = std::make_unique<Scene>();
        scene->AddSystem<RenderSystem>(*scene);
    }
    void TearDown() override {
        scene.reset();
        GameManager::OnLevelResetEvent.Clear();
        Paths::SetAssetsDir(savedAssets);
        Input::Reset();
    }

    Rgb Pixel(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(1024 - 1 - y) * 768 + x) * 4u;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // Pixels inside [x0, x1) x [y0, y1) brighter than 200 on every channel.
    int WhitePixels(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb p = Pixel(x, y);
                n += p.r > 200 && p.g > 200 && p.b > 200;
            }
        return n;
    }
    UiRect RectOf(const char* name) const {
        for (const auto& go : scene->objects())
            if (go->name() == name) return go->GetComponent<RectTransform>()->screenRect();
        return {};
    }

    // Kept open until the process exits: closing it unloads the GL driver,
    // whose exit-time allocations the leak checker then reports as lost.
    static Window* window;
    std::unique_ptr<Scene> scene;
    std::filesystem::path savedAssets;
    std::vector<std::uint8_t> pixels;
};

Window* DebugPanelRenderTest::window = nullptr;

TEST_F(DebugPanelRenderTest, OpenMenuPixels) {
    GameObject* canvas = scene->CreateObject("DebugCanvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = 100; });
    DebugPanelOptions options;
    options.levelName = [] { return std::string("Level 3"); };
    DebugManager* manager = BuildDebugPanel(*canvas, options);
    int index = -1;
    GUIDebugger::Instance().AddFloat(
        "Time Scale", [] { return Time::timeScale(); }, index);

    scene->Frame(1.0f / 60.0f);
    Input::PushKeyDown('`');
    scene->Frame(1.0f / 60.0f);
    ASSERT_TRUE(manager->isOpen());
    manager->ToggleGizmosVisibility();
    manager->timeScaleSlider->SetValue(1.5f);
    // Open the value watcher too: press and release on its corner button.
    Input::PushPointerDown({736, 992});
    scene->Frame(1.0f / 60.0f);
    Input::PushPointerUp({736, 992});
    scene->Frame(1.0f / 60.0f);
    for (int i = 0; i < 30; ++i) scene->Frame(1.0f / 60.0f);
    ASSERT_TRUE(GUIDebugger::Instance().isOpened());
    EXPECT_EQ(manager->timeScaleText->text, "Current Time Scale : 1.5");
    EXPECT_EQ(manager->lastActionText->text, "Last Action\nTime Scale set to : 1.5");

    pixels = Screenshot::ReadFramebuffer(768, 1024);
    if (const char* out = std::getenv("PAINTDUEL_DEBUG_MENU_PNG"))
        Screenshot::WritePng(out, 768, 1024, pixels);

    // The box spans x 59 to 709 and y 122 to 902; the dimmed screen around it
    // holds no text.
    EXPECT_EQ(WhitePixels(0, 130, 50, 900), 0);
    const UiRect title = RectOf("Title");
    EXPECT_GT(WhitePixels(int(title.min.x), int(title.min.y), int(title.max.x), int(title.max.y)),
              300);
    const UiRect time = RectOf("TimeScaleText");
    EXPECT_GT(WhitePixels(int(time.min.x), int(time.min.y), int(time.max.x), int(time.max.y)), 200);
    // The reset button is red at its edge, the gizmo button blue.
    const UiRect reset = RectOf("ResetSavedData");
    const Rgb red = Pixel(int(reset.min.x) + 4, int(reset.center().y));
    EXPECT_GT(red.r, red.g + 80);
    const UiRect gizmo = RectOf("Gizmos");
    const Rgb blue = Pixel(int(gizmo.min.x) + 4, int(gizmo.center().y));
    EXPECT_GT(blue.b, blue.r + 80);
    // The slider is filled to half of its 0-3 range.
    const UiRect track = RectOf("TimeScaleSlider");
    const int y = int(track.center().y);
    const Rgb filled = Pixel(int(track.min.x + track.width() * 0.25f), y);
    const Rgb empty = Pixel(int(track.min.x + track.width() * 0.85f), y);
    EXPECT_GT(filled.b, 200);
    EXPECT_LT(empty.b, 120);
}

}  // namespace
