// The visual touches in a real game world: a seeded duel with them plays
// exactly as one without, and each shows at its moment only.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/arena/Accessibility.h"
#include "app/arena/ArenaConfig.h"
#include "app/feel/BallSquash.h"
#include "app/feel/BaseHitFeedback.h"
#include "app/feel/BlobShadows.h"
#include "app/feel/Feel.h"
#include "app/feel/LevelBanner.h"
#include "app/feel/ResultFall.h"
#include "app/game/DuelReport.h"
#include "app/panels/PausePanel.h"
#include "combatants/AI.h"
#include "combatants/Player.h"
#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "engine/ui/EdgeGlow.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"
#include "flow/DuelEvents.h"
#include "flow/GameManager.h"
#include "flow/HazardHints.h"
#include "projectiles/Ball.h"
#include "stickmen/Humanoid.h"
#include "support/ArenaSession.h"

namespace {

const std::string kAssets = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";

struct Landed {
    static void On(Side*, engine::Vec3, int) { ++count; }
    static inline int count = 0;
};

class FeelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
        std::string error;
        ASSERT_TRUE(LoadArenaConfig(kAssets + "/arena.json", config, error)) << error;
    }
    void TearDown() override { engine::Log::SetTerminalLevel(engine::LogLevel::Info); }

    std::unique_ptr<ArenaSession> Session(bool feel, std::uint32_t seed = 11) {
        ArenaSessionDef def;
        def.seed = seed;
        def.assetsDir = kAssets;
        std::string error;
        auto s = ArenaSession::Create(def, error);
        EXPECT_TRUE(s) << error;
        if (s && feel) AddFeel(s->scene(), s->arena(), config);
        return s;
    }
    template <class T>
    static T* Find(engine::Scene& scene) {
        return scene.FindObjectOfType<T>();
    }
    static ResultFall* Fall(engine::GameObject* panel) {
        return panel->GetComponentInChildren<ResultFall>(true);
    }

    ArenaConfig config;
};

// The effects only read the game: the state hash of every game second is the
// same with them as without.
TEST_F(FeelTest, DuelPlaysTheSameWithTheEffects) {
    std::vector<std::uint64_t> plain, felt;
    for (bool feel : {false, true}) {
        auto s = Session(feel);
        ASSERT_TRUE(s);
        s->PlayUntil(45.0f);
        (feel ? felt : plain) = s->report().hashes();
    }
    ASSERT_GT(plain.size(), 30u);
    EXPECT_EQ(plain, felt);
}

TEST_F(FeelTest, ShadowsFollowTheCastersAndBallsSquashOnLanding) {
    auto s = Session(true);
    ASSERT_TRUE(s);
    engine::Scene& scene = s->scene();
    auto* shadows = Find<BlobShadows>(scene);
    ASSERT_NE(shadows, nullptr);

    // Frames until a ball has landed, counting casters on the way.
    Landed::count = 0;
    DuelEvents::OnBallLanded.AddListener(Listener<Side*, engine::Vec3, int>::Of(&Landed::On));
    bool sawFlying = false;
    while (Landed::count == 0 && engine::Time::time() < 30.0f) {
        s->Step();
        int casters = 2;  // the commanders
        scene.ForEachObjectOfType<Humanoid>([&](Humanoid* h) {
            casters += h->transform().position().y >= -0.05f;
            return true;
        });
        scene.ForEachObjectOfType<Ball>([&](Ball* b) {
            sawFlying |= !b->isDead && b->transform().position().y > 2.0f;
            ++casters;
            return true;
        });
        ASSERT_EQ(shadows->shown(), std::min(casters, config.feel.shadows.maxShadows));
    }
    DuelEvents::OnBallLanded.RemoveListener(Listener<Side*, engine::Vec3, int>::Of(&Landed::On));
    ASSERT_GT(Landed::count, 0);
    EXPECT_TRUE(sawFlying);

    // The landed ball's drawn sphere is flat the next frame, its collider not.
    s->Step();
    Ball* landed = nullptr;
    scene.ForEachObjectOfType<Ball>([&](Ball* b) {
        if (b->landedAt >= 0.0f) landed = b;
        return landed == nullptr;
    });
    ASSERT_NE(landed, nullptr);
    const engine::Vec3 scale = landed->visual->transform().localScale();
    EXPECT_LT(scale.y, config.ball.visualSize * 0.8f);
    EXPECT_GT(scale.x, config.ball.visualSize);
}

TEST_F(FeelTest, BannerShowsTheLevelAtItsStartAndHides) {
    auto s = Session(true);
    ASSERT_TRUE(s);
    auto* banner = Find<LevelBanner>(s->scene());
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->showing());
    EXPECT_FALSE(banner->text->enabled());
    // The bot taps to play within the first second.
    while (!GameManager::Instance().didLevelStart() && engine::Time::time() < 5.0f) s->Step();
    ASSERT_TRUE(GameManager::Instance().didLevelStart());
    EXPECT_TRUE(banner->showing());
    EXPECT_TRUE(banner->text->enabled());
    EXPECT_EQ(banner->text->text, "Level 1");
    const BannerLook& b = config.feel.banner;
    const float shownFor = b.popDuration + b.holdDuration + b.fadeDuration;
    const float started = engine::Time::time();
    s->PlayUntil(started + b.popDuration + b.holdDuration * 0.5f);
    EXPECT_TRUE(banner->showing());
    EXPECT_FLOAT_EQ(banner->text->color().a, b.color.a);
    s->PlayUntil(started + shownFor + 0.1f);
    EXPECT_FALSE(banner->showing());
    EXPECT_FALSE(banner->text->enabled());
}

// The banner, the hints and the base hit's flash belong under the pause
// panel's veil and the settings panel: in the UI pass's own output (the draw list, in draw
// order) every triangle of theirs comes before the veils'. Paused, the
// banner stands still under the veil.
TEST_F(FeelTest, BannerAndHintsDrawUnderThePauseAndSettingsPanels) {
    auto s = Session(true);
    ASSERT_TRUE(s);
    while (!GameManager::Instance().didLevelStart() && engine::Time::time() < 5.0f) s->Step();
    auto* banner = Find<LevelBanner>(s->scene());
    ASSERT_TRUE(banner && banner->showing());
    auto* hints = Find<HazardHints>(s->scene());
    ASSERT_NE(hints, nullptr);
    hints->Meet(HazardKind::Lava);
    ASSERT_TRUE(hints->showing());
    auto* pause = s->scene().FindObjectOfType<PausePanel>(true);
    ASSERT_NE(pause, nullptr);
    pause->Open();
    ASSERT_TRUE(pause->isOpen());
    pause->OpenSettings();
    s->Step();

    const engine::Vec3 bannerScale = banner->text->transform().localScale();
    const engine::Color bannerColor = banner->text->color();
    for (int i = 0; i < 30; ++i) s->Step();
    EXPECT_EQ(banner->text->transform().localScale(), bannerScale) << "animated while paused";
    EXPECT_EQ(banner->text->color().a, bannerColor.a) << "faded while paused";

    // Each graphic of interest drawn in a colour of its own, found in the list.
    engine::Transform& canvas = s->arena().canvas->transform();
    struct Mark {
        const char* what;
        engine::Graphic* graphic;
        engine::Color color;
        int first = -1, last = -1;
    } marks[] = {
        {"banner", banner->text.get(), engine::Color(0.9f, 0.1f, 0.1f, 1.0f)},
        {"hazard hint", hints->line.get(), engine::Color(0.1f, 0.9f, 0.1f, 1.0f)},
        {"tutorial card",
         canvas.Find("TutorialPanel")->Find("Backdrop")->gameObject().GetComponent<engine::Image>(),
         engine::Color(0.1f, 0.1f, 0.9f, 1.0f)},
        {"base hit flash", s->scene().FindObjectOfType<engine::EdgeGlow>(true),
         engine::Color(0.9f, 0.1f, 0.9f, 1.0f)},
        {"pause veil",
         canvas.Find("Pause")
             ->Find("PausePanel")
             ->Find("Dim")
             ->gameObject()
             .GetComponent<engine::Image>(),
         engine::Color(0.9f, 0.9f, 0.1f, 1.0f)},
        {"settings veil",
         canvas.Find("SettingsPanel")->Find("Dim")->gameObject().GetComponent<engine::Image>(),
         engine::Color(0.1f, 0.9f, 0.9f, 1.0f)},
    };
    marks[3].graphic->SetEnabled(true);  // as while a base hit flashes
    for (Mark& m : marks) {
        ASSERT_NE(m.graphic, nullptr) << m.what;
        ASSERT_TRUE(m.graphic->gameObject().activeInHierarchy()) << m.what;
        m.graphic->SetColor(m.color);
    }
    engine::UiDrawList list;
    engine::UiSystem::Ensure(s->scene()).BuildDrawList(list);
    const auto& v = list.vertices();
    for (int i = 0; i < static_cast<int>(v.size()); ++i)
        for (Mark& m : marks) {
            const engine::Color& c = v[static_cast<std::size_t>(i)].color;
            if (std::abs(c.r - m.color.r) + std::abs(c.g - m.color.g) + std::abs(c.b - m.color.b) >
                0.01f)
                continue;
            if (m.first < 0) m.first = i;
            m.last = i;
        }
    for (const Mark& m : marks) ASSERT_GE(m.first, 0) << m.what << " not drawn";
    const Mark& pauseVeil = marks[4];
    const Mark& settingsVeil = marks[5];
    for (int i = 0; i < 4; ++i) {
        EXPECT_LT(marks[i].last, pauseVeil.first) << marks[i].what << " over the pause veil";
        EXPECT_LT(marks[i].last, settingsVeil.first) << marks[i].what << " over the settings";
    }
    EXPECT_LT(pauseVeil.last, settingsVeil.first);
    EXPECT_LT(marks[0].last, marks[3].first) << "the flash is over the banner";
    pause->Resume();
}

// Confetti only over the win panel, the muted fall only under the lose one.
TEST_F(FeelTest, ConfettiOnAWinAndTheMutedFallOnALoss) {
    auto s = Session(true);
    ASSERT_TRUE(s);
    const Panels& p = s->arena().panels;
    ResultFall* confetti = Fall(p.win);
    ResultFall* flakes = Fall(p.lose);
    ASSERT_NE(confetti, nullptr);
    ASSERT_NE(flakes, nullptr);
    EXPECT_EQ(confetti->kind, ResultFall::Kind::Confetti);
    EXPECT_EQ(flakes->kind, ResultFall::Kind::Flakes);
    s->PlayUntil(2.0f);
    EXPECT_FALSE(confetti->isActiveAndEnabled());
    EXPECT_FALSE(flakes->isActiveAndEnabled());

    // Without the bot from here, which would tap the result buttons.
    auto idle = [&](float seconds) { s->scene().Advance(seconds); };
    GameManager::Instance().OnLevelWin();
    idle(0.8f);
    EXPECT_GT(confetti->visiblePieces(), config.feel.result.confettiCount / 4);
    EXPECT_FALSE(flakes->isActiveAndEnabled());
    // It falls once: after every piece passed the screen none is left.
    idle(config.feel.result.confettiSpread + 5.0f);
    EXPECT_EQ(confetti->visiblePieces(), 0);

    GameManager::Instance().OnLevelLose();
    idle(0.3f);
    EXPECT_FALSE(confetti->isActiveAndEnabled());
    EXPECT_GT(flakes->visiblePieces(), config.feel.result.flakeCount / 2);
    const float dimEarly = flakes->dim()->color().a;
    idle(config.feel.result.lossDimDuration + 3.0f);
    // The flakes keep drifting while the panel shows; the dim reached its alpha.
    EXPECT_GT(flakes->visiblePieces(), config.feel.result.flakeCount / 2);
    EXPECT_LT(dimEarly, config.feel.result.lossDim.a);
    EXPECT_FLOAT_EQ(flakes->dim()->color().a, config.feel.result.lossDim.a);
}

// Reduced motion changes only what is drawn: the same seeded duel gives the
// same state hash every game second and the same sound, byte for byte, with
// it on and off. The runs are not idle: the bases are hit, and only the run
// with full motion shakes the camera.
TEST_F(FeelTest, ReducedMotionPlaysAndSoundsTheSame) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("paintduel-motion-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Run {
        std::vector<std::uint64_t> hashes;
        std::string sound;
        int shakenFrames = 0, tintedFrames = 0;
    } runs[2];
    for (int reduced : {0, 1}) {
        Run& run = runs[reduced];
        auto s = Session(true, 5);
        ASSERT_TRUE(s);
        Accessibility::SetReducedMotion(reduced == 1);
        const fs::path wav = dir / ("duel" + std::to_string(reduced) + ".wav");
        std::string error;
        ASSERT_TRUE(engine::Audio::OpenLoopback(wav, error)) << error;
        const BaseHitFeedback* hit = Find<BaseHitFeedback>(s->scene());
        const engine::EdgeGlow* glow = Find<engine::EdgeGlow>(s->scene());
        ASSERT_TRUE(hit && glow);
        while (engine::Time::time() < 40.0f) {
            s->Step();
            run.shakenFrames += hit->shaking();
            run.tintedFrames += glow->enabled();
        }
        run.hashes = s->report().hashes();
        s.reset();
        ASSERT_TRUE(engine::Audio::Close(error)) << error;
        std::ifstream in(wav, std::ios::binary);
        run.sound.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Accessibility::SetReducedMotion(false);
    fs::remove_all(dir);
    ASSERT_GT(runs[0].hashes.size(), 30u);
    EXPECT_EQ(runs[0].hashes, runs[1].hashes);
    EXPECT_GT(runs[0].sound.size(), 44u);
    EXPECT_TRUE(runs[0].sound == runs[1].sound) << "the sound files differ";
    EXPECT_GT(runs[0].shakenFrames, 0);
    EXPECT_EQ(runs[1].shakenFrames, 0);
    EXPECT_GT(runs[1].tintedFrames, 0);
}

// With reduced motion a result panel shows its still badge and nothing falls.
TEST_F(FeelTest, ReducedMotionShowsAStillBadgeOnTheResultPanels) {
    auto s = Session(true);
    ASSERT_TRUE(s);
    Accessibility::SetReducedMotion(true);
    const Panels& p = s->arena().panels;
    s->PlayUntil(2.0f);
    auto idle = [&](float seconds) { s->scene().Advance(seconds); };
    GameManager::Instance().OnLevelWin();
    idle(0.8f);
    ASSERT_TRUE(Fall(p.win)->badge());
    EXPECT_TRUE(Fall(p.win)->badge()->activeInHierarchy());
    EXPECT_EQ(Fall(p.win)->visiblePieces(), 0);
    GameManager::Instance().OnLevelLose();
    idle(config.feel.result.lossDimDuration * 0.5f + 0.05f);
    EXPECT_TRUE(Fall(p.lose)->badge()->activeInHierarchy());
    EXPECT_EQ(Fall(p.lose)->visiblePieces(), 0);
    EXPECT_FLOAT_EQ(Fall(p.lose)->dim()->color().a, config.feel.result.lossDim.a)
        << "dimmed in half the time";
    Accessibility::SetReducedMotion(false);
}

}  // namespace
