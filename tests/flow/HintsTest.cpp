// The first level's hint dims after the player's own first shot, and each
// hazard is explained once, the first time it is met, then never again.

#include <gtest/gtest.h>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Settings.h"
#include "engine/ui/Image.h"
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

TEST_F(HintsTest, TutorialDimsOnThePlayersFirstShotOnlyAndIsFullAgainWhenReshown) {
    engine::GameObject* panel = world.Find(PanelType::Tutorial);
    panel->SetActive(true);  // shown, as on the first level
    // One image and one text, because the dimming has to reach both kinds of child.
    auto* card = UiObject("Card", &panel->transform())->AddComponent<engine::Image>();
    auto* line = UiObject("Line", &panel->transform())->AddComponent<engine::Text>();
    Side* player = engine::CreateObject("Player")->AddComponent<TestSide>();
    Side* computer = engine::CreateObject("AI")->AddComponent<TestSide>();
    auto* hint = panel->AddComponent<TutorialHint>([&](TutorialHint& h) {
        h.player = player;
        h.dimmedAlpha = 0.25f;
    });
    world.Frame();

    // The computer shoots first. After the player's shot the hint would be dimmed already, and
    // this check could not tell the two senders apart.
    DuelEvents::OnShotFired.Send(computer);
    EXPECT_FALSE(hint->dimmed());
    // The drawn alpha still equals the image's own, so no tint has been applied.
    EXPECT_FLOAT_EQ(card->drawColor().a, card->color().a);

    DuelEvents::OnShotFired.Send(player);
    EXPECT_TRUE(hint->dimmed());
    EXPECT_FLOAT_EQ(card->tint().a, 0.25f);
    EXPECT_FLOAT_EQ(line->tint().a, 0.25f);

    // Turning the panel off and on starts the hint afresh, and the tint goes from 0.25 back to 1.
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_FALSE(hint->dimmed());
    EXPECT_FLOAT_EQ(card->tint().a, 1.0f);
    // Hidden, it hears nothing.
    panel->SetActive(false);
    DuelEvents::OnShotFired.Send(player);
    EXPECT_FALSE(hint->dimmed());
}

TEST_F(HintsTest, EachHazardIsExplainedOnceThenFadesAndIsNeverShownAgain) {
    engine::GameObject* panel = world.Find(PanelType::Gameplay);
    panel->SetActive(true);  // shown, as during a duel
    // The game's panel carries the hints and their line.
    auto* hints = panel->GetComponent<HazardHints>();
    ASSERT_TRUE(hints);
    engine::Text* line = hints->line.get();
    ASSERT_TRUE(line);
    // Short times that place the checks below: with 2 s in all and a 0.5 s fade, the line must
    // already be fading at 1.75 s and be gone at 2.25 s.
    hints->seconds = 2.0f;
    hints->fadeSeconds = 0.5f;
    world.Frame();
    EXPECT_FALSE(line->gameObject().activeSelf());

    const struct {
        HazardKind kind;
        // A lambda without captures converts to a plain function pointer, so each row can carry
        // the send for its own channel.
        void (*send)();
        const char* text;
    } rows[] = {
        {HazardKind::Water, [] { DuelEvents::OnBallInWater.Send({}); }, "Water swallows balls"},
        {HazardKind::Lava, [] { DuelEvents::OnStickmanInLava.Send({}); }, "Lava burns runners"},
        {HazardKind::Electric, [] { DuelEvents::OnStickmanElectrocuted.Send({}); },
         "Electric posts stop runners"},
    };
    // The rows share one world, so this also shows that a hint already given for one hazard does
    // not use up the hint for the next.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(engine::Settings::GetInt(HazardHints::ShownKey(r.kind), 0), 0);
        r.send();
        EXPECT_TRUE(line->gameObject().activeSelf());
        EXPECT_EQ(line->text, r.text);
        // The key is written as soon as the line appears, not when it has faded, so a hint cut
        // short still counts as shown.
        EXPECT_EQ(engine::Settings::GetInt(HazardHints::ShownKey(r.kind), 0), 1);

        world.Advance(1.75f);  // into the fade
        EXPECT_TRUE(hints->showing());
        EXPECT_LT(line->alpha(), 0.9f);
        world.Advance(0.5f);
        EXPECT_FALSE(line->gameObject().activeSelf());

        // Met again: already explained.
        r.send();
        // The stored 1 is what keeps the line hidden after this second send.
        EXPECT_FALSE(line->gameObject().activeSelf());
    }
}

}  // namespace
