/*
 * Gives the light's direction and picks the light in use. Awake adds each light to a list shared
 * by all scenes, and main() returns the first to have woken that is enabled and in the current
 * scene.
 */
#include "engine/render/Light.h"

#include <vector>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"

namespace engine {

namespace {

std::vector<Ref<Light>>& lights() {
    static std::vector<Ref<Light>> list;
    return list;
}

}  // namespace

void Light::Awake() {
    auto& list = lights();
    // Clears out refs whose light is gone.
    std::erase_if(list, [](const Ref<Light>& l) { return !l; });
    list.emplace_back(this);
}

Vec3 Light::direction() const {
    return Normalize(transform().forward());
}

Light* Light::main() {
    Scene* scene = Scene::CurrentOrNull();
    if (!scene) return nullptr;
    for (const Ref<Light>& ref : lights()) {
        Light* l = ref.get();
        if (l && &l->gameObject().scene() == scene && l->isActiveAndEnabled()) return l;
    }
    return nullptr;
}

}  // namespace engine
