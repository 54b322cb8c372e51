// The layout on every screen shape, read back from rendered frames: phones
// from 9:16 to 9:20, a 3:4 tablet both ways up and landscape desktop windows,
// each scaled down so a frame costs little. One live duel is re-laid out from
// shape to shape the way a window resize does it (the platform only sets the
// screen size), so these frames also show that a resize re-fits the camera
// and the canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <epoxy/gl.h>

#include "app/arena/Accessibility.h"
#include "app/arena/Arena.h"
#include "app/arena/ArenaConfig.h"
#include "combatants/AI.h"
#include "combatants/Player.h"
#include "combatants/Trajectory.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"
#include "support/ArenaSession.h"
#include "utility/Strings.h"

namespace {

struct Shape {
    const char* name;
    int width, height;  // pixels, a real screen scaled down
};

// 360x640, 1080x2400 and 1440x3200 phones, the 768x1024 tablet both ways,
// 1280x720 and 1080x600 windows.
constexpr Shape kShapes[] = {
    {"phone 9:16", 180, 320},       {"phone 9:20", 135, 300},       {"phone 1440x3200", 144, 320},
    {"tablet portrait", 192, 256},  {"tablet landscape", 256, 192}, {"desktop 16:9", 320, 180},
    {"desktop 1080x600", 288, 160},
};
constexpr int kWindow = 600;  // the offscreen window holds every shape

struct Rgb {
    float r = 0, g = 0, b = 0;
};

struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgb At(int x, int y) const {  // from the bottom left
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
        return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f};
    }
};

// The apron's green dominates; the floor and its rim are near grey.
bool Grass(const Rgb& p) {
    return p.g > p.r + 0.08f && p.g > p.b + 0.08f;
}

class ScreenLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
        window_ = engine::Window::Create(engine::WindowDef{.title = "test",
                                                           .width = kWindow,
                                                           .height = kWindow,
                                                           .vsync = false,
                                                           .offscreen = true});
        if (!window_) return;
        const std::string assets = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
        if (!LoadArenaConfig(assets + "/arena.json", config_, error_)) return;
        ArenaSessionDef def;
        def.seed = 3;
        def.assetsDir = assets;
        def.screenWidth = kShapes[0].width;
        def.screenHeight = kShapes[0].height;
        def.developerTools = false;
        def.beforeBuild = [](engine::Scene& s) { render_ = &s.AddSystem<engine::RenderSystem>(s); };
        session_ = ArenaSession::Create(def, error_);
        // Into the first level's duel, with the tutorial shown.
        if (session_) session_->PlayUntil(1.5f);
    }
    static void TearDownTestSuite() {
        session_.reset();  // GL objects go while the context is current
        window_.reset();
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no offscreen GL context could be created";
        ASSERT_TRUE(session_) << error_;
    }

    // Re-lays the duel out for `s`: the next frame's Update hooks follow the
    // new screen size, as after a window's resize event.
    static void Resize(const Shape& s) {
        engine::Input::SetScreenSize({s.width, s.height});
        session_->Step();
    }
    // Draws the scene (and the UI with `ui`) without running the game.
    static Frame Draw(const Shape& s, bool ui) {
        render_->Render();
        if (ui) engine::UiSystem::Ensure(session_->scene()).Render();
        glFinish();
        return Frame{s.width, s.height, engine::Screenshot::ReadFramebuffer(s.width, s.height)};
    }
    static engine::GameObject& Canvas() { return *session_->arena().canvas; }
    static engine::GameObject* Panel(const std::string& path) {
        engine::Transform* t = &Canvas().transform();
        for (std::size_t from = 0; t;) {
            const std::size_t slash = path.find('/', from);
            t = t->Find(path.substr(from, slash - from));
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        return t ? &t->gameObject() : nullptr;
    }

    static inline std::unique_ptr<engine::Window> window_;
    static inline std::unique_ptr<ArenaSession> session_;
    static inline engine::RenderSystem* render_ = nullptr;
    static inline ArenaConfig config_;
    static inline std::string error_;
};

engine::Vec3 Screen(const engine::Vec3& world) {
    return engine::Camera::main()->WorldToScreenPoint(world);
}

TEST_F(ScreenLayoutTest, WholeArenaIsOnScreenWithAMargin) {
    const float hx = (config_.arena.width + config_.arena.floor.borderMargin) / 2;
    const float hz = (config_.arena.depth + config_.arena.floor.borderMargin) / 2;
    const float rim = config_.arena.floor.borderMargin / 2;
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        Resize(s);
        const Frame f = Draw(s, false);
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                // Just inside the rim's corner: on screen, clear of the edge,
                // and floor rather than grass. Just outside it: grass.
                const engine::Vec3 in = Screen({sx * (hx - rim / 2), 0.0f, sz * (hz - rim / 2)});
                const int x = static_cast<int>(in.x), y = static_cast<int>(in.y);
                ASSERT_TRUE(f.Inside(x, y))
                    << "corner " << sx << ", " << sz << " at " << x << ", " << y;
                EXPECT_GE(std::min({x, y, s.width - 1 - x, s.height - 1 - y}), 2)
                    << "corner " << sx << ", " << sz << " at " << x << ", " << y;
                EXPECT_FALSE(Grass(f.At(x, y))) << "corner " << sx << ", " << sz;
                const engine::Vec3 out = Screen({sx * (hx + 0.6f), 0.0f, sz * (hz + 0.6f)});
                const int ox = static_cast<int>(out.x), oy = static_cast<int>(out.y);
                if (f.Inside(ox, oy)) {
                    EXPECT_TRUE(Grass(f.At(ox, oy))) << "beyond " << sx << ", " << sz;
                }
            }
        // Each base on screen.
        for (const engine::Transform* base :
             {&session_->arena().player->transform(), &session_->arena().ai->transform()}) {
            const engine::Vec3 at = Screen(base->position());
            EXPECT_TRUE(f.Inside(static_cast<int>(at.x), static_cast<int>(at.y)))
                << at.x << ", " << at.y;
        }
    }
}

// Every triangle the overlay draws lies on screen, for each panel shown on
// its own, and each card is drawn in its colour at its corners.
TEST_F(ScreenLayoutTest, EveryPanelLiesWithinTheScreen) {
    struct PanelCase {
        const char* path;
        // A card over the panel's dark veil whose corners are checked, or
        // nullptr.
        const char* card;
    };
    const PanelCase panels[] = {
        {"GameplayPanel", nullptr}, {"TutorialPanel", nullptr}, {"TapToPlayPanel", nullptr},
        {"WinPanel", "Card"},       {"LosePanel", "Card"},      {"Pause/PausePanel", "Card"},
        {"SettingsPanel", "Card"},
    };
    std::vector<engine::GameObject*> all;
    for (const PanelCase& p : panels) {
        engine::GameObject* go = Panel(p.path);
        ASSERT_TRUE(go) << p.path;
        all.push_back(go);
    }
    // The hazard line at its longest text.
    engine::GameObject* hazard = Panel("GameplayPanel/HazardHint");
    ASSERT_TRUE(hazard);
    std::string longest;
    for (const std::string* t : {&config_.panels.hazardWaterText, &config_.panels.hazardLavaText,
                                 &config_.panels.hazardElectricText})
        if (t->size() > longest.size()) longest = *t;
    hazard->GetComponent<engine::Text>()->text = longest;
    engine::GameObject* pause = Panel("Pause");
    ASSERT_TRUE(pause);

    std::vector<bool> wasActive;
    for (engine::GameObject* go : all) wasActive.push_back(go->activeSelf());
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        Resize(s);
        for (std::size_t i = 0; i < std::size(panels); ++i) {
            SCOPED_TRACE(panels[i].path);
            for (engine::GameObject* go : all) go->SetActive(go == all[i]);
            pause->SetActive(true);
            engine::UiDrawList list;
            engine::UiSystem::Ensure(session_->scene()).BuildDrawList(list);
            ASSERT_FALSE(list.vertices().empty());
            int outside = 0;
            for (const engine::UiVertex& v : list.vertices())
                outside += v.position.x < -0.5f || v.position.y < -0.5f ||
                           v.position.x > s.width + 0.5f || v.position.y > s.height + 0.5f;
            EXPECT_EQ(outside, 0) << "of " << list.vertices().size() << " vertices";
            if (!panels[i].card) continue;
            const Frame f = Draw(s, true);
            engine::GameObject* card = Panel(std::string(panels[i].path) + "/" + panels[i].card);
            ASSERT_TRUE(card);
            const engine::UiRect r = card->GetComponent<engine::RectTransform>()->screenRect();
            ASSERT_GT(r.width(), 8.0f);
            const int x0 = static_cast<int>(std::ceil(r.min.x)) + 1;
            const int y0 = static_cast<int>(std::ceil(r.min.y)) + 1;
            const int x1 = static_cast<int>(std::floor(r.max.x)) - 2;
            const int y1 = static_cast<int>(std::floor(r.max.y)) - 2;
            for (int y : {y0, y1})
                for (int x : {x0, x1}) {
                    ASSERT_TRUE(f.Inside(x, y)) << x << ", " << y;
                    // Near-opaque white over the veil; the veil alone is dark.
                    const Rgb p = f.At(x, y);
                    EXPECT_GT(std::min({p.r, p.g, p.b}), 0.8f) << x << ", " << y;
                }
        }
    }
    for (std::size_t i = 0; i < all.size(); ++i) all[i]->SetActive(wasActive[i]);
}

// Every text of every panel in every shipped language, with large text off
// and on, at every shape: inside its own box (after shrinking to fit, if it
// had to) and on screen, no glyph missing from the font, and never drawn
// smaller with large text on than with it off. No key falls back to English.
TEST_F(ScreenLayoutTest, EveryTextFitsItsBoxInEveryLanguage) {
    const char* panels[] = {"GameplayPanel", "TutorialPanel",    "TapToPlayPanel", "WinPanel",
                            "LosePanel",     "Pause/PausePanel", "SettingsPanel"};
    std::vector<engine::GameObject*> all;
    for (const char* path : panels) {
        engine::GameObject* go = Panel(path);
        ASSERT_TRUE(go) << path;
        all.push_back(go);
    }
    engine::GameObject* pause = Panel("Pause");
    engine::Text* hazard = Panel("GameplayPanel/HazardHint")->GetComponent<engine::Text>();
    ASSERT_TRUE(pause && hazard);
    engine::Font* font = engine::Font::Default().get();
    ASSERT_TRUE(font);
    const engine::Font::Atlas& atlas = font->GlyphAtlas();
    const std::string strings = std::string(PAINTDUEL_SOURCE_DIR) + "/assets/strings";
    std::vector<bool> wasActive;
    for (engine::GameObject* go : all) wasActive.push_back(go->activeSelf());
    const std::string hazards[] = {config_.panels.hazardWaterText, config_.panels.hazardLavaText,
                                   config_.panels.hazardElectricText};

    // The pixel size each label had with large text off, by language, shape,
    // panel and label.
    std::map<std::string, float> normalSize;
    int checked = 0, grown = 0, shrunk = 0;
    for (const char* language : Strings::Languages()) {
        std::string error;
        ASSERT_TRUE(Strings::Load(strings, language, error)) << error;
        for (const bool large : {false, true}) {
            engine::Text::SetSizeFactor(large ? Accessibility::kLargeTextScale : 1.0f);
            for (const Shape& s : kShapes) {
                Resize(s);  // also lets every label take the language's text
                for (std::size_t i = 0; i < all.size(); ++i) {
                    for (engine::GameObject* go : all) go->SetActive(go == all[i]);
                    pause->SetActive(true);
                    for (int h = 0; h < (all[i] == Panel("GameplayPanel") ? 3 : 1); ++h) {
                        hazard->text = Strings::Get(hazards[h]);
                        for (engine::Text* text : all[i]->GetComponentsInChildren<engine::Text>()) {
                            if (text->text.empty() || !text->enabled()) continue;
                            const std::string where =
                                std::string(language) + (large ? " large" : "") + ", " + s.name +
                                ", " + panels[i] + "/" + text->gameObject().name() + ": \"" +
                                text->text + "\"";
                            const engine::UiLayout box =
                                text->GetComponent<engine::RectTransform>()->layout();
                            const engine::TextLayoutResult laid = text->Layout(box);
                            const float px = text->LaidOutPixelSize(box);
                            ++checked;
                            EXPECT_LE(laid.size.y,
                                      box.rect.height() + engine::Text::HeightSlack(px))
                                << where;
                            for (float w : laid.lineWidths)
                                EXPECT_LE(w, box.rect.width() + 0.5f) << where;
                            EXPECT_TRUE(box.rect.min.x >= -0.5f && box.rect.min.y >= -0.5f &&
                                        box.rect.max.x <= s.width + 0.5f &&
                                        box.rect.max.y <= s.height + 0.5f)
                                << where << " box off screen";
                            for (char32_t c : engine::DecodeUtf8(text->text)) {
                                if (c == U' ') continue;
                                EXPECT_TRUE(atlas.glyphs.count(c) && font->HasGlyph(c))
                                    << where << " lacks U+" << std::hex << static_cast<unsigned>(c);
                            }
                            const std::string key = std::string(language) + s.name + panels[i] +
                                                    text->gameObject().name() + std::to_string(h) +
                                                    text->transform().parent()->gameObject().name();
                            const float full =
                                std::round(text->drawnFontSize() * box.pixelsPerUnit.y);
                            shrunk += px < full;
                            if (!large) {
                                normalSize[key] = px;
                            } else if (normalSize.count(key)) {
                                EXPECT_GE(px, normalSize[key]) << where;
                                grown += px >= normalSize[key] * 1.15f;
                            }
                        }
                    }
                }
            }
        }
        EXPECT_TRUE(Strings::missingKeys().empty())
            << language << " lacks " << Strings::missingKeys().front();
    }
    engine::Text::SetSizeFactor(1.0f);
    std::string error;
    ASSERT_TRUE(Strings::Load(strings, "en", error)) << error;
    for (std::size_t i = 0; i < all.size(); ++i) all[i]->SetActive(wasActive[i]);
    Resize(kShapes[0]);
    std::printf("%d labels laid out, %d shrunk to fit, %d of the large ones at least 1.15x\n",
                checked, shrunk, grown);
    EXPECT_GT(checked, 1000);
}

// On the landscape shapes the first level's card and its lines stand beside
// the field: the card's screen rect misses the bounding rect of the floor's
// projected extent (the rim's corners on the ground, and the far ones also
// 2 units up, above a stickman's head, so the computer's base and the
// runners there count), and lies on screen.
TEST_F(ScreenLayoutTest, TutorialCardStaysOffTheFieldOnWideScreens) {
    engine::GameObject* tutorial = Panel("TutorialPanel");
    engine::GameObject* card = Panel("TutorialPanel/Backdrop");
    ASSERT_TRUE(tutorial && card);
    const bool wasActive = tutorial->activeSelf();
    const float hx = (config_.arena.width + config_.arena.floor.borderMargin) / 2;
    const float hz = (config_.arena.depth + config_.arena.floor.borderMargin) / 2;
    int wide = 0;
    for (const Shape& s : kShapes) {
        if (s.width <= s.height) continue;
        SCOPED_TRACE(s.name);
        ++wide;
        Resize(s);
        // Shown afresh (the bot's first landing may have sent it away).
        tutorial->SetActive(false);
        tutorial->SetActive(true);
        ASSERT_TRUE(card->activeInHierarchy());

        engine::UiRect field{engine::Vec2(1e9f), engine::Vec2(-1e9f)};
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                for (float y : {0.0f, sz > 0.0f ? 2.0f : 0.0f}) {
                    const engine::Vec3 p = Screen({sx * hx, y, sz * hz});
                    field.min = glm::min(field.min, engine::Vec2(p.x, p.y));
                    field.max = glm::max(field.max, engine::Vec2(p.x, p.y));
                }
        const engine::UiRect r = card->GetComponent<engine::RectTransform>()->screenRect();
        const bool overlaps = r.min.x < field.max.x && r.max.x > field.min.x &&
                              r.min.y < field.max.y && r.max.y > field.min.y;
        EXPECT_FALSE(overlaps) << "card x " << r.min.x << ".." << r.max.x << ", y " << r.min.y
                               << ".." << r.max.y << "; field x " << field.min.x << ".."
                               << field.max.x << ", y " << field.min.y << ".." << field.max.y;
        EXPECT_GE(r.min.x, 0.0f);
        EXPECT_GE(r.min.y, 0.0f);
        EXPECT_LE(r.max.x, static_cast<float>(s.width));
        EXPECT_LE(r.max.y, static_cast<float>(s.height));
        // Its lines inside it, each as tall as its wrapped text.
        for (const char* line : {"TutorialPanel/Hint", "TutorialPanel/Hint2"}) {
            engine::GameObject* go = Panel(line);
            ASSERT_TRUE(go) << line;
            const engine::UiRect l = go->GetComponent<engine::RectTransform>()->screenRect();
            EXPECT_TRUE(l.min.x >= r.min.x && l.max.x <= r.max.x && l.min.y >= r.min.y &&
                        l.max.y <= r.max.y)
                << line;
            const auto* text = go->GetComponent<engine::Text>();
            const float units =
                text->preferredHeight(go->GetComponent<engine::RectTransform>()->size().x);
            EXPECT_LE(units, go->GetComponent<engine::RectTransform>()->size().y + 0.5f) << line;
        }
    }
    EXPECT_EQ(wide, 3);
    Resize(kShapes[0]);
    tutorial->SetActive(wasActive);
}

// The tutorial's lines each stay one line inside their own box at every
// upright shape: a wrapped line would run out of the box, under the field.
// (On landscape shapes the card stands beside the field and is as tall as
// its wrapped lines: TutorialCardStaysOffTheFieldOnWideScreens.)
TEST_F(ScreenLayoutTest, TutorialLinesFitTheirBoxes) {
    for (const Shape& s : kShapes) {
        if (s.width > s.height) continue;
        SCOPED_TRACE(s.name);
        Resize(s);
        for (const char* name : {"Hint", "Hint2"}) {
            engine::GameObject* go = Panel(std::string("TutorialPanel/") + name);
            ASSERT_TRUE(go) << name;
            const auto* text = go->GetComponent<engine::Text>();
            ASSERT_TRUE(text) << name;
            ASSERT_FALSE(text->text.empty()) << name;
            const engine::UiLayout box = go->GetComponent<engine::RectTransform>()->layout();
            const engine::TextLayoutResult laid = text->Layout(box);
            EXPECT_EQ(laid.lineWidths.size(), 1u) << name << ": \"" << text->text << "\"";
            EXPECT_LE(laid.size.x, box.rect.width()) << name << ": \"" << text->text << "\"";
        }
    }
}

// Tall phones at their real sizes, each with a smaller frame of the same
// shape that is drawn and read back. 9:16 lies between the authored view and
// the tall one.
struct TallPhone {
    Shape screen;
    Shape drawn;
};
constexpr TallPhone kTallPhones[] = {
    {{"phone 720x1280", 720, 1280}, {"drawn 180x320", 180, 320}},
    {{"phone 780x1688", 780, 1688}, {"drawn 195x422", 195, 422}},
    {{"phone 1080x2400", 1080, 2400}, {"drawn 270x600", 270, 600}},
    {{"phone 1440x3200", 1440, 3200}, {"drawn 270x600", 270, 600}},
};
// The least share of a tall phone's height the floor fills.
constexpr float kLeastFloorShare = 0.65f;

// The longest run of rows that are not grass in the frame's middle column,
// as [first, last] from the bottom.
std::pair<int, int> FloorRows(const Frame& f) {
    std::pair<int, int> best{0, -1};
    for (int y = 0, start = 0; y <= f.height; ++y) {
        if (y < f.height && !Grass(f.At(f.width / 2, y))) continue;
        if (y - 1 - start > best.second - best.first) best = {start, y - 1};
        start = y + 1;
    }
    return best;
}

TEST_F(ScreenLayoutTest, TallPhonesFillMostOfTheirHeightWithTheWholeFloor) {
    const float hx = (config_.arena.width + config_.arena.floor.borderMargin) / 2;
    const float hz = (config_.arena.depth + config_.arena.floor.borderMargin) / 2;
    for (const TallPhone& phone : kTallPhones) {
        const Shape& s = phone.screen;
        SCOPED_TRACE(s.name);
        Resize(s);
        // The floor's rim corners through the camera: inside the screen,
        // and their extent is the floor's (it is flat).
        float top = -INFINITY, bottom = INFINITY;
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                const engine::Vec3 p = Screen({sx * hx, 0.0f, sz * hz});
                EXPECT_GT(p.z, 0.0f);
                EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height)
                    << "corner " << sx << ", " << sz << " at " << p.x << ", " << p.y;
                top = std::max(top, p.y);
                bottom = std::min(bottom, p.y);
            }
        const float share = (top - bottom) / static_cast<float>(s.height);
        EXPECT_GE(share, kLeastFloorShare) << "floor from y " << bottom << " to " << top;
        // Every corner of both bases' blocks.
        for (const engine::Vec3& base : {config_.player.base, config_.ai.base}) {
            const engine::Vec3 c = base + config_.base.colliderCenter;
            const engine::Vec3 h = config_.base.colliderSize / 2.0f;
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f})
                    for (float sz : {-1.0f, 1.0f}) {
                        const engine::Vec3 p = Screen(c + h * engine::Vec3(sx, sy, sz));
                        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height)
                            << "base at z " << base.z << ": " << p.x << ", " << p.y;
                    }
        }
        // The HUD lies above or below the floor's extent.
        for (const char* path : {"GameplayPanel/AIHealthBack", "GameplayPanel/PlayerHealthBack",
                                 "GameplayPanel/LevelLabel", "GameplayPanel/PauseButton"}) {
            engine::GameObject* go = Panel(path);
            ASSERT_TRUE(go) << path;
            const engine::UiRect r = go->GetComponent<engine::RectTransform>()->screenRect();
            EXPECT_TRUE(r.min.y >= top || r.max.y <= bottom)
                << path << " spans y " << r.min.y << " to " << r.max.y << ", the floor " << bottom
                << " to " << top;
        }
        // The same share read from the pixels of a drawn frame of the shape.
        Resize(phone.drawn);
        const Frame f = Draw(phone.drawn, false);
        const auto [first, last] = FloorRows(f);
        const float drawnShare = static_cast<float>(last - first + 1) / f.height;
        EXPECT_GE(drawnShare, kLeastFloorShare);
        EXPECT_NEAR(drawnShare, share, 3.0f / f.height);
        std::printf("%s: floor share %.3f (drawn %.3f)\n", s.name, share, drawnShare);
    }
}

// The reference shape and wider ones keep the authored view exactly.
TEST_F(ScreenLayoutTest, ReferenceAndWiderShapesKeepTheAuthoredView) {
    const Shape shapes[] = {
        {"reference 768x1024", 768, 1024}, {"1024x768", 1024, 768}, {"1280x720", 1280, 720}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        Resize(s);
        const engine::Camera& camera = *engine::Camera::main();
        EXPECT_EQ(camera.transform().position(), config_.camera.position);
        EXPECT_EQ(camera.transform().rotation(),
                  engine::LookRotation(config_.camera.lookAt - config_.camera.position));
        EXPECT_EQ(camera.fieldOfView, config_.camera.fieldOfView);
    }
}

// The player's aim, pushed past a side at its near, middle and far depth,
// stops as close to that side on a tall phone as on the reference shape.
TEST_F(ScreenLayoutTest, AimReachesTheSidesOnTallPhones) {
    Trajectory& aim = *session_->arena().player->trajectory;
    const FloatRange& z = config_.player.zLimits;
    const float depths[] = {z.min, (z.min + z.max) / 2, z.max};
    auto reach = [&](float side, float depth) {
        aim.MoveEndPoint(engine::Vec3(side * 100.0f, 0.0f, depth));
        return side * aim.end->transform().position().x;
    };
    Resize({"reference", 768, 1024});
    std::vector<float> reference;
    for (float d : depths)
        for (float side : {-1.0f, 1.0f}) reference.push_back(reach(side, d));
    for (const TallPhone& phone : kTallPhones) {
        SCOPED_TRACE(phone.screen.name);
        Resize(phone.screen);
        std::size_t i = 0;
        for (float d : depths)
            for (float side : {-1.0f, 1.0f}) {
                EXPECT_GE(reach(side, d), reference[i++] - 0.05f)
                    << "depth " << d << ", side " << side;
            }
    }
    aim.ResetTrajectory();
}

}  // namespace
