#pragma once
// SoloSingleton<T>: base of a component the game expects once in the scene.
// `class GameManager : public SoloSingleton<GameManager>` gains
// `GameManager::Instance()`, which finds the component on first use or
// creates it; nothing registers itself.
//
// Instance(): the cached component while it is alive; otherwise the first T
// on an active object of the current scene; otherwise a new object named "T"
// (the same name for every singleton class) carrying a new T, whose creation
// hooks run at once. Never null. Duplicates are not handled: the first one
// found is used while it lives. Main thread only.

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Scene.h"

template <class T>
class SoloSingleton : public engine::Component {
public:
    static T& Instance() {
        if (instance) return *instance;
        T* found = engine::Scene::Current().template FindObjectOfType<T>();
        if (!found) found = engine::CreateObject("T")->template AddComponent<T>();
        instance = engine::Ref<T>(found);
        return *found;
    }

private:
    // One per singleton class. A checked handle, so a component removed
    // with its scene is never returned.
    inline static engine::Ref<T> instance;
};
