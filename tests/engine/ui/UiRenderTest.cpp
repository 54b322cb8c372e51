// Renders a sample canvas through SDL's offscreen driver and checks pixels.
// With PAINTDUEL_UI_SAMPLE_PNG set, the frame is also written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <stb_truetype.h>

#include "engine/platform/Gl.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EdgeGlow.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

struct Rgb {
    int r, g, b;
};

class UiRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Log::SetTerminalEnabled(false);
        window = Window::Create(
            WindowDef{.title = "ui", .width = 768, .height = 1024, .offscreen = true});
    }
    static void TearDownTestSuite() { window.reset(); }

    void SetUp() override {
        if (!window) GTEST_SKIP() << "no offscreen GL context on this machine";
        auto& render = scene.AddSystem<RenderSystem>(scene);
        render.fallbackClearColor = Color(0.1f, 0.1f, 0.12f, 1.0f);
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<CanvasScaler>();
        canvas->AddComponent<Canvas>();
    }

    // A child of `parent` placed by `anchor` (also its pivot), in units.
    GameObject* Node(const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
        GameObject* go = scene.CreateObject(name, &parent->transform());
        go->AddComponent<RectTransform>()->Place(anchor, pos, size);
        return go;
    }
    Image* Solid(const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size, Color c) {
        return Node(name, parent, anchor, pos, size)->AddComponent<Image>([c](Image& i) {
            i.SetColor(c);
        });
    }
    Text* Label(GameObject* parent, const char* text, float size, TextAnchor a, Color c) {
        GameObject* go = scene.CreateObject("Label", &parent->transform());
        go->AddComponent<RectTransform>()->Stretch();
        return go->AddComponent<Text>([&](Text& t) {
            t.text = text;
            t.fontSize = size;
            t.alignment = a;
            t.SetColor(c);
        });
    }

    Rgb Pixel(int x, int y) {
        const glm::ivec2 size = Input::screenSize();
        pixels = Screenshot::ReadFramebuffer(size.x, size.y);
        const std::size_t i = (static_cast<std::size_t>(size.y - 1 - y) * size.x + x) * 4u;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // Pixels inside [x0, x1) x [y0, y1) brighter than 200 on every channel.
    int WhitePixels(int x0, int y0, int x1, int y1) {
        Pixel(0, 0);
        const glm::ivec2 size = Input::screenSize();
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::size_t i = (static_cast<std::size_t>(size.y - 1 - y) * size.x + x) * 4u;
                n += pixels[i] > 200 && pixels[i + 1] > 200 && pixels[i + 2] > 200;
            }
        return n;
    }

    static std::unique_ptr<Window> window;
    Scene scene;
    GameObject* canvas = nullptr;
    std::vector<std::uint8_t> pixels;
};

std::unique_ptr<Window> UiRenderTest::window;

void ExpectNear(Rgb got, Rgb want, int tolerance = 3) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

// The 768 x 1024 screen shows the 1536 x 2048 canvas at half scale: a unit is
// half a pixel.
TEST_F(UiRenderTest, SampleCanvasPixels) {
    Image* panel = Solid("Panel", canvas, Vec2(0.5f), Vec2(0, 0), Vec2(1300, 1700),
                         Color(0.15f, 0.2f, 0.45f, 1));
    GameObject* p = &panel->gameObject();
    Label(Node("Title", p, Vec2(0.5f, 1), Vec2(0, -60), Vec2(1200, 160)), "Level 5 Completed", 96,
          TextAnchor::MiddleCenter, Color(1));

    // Health bar: 70 % filled from the left.
    Solid("HealthBack", p, Vec2(0.5f, 1), Vec2(0, -300), Vec2(1000, 80),
          Color(0.05f, 0.05f, 0.05f, 1));
    Image* health = Solid("Health", p, Vec2(0.5f, 1), Vec2(0, -300), Vec2(1000, 80),
                          Color(0.9f, 0.15f, 0.15f, 1));
    health->type = ImageType::Filled;
    health->SetFillAmount(0.7f);

    // Cooldown: a radial wedge of 0.25 clockwise from the top (the top-right quarter).
    Image* cooldown = Solid("Cooldown", p, Vec2(0.5f, 1), Vec2(-300, -500), Vec2(240, 240),
                            Color(0.2f, 0.9f, 0.3f, 1));
    cooldown->sprite = Texture::Disc();
    cooldown->type = ImageType::Filled;
    cooldown->fillMethod = FillMethod::Radial360;
    cooldown->fillOrigin = FillOrigin::Top;
    cooldown->SetFillAmount(0.25f);

    // A vertical meter, half full from the bottom, with a translucent cover.
    Image* meter =
        Solid("Meter", p, Vec2(0.5f, 1), Vec2(300, -500), Vec2(80, 240), Color(1, 0.8f, 0.1f, 1));
    meter->type = ImageType::Filled;
    meter->fillMethod = FillMethod::Vertical;
    meter->fillOrigin = FillOrigin::Bottom;
    meter->SetFillAmount(0.5f);
    Solid("Cover", p, Vec2(0.5f, 1), Vec2(300, -500), Vec2(80, 240), Color(1, 1, 1, 0.25f));

    // Slider at 0.4.
    Image* track =
        Solid("Slider", p, Vec2(0.5f), Vec2(0, -100), Vec2(1000, 40), Color(0.3f, 0.3f, 0.35f, 1));
    Image* fill =
        Solid("Fill", &track->gameObject(), Vec2(0), Vec2(0), Vec2(0), Color(0.3f, 0.7f, 1, 1));
    fill->GetComponent<RectTransform>()->Stretch();
    GameObject* area = Node("HandleArea", &track->gameObject(), Vec2(0.5f), Vec2(0), Vec2(0));
    area->GetComponent<RectTransform>()->Stretch();
    Image* handle = Solid("Handle", area, Vec2(0.5f), Vec2(0), Vec2(60, 100), Color(1));
    handle->sprite = Texture::Disc();
    auto* slider = track->gameObject().AddComponent<Slider>([&](Slider& s) {
        s.fillRect = fill->GetComponent<RectTransform>();
        s.handleRect = handle->GetComponent<RectTransform>();
    });
    slider->SetValue(0.4f);
    Label(Node("Time", p, Vec2(0.5f), Vec2(0, 0), Vec2(1000, 80)),
          "Current Time Scale : <b>1.0</b>", 56, TextAnchor::MiddleCenter, Color(1));

    // Button with a label, held down so it shows its pressed tint.
    Image* buttonImage = Solid("Button", p, Vec2(0.5f, 0), Vec2(0, 150), Vec2(700, 200),
                               Color(0.1f, 0.75f, 0.35f, 1));
    auto* button = buttonImage->gameObject().AddComponent<Button>();
    Label(&buttonImage->gameObject(), "NEXT\nLEVEL", 64, TextAnchor::MiddleCenter, Color(1));

    Input::PushPointerDown({384, 166});  // bottom of the button (162 to 262): clear of its label
    scene.Frame(1.0f / 60.0f);
    ASSERT_TRUE(button->isPressed());

    if (const char* out = std::getenv("PAINTDUEL_UI_SAMPLE_PNG"))
        Screenshot::Capture(out, 768, 1024);

    const auto to8 = [](Color c) {
        return Rgb{int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)};
    };
    // Outside the panel: the scene's clear colour.
    ExpectNear(Pixel(10, 10), to8(Color(0.1f, 0.1f, 0.12f, 1)));
    // Panel body.
    ExpectNear(Pixel(100, 300), to8(Color(0.15f, 0.2f, 0.45f, 1)));
    // The panel spans x 59 to 709 and y 87 to 937. Health bar: x 134 to 634,
    // y 747 to 787; filled up to 70 %, the dark back after it.
    ExpectNear(Pixel(134 + 300, 767), to8(Color(0.9f, 0.15f, 0.15f, 1)));
    ExpectNear(Pixel(134 + 400, 767), to8(Color(0.05f, 0.05f, 0.05f, 1)));
    // Cooldown disc centred at (234, 627), radius 60: top-right quarter only.
    ExpectNear(Pixel(234 + 20, 627 + 20), to8(Color(0.2f, 0.9f, 0.3f, 1)));
    ExpectNear(Pixel(234 - 20, 627 + 20), to8(Color(0.15f, 0.2f, 0.45f, 1)));
    // Meter centred at (534, 627), 40 x 120: yellow below the middle, and the
    // white cover blended over both halves.
    const Rgb lower = Pixel(534, 627 - 30), upper = Pixel(534, 627 + 30);
    ExpectNear(lower,
               {int(255 * (0.75f + 0.25f)), int(255 * (0.8f * 0.75f + 0.25f)),
                int(255 * (0.1f * 0.75f + 0.25f))},
               4);
    ExpectNear(upper,
               {int(255 * (0.15f * 0.75f + 0.25f)), int(255 * (0.2f * 0.75f + 0.25f)),
                int(255 * (0.45f * 0.75f + 0.25f))},
               4);
    // Slider track from x 134 to 634 at y 462: fill up to 40 %.
    ExpectNear(Pixel(134 + 100, 462), to8(Color(0.3f, 0.7f, 1, 1)));
    ExpectNear(Pixel(134 + 400, 462), to8(Color(0.3f, 0.3f, 0.35f, 1)));
    // Pressed button: its colour times the pressed tint.
    ExpectNear(Pixel(230, 170), to8(Color(0.1f, 0.75f, 0.35f, 1) * button->pressedColor));
    // Text is drawn inside its rectangles and nowhere else.
    EXPECT_GT(WhitePixels(84, 827, 684, 907), 500);   // the title
    EXPECT_GT(WhitePixels(134, 492, 634, 532), 200);  // the time scale label
    EXPECT_EQ(WhitePixels(0, 0, 80, 1024), 0);        // the left margin
    Input::PushPointerUp({384, 166});
    scene.Frame(1.0f / 60.0f);
}

// The UI keeps each graphic's triangles and the uploaded list between
// frames. Every kind of change must still reach the screen in the frame it
// is made, and a frame without a change must draw the kept list unchanged.
TEST_F(UiRenderTest, KeptGeometryShowsEveryChangeInItsFrame) {
    // Panel at the centre: 1000 x 1000 units, pixels 134..634 x 262..762.
    Image* panel =
        Solid("Panel", canvas, Vec2(0.5f), Vec2(0), Vec2(1000, 1000), Color(0.1f, 0.3f, 0.6f, 1));
    GameObject* p = &panel->gameObject();
    // Bar across the panel's upper part: pixels 184..584 x 642..682.
    Image* bar =
        Solid("Bar", p, Vec2(0.5f), Vec2(0, 300), Vec2(800, 80), Color(0.9f, 0.2f, 0.2f, 1));
    bar->type = ImageType::Filled;
    bar->SetFillAmount(0.25f);
    // Label in the panel's lower part: pixels 184..584 x 312..412.
    Text* label = Label(Node("Score", p, Vec2(0.5f), Vec2(0, -300), Vec2(800, 200)), "1", 160,
                        TextAnchor::MiddleCenter, Color(1));
    UiSystem& ui = *scene.GetSystem<UiSystem>();
    const Rgb clear{26, 26, 31};  // the scene's clear colour
    const Rgb panelColour{26, 77, 153};
    const Rgb red{230, 51, 51};

    scene.Frame(1.0f / 60.0f);
    ASSERT_TRUE(ui.lastFrameRebuilt());
    const int oneDigit = WhitePixels(184, 312, 584, 412);
    ASSERT_GT(oneDigit, 50);
    ExpectNear(Pixel(484, 662), panelColour);  // 75 % along the bar: not filled yet

    scene.Frame(1.0f / 60.0f);
    EXPECT_FALSE(ui.lastFrameRebuilt()) << "nothing changed: the kept list is drawn";
    EXPECT_EQ(WhitePixels(184, 312, 584, 412), oneDigit);
    ExpectNear(Pixel(200, 662), red);

    struct Case {
        const char* change;
        std::function<void()> make;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"text", [&] { label->text = "8888"; },
         [&] { EXPECT_GT(WhitePixels(184, 312, 584, 412), 2 * oneDigit); }},
        {"fill", [&] { bar->SetFillAmount(0.9f); }, [&] { ExpectNear(Pixel(484, 662), red); }},
        {"colour", [&] { bar->SetColor(Color(0.2f, 0.9f, 0.2f, 1)); },
         [&] {
             ExpectNear(Pixel(200, 662), Rgb{51, 230, 51});
         }},
        {"layout", [&] { bar->GetComponent<RectTransform>()->anchoredPosition.y = 200; },
         [&] {
             ExpectNear(Pixel(200, 662), panelColour);
             ExpectNear(Pixel(200, 612), Rgb{51, 230, 51});
         }},
        {"panel hidden", [&] { p->SetActive(false); },
         [&] {
             ExpectNear(Pixel(200, 612), clear);
             EXPECT_EQ(WhitePixels(184, 312, 584, 412), 0);
         }},
        {"panel shown", [&] { p->SetActive(true); },
         [&] {
             ExpectNear(Pixel(200, 612), Rgb{51, 230, 51});
             EXPECT_GT(WhitePixels(184, 312, 584, 412), 2 * oneDigit);
         }},
        {"graphic disabled", [&] { label->SetEnabled(false); },
         [&] { EXPECT_EQ(WhitePixels(184, 312, 584, 412), 0); }},
        {"graphic removed", [&] { scene.Destroy(&bar->gameObject()); },
         [&] { ExpectNear(Pixel(200, 612), panelColour); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        scene.Frame(1.0f / 60.0f);
        c.check();
    }
}

// Plain-colour batches (the white texture) are drawn by a shader without a
// texture fetch. Drawn again with an equal white texture of its own, which
// takes the textured shader, the same list must give the same pixels:
// opaque and translucent quads, a gradient, a zero-alpha quad and a textured
// batch between them, in their order.
TEST_F(UiRenderTest, PlainColourBatchesMatchTheTexturedShader) {
    const auto ownWhite = std::make_shared<Texture>("OwnWhite", 1, 1);
    ownWhite->SetPixel(0, 0, 255, 255, 255, 255);
    const UiRect all{{0, 0}, {1, 1}};
    const auto build = [&](const std::shared_ptr<Texture>& white) {
        UiDrawList list;
        list.AddQuad(white, {{100, 100}, {500, 500}}, all, Color(0.9f, 0.1f, 0.1f, 1));
        list.AddQuad(white, {{300, 300}, {700, 700}}, all, Color(0.1f, 0.9f, 0.2f, 0.5f));
        list.AddQuad(Texture::Disc(), {{200, 200}, {600, 600}}, all, Color(1, 1, 0, 0.8f));
        const UiVertex fade[4] = {{{0, 800}, {0, 0}, Color(0, 0, 1, 0.9f)},
                                  {{768, 800}, {1, 0}, Color(0, 0, 1, 0.9f)},
                                  {{768, 1000}, {1, 1}, Color(0, 0, 1, 0)},
                                  {{0, 1000}, {0, 1}, Color(0, 0, 1, 0)}};
        list.AddPolygon(white, fade, 4);
        list.AddQuad(white, {{0, 0}, {768, 1024}}, all, Color(1, 1, 1, 0));
        return list;
    };
    UiRenderer renderer;
    ASSERT_TRUE(renderer.ok());
    const glm::ivec2 size = Input::screenSize();
    const auto draw = [&](const UiDrawList& list) {
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.Draw(list, size);
        return Screenshot::ReadFramebuffer(size.x, size.y);
    };
    const std::vector<std::uint8_t> plain = draw(build(Texture::White()));
    const std::vector<std::uint8_t> textured = draw(build(ownWhite));
    ASSERT_EQ(plain.size(), textured.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) differing += plain[i] != textured[i];
    EXPECT_EQ(differing, 0u);

    pixels = plain;
    const auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(size.y - 1 - y) * size.x + x) * 4u;
        return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    ExpectNear(at(150, 150), Rgb{230, 26, 26});  // opaque red
    ExpectNear(at(650, 650), Rgb{26, 140, 64});  // half green over the clear colour
    ExpectNear(at(450, 350), Rgb{230, 230, 8});  // the disc over half green over red
    ExpectNear(at(384, 810), Rgb{4, 7, 229});    // the gradient's strong edge
    ExpectNear(at(384, 990), Rgb{24, 49, 85});   // its transparent edge
}

// Text from the one distance-field atlas, drawn small and large (a fifth to
// four times the atlas's em size), against stb_truetype's own coverage of the
// same glyphs at the same size: the same ink (not bolder, not thinner) and
// edges as sharp (no more half-covered pixels than the coverage has).
TEST_F(UiRenderTest, DistanceFieldTextHasTheInkAndEdgesOfCoverageAtEverySize) {
    std::ifstream in(Font::kDefaultPath, std::ios::binary);
    const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    stbtt_fontinfo info;
    ASSERT_TRUE(!file.empty() && stbtt_InitFont(&info, file.data(), 0));
    UiRenderer renderer;
    ASSERT_TRUE(renderer.ok());
    const glm::ivec2 size = Input::screenSize();
    struct Case {
        const char* text;
        float pixels;
    };
    for (const Case& c : {Case{"Hamburgefonstiv 0123", 13.0f}, Case{"Hamburgefonstiv", 26.0f},
                          Case{"Level 4", 96.0f}, Case{"Lv4", 256.0f}}) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.pixels) + " px");
        // Coverage: glyph by glyph (they do not overlap), ink in pixels.
        const float scale = stbtt_ScaleForMappingEmToPixels(&info, c.pixels);
        double wantInk = 0;
        int wantPartial = 0;
        for (const char* p = c.text; *p; ++p) {
            int w = 0, h = 0;
            unsigned char* bitmap =
                stbtt_GetCodepointBitmap(&info, 0, scale, *p, &w, &h, nullptr, nullptr);
            for (int i = 0; i < w * h; ++i) {
                wantInk += bitmap[i] / 255.0;
                wantPartial += bitmap[i] > 25 && bitmap[i] < 230;
            }
            stbtt_FreeBitmap(bitmap, nullptr);
        }

        GameObject* go = Node("Label", canvas, Vec2(0.5f), Vec2(0), Vec2(1));
        auto* text = go->AddComponent<Text>([&](Text& t) {
            t.text = c.text;
            t.fontSize = c.pixels;
            t.wrap = false;
            t.richText = false;
        });
        UiDrawList list;
        text->Populate(list, UiLayout{{Vec2(20, 700), Vec2(760, 1000)}, Vec2(1.0f)});
        scene.Destroy(go);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.Draw(list, size);
        pixels = Screenshot::ReadFramebuffer(size.x, size.y);
        double ink = 0;
        int partial = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            ink += pixels[i] / 255.0;
            partial += pixels[i] > 25 && pixels[i] < 230;
        }
        EXPECT_NEAR(ink / wantInk, 1.0, 0.05);
        EXPECT_LE(partial, wantPartial * 1.3 + 10);
    }
}

// The glow is the colour at the screen's edge and fades linearly inwards,
// the same along an edge and across a mitred corner, and leaves the middle
// untouched.
TEST_F(UiRenderTest, EdgeGlowFadesInwardsFromEveryEdge) {
    GameObject* go = scene.CreateObject("Glow", &canvas->transform());
    go->AddComponent<RectTransform>()->Stretch();
    go->AddComponent<EdgeGlow>([](EdgeGlow& g) {
        g.SetColor(Color(1, 1, 1, 1));
        g.SetWidth(200);  // 100 pixels at this screen's scale
    });
    scene.Frame(1.0f / 60.0f);
    const Rgb clear{26, 26, 31};
    const auto mix = [&](float a) {
        return Rgb{static_cast<int>(255 * a + clear.r * (1 - a) + 0.5f),
                   static_cast<int>(255 * a + clear.g * (1 - a) + 0.5f),
                   static_cast<int>(255 * a + clear.b * (1 - a) + 0.5f)};
    };
    const struct {
        const char* where;
        int x, y;
        float alpha;
    } cases[] = {
        {"left edge", 0, 500, 1.0f},
        {"right, a quarter in", 743, 500, 0.75f},
        {"bottom, halfway", 384, 50, 0.5f},
        {"top, three quarters in", 300, 948, 0.25f},
        {"past the band", 384, 900, 0.0f},
        {"bottom-left corner, on the mitre", 25, 25, 0.75f},
        {"top-right corner, nearer the top", 718, 994, 0.7f},
        {"middle", 384, 512, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ExpectNear(Pixel(c.x, c.y), mix(c.alpha), 4);
    }
}

}  // namespace
