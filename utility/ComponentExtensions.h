#pragma once
// Find-or-add of components.
//
// Form: static function templates of ComponentExtensions, with overloads on
// a scene object and on a component (which acts on the object carrying it).

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"

class ComponentExtensions {
public:
    ComponentExtensions() = delete;

    // The first live T on the object, or a T newly added to it (its Awake
    // runs at once on an active object). Never null.
    template <class T>
    static T* AddIfNotExists(engine::GameObject& cp) {
        if (T* existing = cp.GetComponent<T>()) return existing;
        return cp.AddComponent<T>();
    }
    template <class T>
    static T* AddIfNotExists(engine::Component& cp) {
        return AddIfNotExists<T>(cp.gameObject());
    }
};
