#include "app/feel/BlobShadows.h"

#include <algorithm>

#include "combatants/User.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "projectiles/Ball.h"
#include "stickmen/Humanoid.h"
#include "utility/SceneParts.h"

namespace {
// Below the floor by more than this, a caster is sinking out of sight.
constexpr float kSunk = 0.05f;
// Linear from 1 on the surface to `far` at the fade height and above.
float Fade(const ShadowLook& look, float far, float height) {
    const float t = std::clamp(height / look.fadeHeight, 0.0f, 1.0f);
    return 1.0f + (far - 1.0f) * t;
}
}  // namespace

float BlobShadows::SizeAt(const ShadowLook& look, float size, float height) {
    return size * Fade(look, look.farScale, height);
}

float BlobShadows::AlphaAt(const ShadowLook& look, float height) {
    return Fade(look, look.farAlpha, height);
}

void BlobShadows::Awake() {
    auto material = SceneParts::Flat("BlobShadow", look.color);
    material->transparent = true;
    material->SetMainTexture(engine::Texture::SoftDot());
    pool_.reserve(static_cast<std::size_t>(look.maxShadows));
    for (int i = 0; i < look.maxShadows; ++i) {
        engine::GameObject* disc = SceneParts::Child(gameObject(), "Shadow");
        engine::MeshRenderer* r = SceneParts::AddMesh(*disc, engine::Mesh::Plane(), material);
        r->SetEnabled(false);
        pool_.push_back(r);
    }
}

bool BlobShadows::Place(const engine::Vec3& ground, float size, float height) {
    if (used_ >= static_cast<int>(pool_.size())) return false;
    engine::MeshRenderer* r = pool_[static_cast<std::size_t>(used_++)];
    const float d = SizeAt(look, size, height);
    r->transform().SetPosition(ground + engine::Vec3(0.0f, look.lift, 0.0f));
    r->transform().SetLocalScale(SceneParts::PlaneScale(d, d));
    engine::Color c = look.color;
    c.a *= AlphaAt(look, height);
    block_.SetColor(engine::Shader::ColorId(), c);
    r->SetPropertyBlock(block_);
    r->SetEnabled(true);
    return true;
}

void BlobShadows::LateUpdate() {
    used_ = 0;
    engine::Scene& scene = engine::Scene::Current();
    // Stickmen and balls over the floor (height 0); a ball's height is
    // that of its lowest point. One sinking into a hazard casts none.
    scene.ForEachObjectOfType<Humanoid>([&](Humanoid* h) {
        const engine::Vec3 p = h->transform().position();
        if (p.y < -kSunk) return true;
        return Place(engine::Vec3(p.x, 0.0f, p.z), look.stickmanSize, std::max(p.y, 0.0f));
    });
    scene.ForEachObjectOfType<Ball>([&](Ball* b) {
        const engine::Vec3 p = b->transform().position();
        // A landed ball shrinks away, and its disc with it.
        const float scale = b->transform().lossyScale().x;
        return Place(engine::Vec3(p.x, 0.0f, p.z), look.ballSize * scale,
                     std::max(p.y - ballRadius * scale, 0.0f));
    });
    // A commander stands on its base's platform: the disc lies at its feet.
    scene.ForEachObjectOfType<User>([&](User* u) {
        if (!u->commanderAnimator) return true;
        return Place(u->commanderAnimator->transform().position(), look.commanderSize, 0.0f);
    });
    for (int i = used_; i < shown_; ++i) pool_[static_cast<std::size_t>(i)]->SetEnabled(false);
    shown_ = used_;
}
