/*
 * Turns a gate kind and the shared layout into a template for one multiplier gate. The label
 * texture, its ink and the two materials are prepared once, and the stored function reuses them
 * for each copy. The kind's amount feeds both the label text and the Multiplier, so what a gate
 * shows and what it applies agree.
 */
#include "projectiles/GateTemplate.h"

#include <string>

#include <fmt/format.h>

#include "core/GameLayers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"
#include "projectiles/Multiplier.h"
#include "utility/ColorContrast.h"
#include "utility/SceneParts.h"

using namespace engine;

Color GateLabelInk(const GateKind& kind, const GateLayout& layout) {
    return ColorContrast::ReadableInk(kind.color, layout.labelInk, Colors::White);
}

Template GateTemplate(const GateKind& kind, const GateLayout& l) {
    const int amount = kind.amount;
    const Color color = kind.color;
    const Color ink = GateLabelInk(kind, l);
    auto label = Texture::Text(fmt::format("x{}", amount), l.labelPixels);
    // One material for every copy (copies only ever change their renderers'
    // property blocks), so that a copy makes none.
    const MaterialPtr mat = SceneParts::Flat("Gate", color, l.emission);
    // Halving each channel and adding 0.5 moves the colour halfway to white: 0.2 becomes 0.6, 0
    // becomes 0.5 and 1 stays 1. Alpha is fixed at 1.
    const MaterialPtr pad = SceneParts::Flat("GatePad", Color(Vec3(color) * 0.5f + 0.5f, 1.0f));
    return Template(fmt::format("Gate x{}", amount), [=](GameObject& root) {
        root.SetTag("Multiplier");
        root.SetLayer(GameLayer::Gate);
        root.AddComponent<BoxCollider>([&](BoxCollider& b) {
            b.SetTrigger(true);
            b.size = l.colliderSize;
            b.center = l.colliderCenter;
        });
        // Only x is negated, so with the default layout the posts stand at -0.65 and 0.65.
        const Vec3 left(-l.postPosition.x, l.postPosition.y, l.postPosition.z);
        SceneParts::Visual(root, "PostLeft", Mesh::Cylinder(), mat, left, l.postScale);
        SceneParts::Visual(root, "PostRight", Mesh::Cylinder(), mat, l.postPosition, l.postScale);
        SceneParts::Visual(root, "Top", Mesh::Box(), mat, l.barPosition, l.barScale);
        SceneParts::Visual(root, "Pad", Mesh::Disc(), pad, l.padPosition, l.padScale);
        GameObject* text = SceneParts::Child(root, "Label", l.labelPosition);
        text->AddComponent<SpriteRenderer>([&](SpriteRenderer& s) {
            s.SetSprite(label);
            s.billboard = true;
            // The width follows the texture's aspect ratio, which keeps longer labels undistorted:
            // a 192 by 96 pixel text at height 0.72 is 1.44 wide. The cast avoids integer
            // division.
            s.size = Vec2(l.labelHeight * static_cast<float>(label->width()) /
                              static_cast<float>(label->height()),
                          l.labelHeight);
            s.color = ink;
        });
        root.AddComponent<Multiplier>([&](Multiplier& m) { m.multiplyAmount = amount; });
    });
}
