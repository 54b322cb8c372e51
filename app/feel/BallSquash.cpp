#include "app/feel/BallSquash.h"

#include <cmath>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "projectiles/Ball.h"

float BallSquash::Flattening(const SquashLook& look, float seconds) {
    if (seconds < 0.0f || seconds >= look.duration) return 0.0f;
    const float t = seconds / look.duration;
    // A damped cosine: squash at the touch, then stretch, fading to nothing.
    const float decay = (1.0f - t) * (1.0f - t);
    return look.amount * decay * std::cos(3.14159265f * look.wobbles * t);
}

engine::Vec3 BallSquash::ScaleFor(float flattening, float size) {
    const float y = 1.0f - flattening;
    const float xz = 1.0f / std::sqrt(y);  // keeps the volume
    return engine::Vec3(xz, y, xz) * size;
}

void BallSquash::LateUpdate() {
    const float now = engine::Time::time();
    engine::Scene::Current().ForEachObjectOfType<Ball>([&](Ball* b) {
        if (b->landedAt < 0.0f || !b->visual) return true;
        const float since = now - b->landedAt;
        // One more frame after the end writes the rest pose exactly.
        if (since > look.duration + 0.25f) return true;
        const float k = Flattening(look, since);
        engine::Transform& t = b->visual->transform();
        t.SetLocalScale(ScaleFor(k, visualSize));
        // The bottom stays where it touched.
        t.SetLocalPosition(engine::Vec3(0.0f, -0.5f * visualSize * k, 0.0f));
        return true;
    });
}
