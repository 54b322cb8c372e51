// The first level's hint goes after the player's own first landing, and each
// hazard is explained once, the first time it is met, then never again.

#include <gtest/gtest.h>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Text.h"
#include "flow/DuelEvents.h"
#include "flow/FlowWorld.h"
#include "flow/HazardHints.h"
#include "flow/TutorialHint.h"
#include "stickmen/Side.h"

namespace {

// A side that only needs to be told apart from another.
class TestSide : public Side {
public:
    engine::Vec3 GetOpponentDirection(const engine::Vec3&) const override { return {}; }
    const engine::Transform* OpponentBase() const override { return nullptr; }
    void PlacePaintBlock(const engine::Vec3&, int, bool) override {}
    bool IsCombatant(const User*) const override { return false; }
};

using flowtest::FlowWorld;
using flowtest::UiObject;

class HintsTest : public ::testing::Test {
protected:
    FlowWorld world;
};

TEST_F(HintsTest, TutorialGoesAtThePlayersFirstLandingAndIsWholeAgainWhenReshown) {
    engine::GameObject* panel = world.Find(PanelType::Tutorial);
    auto* hint = panel->GetComponent<TutorialHint>();
    ASSERT_TRUE(hint);
    Side* player = engine::CreateObject("Player")->AddComponent<TestSide>();
    Side* computer = engine::CreateObject("AI")->AddComponent<TestSide>();
    hint->player = player;
    panel->SetActive(true);  // shown, as on the first level
    world.Frame();
    auto contentsShown = [&] {
        int shown = 0;
        for (engine::Transform* child : panel->transform().children())
            shown += child->gameObject().activeInHierarchy();
        return shown;
    };
    const int all = panel->transform().childCount();
    ASSERT_GE(all, 3);  // the card, its lines and the arrow
    EXPECT_EQ(contentsShown(), all);

    // Neither the computer's landing nor the player's shot in flight.
    DuelEvents::OnBallLanded.Send(computer, {}, 1);
    DuelEvents::OnShotFired.Send(player);
    EXPECT_FALSE(hint->hidden());
    EXPECT_EQ(contentsShown(), all);

    DuelEvents::OnBallLanded.Send(player, {}, 1);
    EXPECT_TRUE(hint->hidden());
    EXPECT_EQ(contentsShown(), 0);
    EXPECT_TRUE(panel->activeSelf()) << "the panel's own flag is the level flow's";
    world.Advance(5.0f);
    EXPECT_EQ(contentsShown(), 0) << "gone for the rest of the duel";

    // A retry shows it again, whole; hidden, it hears nothing.
    panel->SetActive(false);
    DuelEvents::OnBallLanded.Send(player, {}, 1);
    panel->SetActive(true);
    EXPECT_FALSE(hint->hidden());
    EXPECT_EQ(contentsShown(), all);
}

// The game's gameplay panel, shown as during a duel, with its hints set to
// show 2 s, the last 0.5 s fading.
class HazardHintsTest : public HintsTest {
protected:
    void SetUp() override {
        panel = world.Find(PanelType::Gameplay);
        panel->SetActive(true);
        hints = panel->GetComponent<HazardHints>();
        ASSERT_TRUE(hints);
        line = hints->line.get();
        ASSERT_TRUE(line);
        hints->seconds = 2.0f;
        hints->fadeSeconds = 0.5f;
        world.Frame();
        ASSERT_FALSE(line->gameObject().activeSelf());
    }
    static int Stored(HazardKind kind) {
        return engine::Settings::GetInt(HazardHints::ShownKey(kind), 0);
    }
    bool Shows(const char* text) const {
        return line->gameObject().activeSelf() && line->text == text;
    }

    engine::GameObject* panel = nullptr;
    HazardHints* hints = nullptr;
    engine::Text* line = nullptr;
};

TEST_F(HazardHintsTest, EachHazardIsExplainedOnceThenFadesAndIsNeverShownAgain) {
    const struct {
        HazardKind kind;
        void (*send)();
        const char* text;
    } rows[] = {
        {HazardKind::Water, [] { DuelEvents::OnBallInWater.Send({}); }, "Water swallows balls"},
        {HazardKind::Lava, [] { DuelEvents::OnStickmanInLava.Send({}); }, "Lava burns runners"},
        {HazardKind::Electric, [] { DuelEvents::OnStickmanElectrocuted.Send({}); },
         "Electric posts stop runners"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        r.send();
        EXPECT_TRUE(Shows(r.text));
        EXPECT_EQ(Stored(r.kind), 0) << "stored before it was read";

        world.Advance(1.75f);  // into the fade
        EXPECT_TRUE(hints->showing());
        EXPECT_LT(line->alpha(), 0.9f);
        EXPECT_EQ(Stored(r.kind), 0);
        world.Advance(0.5f);
        EXPECT_FALSE(line->gameObject().activeSelf());
        EXPECT_EQ(Stored(r.kind), 1);

        // Met again: already explained.
        r.send();
        EXPECT_FALSE(line->gameObject().activeSelf());
    }
}

// Met 25 ms apart, as a post and a lava pool can be: the second waits until
// the first has shown its full time, and each is stored only once read.
TEST_F(HazardHintsTest, HintsMetTogetherQueueAndEachShowsItsFullTime) {
    DuelEvents::OnStickmanElectrocuted.Send({});
    world.Advance(0.025f);
    DuelEvents::OnStickmanInLava.Send({});
    DuelEvents::OnStickmanElectrocuted.Send({});  // showing: not queued again
    DuelEvents::OnStickmanInLava.Send({});        // waiting: not queued again
    EXPECT_EQ(hints->waiting(), 1);

    world.Advance(1.9f);  // 1.925 s of the first's 2
    EXPECT_TRUE(Shows("Electric posts stop runners"));
    EXPECT_EQ(Stored(HazardKind::Electric), 0);
    world.Advance(0.1f);
    EXPECT_TRUE(Shows("Lava burns runners"));
    EXPECT_FLOAT_EQ(line->alpha(), 1.0f);
    EXPECT_EQ(Stored(HazardKind::Electric), 1);
    EXPECT_EQ(Stored(HazardKind::Lava), 0);

    world.Advance(1.9f);
    EXPECT_TRUE(Shows("Lava burns runners"));
    world.Advance(0.15f);
    EXPECT_FALSE(line->gameObject().activeSelf());
    EXPECT_EQ(Stored(HazardKind::Lava), 1);
    EXPECT_EQ(hints->waiting(), 0);
}

// The hint's clock is the game's: paused (time scale 0) it stands still.
TEST_F(HazardHintsTest, APausedHintDoesNotCountDown) {
    DuelEvents::OnBallInWater.Send({});
    world.Advance(1.0f);
    engine::PauseHold pause;
    pause.Hold();
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    world.Advance(5.0f);
    EXPECT_TRUE(Shows("Water swallows balls"));
    EXPECT_FLOAT_EQ(line->alpha(), 1.0f);
    EXPECT_EQ(Stored(HazardKind::Water), 0);
    pause.Release();
    world.Advance(0.9f);
    EXPECT_TRUE(hints->showing());
    world.Advance(0.2f);
    EXPECT_FALSE(hints->showing());
    EXPECT_EQ(Stored(HazardKind::Water), 1);
}

// The level ends (the panel is hidden) with one hint showing and one
// waiting: neither is stored, and both come again in the next level.
TEST_F(HazardHintsTest, HintsCutShortByTheLevelsEndComeAgain) {
    DuelEvents::OnBallInWater.Send({});
    DuelEvents::OnStickmanInLava.Send({});
    world.Advance(1.0f);
    panel->SetActive(false);
    EXPECT_EQ(hints->waiting(), 0);
    EXPECT_EQ(Stored(HazardKind::Water), 0);
    EXPECT_EQ(Stored(HazardKind::Lava), 0);

    panel->SetActive(true);
    world.Frame();
    EXPECT_FALSE(line->gameObject().activeSelf()) << "nothing carried over";
    DuelEvents::OnStickmanInLava.Send({});
    EXPECT_TRUE(Shows("Lava burns runners"));
    world.Advance(2.1f);
    EXPECT_EQ(Stored(HazardKind::Lava), 1);
    EXPECT_EQ(Stored(HazardKind::Water), 0);
}

}  // namespace
