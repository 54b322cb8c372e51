/*
 * Builds a combatant class unknown to the game on each side and compares it with the game's own
 * combatant for that side. Both come from the same MakeUser call in one world, so a difference
 * points at wiring that depends on the class instead of the side. Values that the arena
 * configuration holds are checked against it, the others against the game's combatant.
 */
#include "combatants/BaseBuilder.h"

#include <gtest/gtest.h>

#include "combatants/AI.h"
#include "combatants/Player.h"
#include "combatants/Trajectory.h"
#include "engine/physics/BoxCollider.h"
#include "support/CombatWorld.h"
#include "support/ShippedArena.h"

using engine::Vec3;

namespace {

// A combatant of the tests' own kind, which only the builder's general form
// can put on a base.
class Probe : public User {
protected:
    // Waits frame after frame and never aims or fires, so the probe stays as it was built. The
    // co_await is also what makes this a coroutine.
    engine::Routine InputRoutine() override {
        for (;;) co_await engine::NextFrame();
    }
};

Vec3 At(const engine::Ref<engine::GameObject>& go) {
    return go->transform().position();
}

// The tests' probe gets what the game's own combatant of the same side gets:
// the base, its trigger, the aim, the waiting ball, the cooldown and the
// side's identity.
TEST(BaseBuilderTest, ACombatantOfAnyKindIsWiredAsTheGameWiresItsOwn) {
    for (BaseSide which : {BaseSide::Player, BaseSide::Computer}) {
        SCOPED_TRACE(which == BaseSide::Player ? "player" : "computer");
        // A new world for each side, so that the combatants of the first pass cannot be mixed up
        // with those of the second.
        combattest::CombatWorld world;
        // Player* and AI* share no common pointer type, so both branches need the cast to User*.
        const User* game = which == BaseSide::Player
                               ? static_cast<User*>(world.MakeUser<Player>(which))
                               : static_cast<User*>(world.MakeUser<AI>(which));
        const User* probe = world.MakeUser<Probe>(which);
        const SideConfig& side =
            which == BaseSide::Player ? ShippedArena().player : ShippedArena().ai;

        EXPECT_EQ(probe->gameObject().name(), game->gameObject().name());
        EXPECT_EQ(probe->transform().position(), side.base);
        EXPECT_EQ(probe->transform().rotation(), game->transform().rotation());
        const auto* box = probe->GetComponent<engine::BoxCollider>();
        // Asserted, not expected, because the lines below dereference it.
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger());
        EXPECT_EQ(box->size, ShippedArena().base.colliderSize);
        EXPECT_EQ(box->center, ShippedArena().base.colliderCenter);

        EXPECT_EQ(probe->stickmanTag, game->stickmanTag);
        EXPECT_EQ(probe->stickmanColor, game->stickmanColor);
        EXPECT_EQ(probe->stickmanEmissionColor, game->stickmanEmissionColor);
        ASSERT_TRUE(probe->stickmanMaterial);
        // Compared by name, which holds whether the two users share one material or own a copy
        // each.
        EXPECT_EQ(probe->stickmanMaterial->name(), game->stickmanMaterial->name());
        EXPECT_EQ(probe->fillAmountRange.min, game->fillAmountRange.min);
        EXPECT_EQ(probe->fillAmountRange.max, game->fillAmountRange.max);

        EXPECT_EQ(probe->cooldownEffect.duration, side.cooldown);
        EXPECT_EQ(probe->cooldownEffect.easeType, game->cooldownEffect.easeType);
        EXPECT_TRUE(probe->cooldownRenderer);
        EXPECT_TRUE(probe->commanderAnimator);
        EXPECT_EQ(probe->ballTemplate.name(), game->ballTemplate.name());
        EXPECT_EQ(probe->paintBlockTemplate.name(), game->paintBlockTemplate.name());
        EXPECT_EQ(At(probe->ballVisual), At(game->ballVisual));
        EXPECT_EQ(At(probe->ballSpawnPosition), At(game->ballSpawnPosition));

        ASSERT_TRUE(probe->trajectory);
        // Player and AI each fit one side only; the probe serves both, so this flag has to follow
        // the side.
        EXPECT_EQ(probe->trajectory->isAI, game->trajectory->isAI);
        EXPECT_EQ(probe->trajectory->start->transform().position(),
                  game->trajectory->start->transform().position());
        EXPECT_EQ(probe->trajectory->end->transform().position(),
                  game->trajectory->end->transform().position());
        EXPECT_EQ(probe->trajectory->zPositionLimits.max, side.zLimits.max);
    }
}

}  // namespace
