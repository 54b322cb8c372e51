#pragma once
// Drives Audio from the frame loop: in the render phase, after the game's
// logic of the frame, it points the listener at the main camera and runs
// Audio::Update for the frame's unscaled time, so a loopback run renders
// exactly as much sound as the game clock advanced.

#include "engine/runtime/Scene.h"

namespace engine {

class AudioSystem : public SceneSystem {
public:
    // The scene's audio system, added when it has none.
    static AudioSystem& Ensure(Scene& scene);
    void Render() override;
};

}  // namespace engine
