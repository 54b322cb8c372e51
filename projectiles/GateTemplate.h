#pragma once
// The template of a multiplier gate: a trigger box on the gate layer, two
// posts and a bar in the gate's colour, a pale pad under it, the "xN" label
// and the Multiplier.

#include "engine/render/Color.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Template.h"

// The look shared by every gate.
struct GateLayout {
    engine::Vec3 colliderSize{1.4f, 1.2f, 0.5f};
    engine::Vec3 colliderCenter{0.0f, 0.6f, 0.0f};
    float emission = 0.45f;                         // glow of posts and bar
    engine::Vec3 postPosition{0.65f, 0.55f, 0.0f};  // right post; the left one mirrors x
    engine::Vec3 postScale{0.12f, 0.55f, 0.12f};
    engine::Vec3 barPosition{0.0f, 1.12f, 0.0f};
    engine::Vec3 barScale{1.45f, 0.14f, 0.14f};
    engine::Vec3 padPosition{0.0f, 0.02f, 0.0f};
    engine::Vec3 padScale{1.3f, 1.0f, 1.3f};
    engine::Vec3 labelPosition{0.0f, 0.62f, 0.0f};
    float labelHeight = 0.72f;  // units; the width follows the text
    int labelPixels = 96;       // pixel height the label text is drawn at
    // The label's dark ink; white is the other. A gate's label takes the one
    // that contrasts more with the gate's colour (GateLabelInk).
    engine::Color labelInk{};
};

// One kind of gate.
struct GateKind {
    int amount = 0;  // Multiplier::multiplyAmount, at least 2
    engine::Color color{};
};

engine::Template GateTemplate(const GateKind& kind, const GateLayout& layout);

// The colour of a gate's "xN" label: the layout's dark ink or white, whichever
// has the higher contrast ratio with the kind's colour (dark ink on light
// gates, white on dark ones).
engine::Color GateLabelInk(const GateKind& kind, const GateLayout& layout);
