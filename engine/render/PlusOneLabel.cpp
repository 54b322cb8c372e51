/*
 * Turns the progress of one animation into the motion of a "+1" sprite. Setup puts the sprite, its
 * animator and the label on the same object, and the three modifiers then read that animator
 * afresh on each call, so the label itself stores nothing. Without an animator, or outside
 * "PlusOne", Progress is negative and all three modifiers are zero.
 */
#include "engine/render/PlusOneLabel.h"

#include <algorithm>

#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"

namespace engine {

namespace {

// Progress through "PlusOne" in [0, 1], or a negative value when the label
// is not showing.
float Progress(const Animator* a) {
    if (!a || a->currentStateName() != "PlusOne") return -1.0f;
    return std::clamp(a->normalizedTime(), 0.0f, 1.0f);
}

}  // namespace

AnimatorControllerPtr PlusOneLabel::Controller() {
    static const AnimatorControllerPtr c = [] {
        auto ctrl = std::make_shared<AnimatorController>("PlusOneLabel");
        ctrl->AddState({"Hidden", "Hidden", 1.0f, true, 1.0f});
        ctrl->AddState({"PlusOne", "PlusOne", 0.8f, false, 1.0f});
        return ctrl;
    }();
    return c;
}

PlusOneLabel* PlusOneLabel::Setup(GameObject& go) {
    go.AddComponent<SpriteRenderer>([](SpriteRenderer& s) {
        static const std::shared_ptr<Texture> text = Texture::Text("+1", 64);
        s.SetSprite(text);
        s.billboard = true;
        const float aspect = static_cast<float>(text->width()) / static_cast<float>(text->height());
        s.size = Vec2(0.35f * aspect, 0.35f);
    });
    go.AddComponent<Animator>([](Animator& a) { a.SetController(Controller()); });
    return go.AddComponent<PlusOneLabel>();
}

Vec3 PlusOneLabel::offset() const {
    const float u = Progress(GetComponent<Animator>());
    if (u < 0.0f) return Vec3(0.0f);
    // Ease-out: halfway, at u = 0.5, rise is already 0.75 and the label stands 0.45 units up.
    const float rise = 1.0f - (1.0f - u) * (1.0f - u);
    return Vec3(0.0f, 0.6f * rise, 0.0f);
}

float PlusOneLabel::scale() const {
    const float u = Progress(GetComponent<Animator>());
    if (u < 0.0f) return 0.0f;
    // Pop: overshoot to 1.25 in the first fifth, settle to 1.
    if (u < 0.2f) return 1.25f * (u / 0.2f);
    // Falls from 1.25 at u = 0.2 to 1 at u = 0.4; the min holds it there.
    return 1.25f - 0.25f * std::min(1.0f, (u - 0.2f) / 0.2f);
}

float PlusOneLabel::alpha() const {
    const float u = Progress(GetComponent<Animator>());
    if (u < 0.0f) return 0.0f;
    // Opaque up to 0.6, then linear: u = 0.8 gives 0.5.
    return u < 0.6f ? 1.0f : std::max(0.0f, 1.0f - (u - 0.6f) / 0.4f);
}

}  // namespace engine
