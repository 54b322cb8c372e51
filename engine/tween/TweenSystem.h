#pragma once
// The scene system that advances every tween once per frame, in the Update
// phase (after Update hooks and frame routines). The first tween made while a
// scene is current adds one to that scene; destroying the scene (and with it
// this system) drops every tween, without completing any.

#include "engine/runtime/Scene.h"

namespace engine {

class TweenSystem : public SceneSystem {
public:
    TweenSystem();
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // Advances the tweens by the scaled frame time.
    void Update() override;

    // Adds a TweenSystem to the current scene unless it has one; does nothing
    // when no scene is current.
    static void EnsureInCurrentScene();
};

}  // namespace engine
