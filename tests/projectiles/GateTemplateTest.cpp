#include "projectiles/GateTemplate.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "support/CombatWorld.h"
#include "support/ShippedArena.h"
#include "utility/ColorContrast.h"

namespace {

using engine::Color;

struct Label {
    Color ink{0.0f}, gate{0.0f}, pad{0.0f};
};

// A copy of the gate in the scene, read the way it is drawn: the label's
// sprite colour, the bar's and the pad's material colours.
Label Copied(const GateKind& kind, const GateLayout& layout) {
    engine::GameObject* gate = engine::Instantiate(GateTemplate(kind, layout));
    auto part = [&](const char* name) -> engine::GameObject& {
        return gate->transform().Find(name)->gameObject();
    };
    Label out;
    out.ink = part("Label").GetComponent<engine::SpriteRenderer>()->color;
    out.gate = part("Top").GetComponent<engine::Renderer>()->sharedMaterial()->color();
    out.pad = part("Pad").GetComponent<engine::Renderer>()->sharedMaterial()->color();
    return out;
}

// Every gate the game ships keeps its "xN" readable: at least 4.5:1 against
// the gate's colour (its posts and bar frame the label) and against what
// lies behind the label from the camera, the pad under the gate and the
// floor beyond it.
TEST(GateTemplateTest, EveryShippedLabelReadsOnItsGate) {
    combattest::CombatWorld world;
    const ArenaConfig& cfg = ShippedArena();
    ASSERT_FALSE(cfg.gates.kinds.empty());
    for (const GateKind& kind : cfg.gates.kinds) {
        // fmt rather than "x" + std::to_string: GCC 12 at -O3 reads that
        // concatenation as an overlapping copy (-Wrestrict, a false positive: GCC bug 105329).
        SCOPED_TRACE(fmt::format("x{}", kind.amount));
        const Label l = Copied(kind, cfg.gates.layout);
        EXPECT_EQ(l.ink, GateLabelInk(kind, cfg.gates.layout));
        EXPECT_EQ(l.gate, kind.color);
        EXPECT_GE(ColorContrast::Ratio(l.ink, l.gate), 4.5f);
        EXPECT_GE(ColorContrast::Ratio(l.ink, l.pad), 4.5f);
        EXPECT_GE(ColorContrast::Ratio(l.ink, cfg.arena.groundColor), 4.5f);
    }
}

// The ink follows the gate's colour: the authored dark ink on a light gate,
// white on a dark one.
TEST(GateTemplateTest, LabelInkIsPickedFromTheGateColour) {
    combattest::CombatWorld world;
    GateLayout layout = ShippedArena().gates.layout;
    layout.labelInk = Color(0.1f, 0.1f, 0.12f, 1.0f);
    const Label light = Copied(GateKind{2, Color(0.95f, 0.85f, 0.3f, 1.0f)}, layout);
    const Label dark = Copied(GateKind{5, Color(0.1f, 0.15f, 0.4f, 1.0f)}, layout);
    EXPECT_EQ(light.ink, layout.labelInk);
    EXPECT_EQ(dark.ink, engine::Colors::White);
    EXPECT_GE(ColorContrast::Ratio(dark.ink, dark.gate), 4.5f);
}

}  // namespace
