#pragma once
// Drives Audio from the frame loop: in the render phase, after the game's
// logic of the frame, it points the listener at the view the game names and
// runs Audio::Update for the frame's unscaled time, so a loopback run renders
// exactly as much sound as the game clock advanced.
//
// The listener's view comes from the caller (the game passes its main
// camera's view-projection), so audio depends on the runtime alone.

#include <functional>
#include <optional>

#include "engine/runtime/Math.h"
#include "engine/runtime/Scene.h"

namespace engine {

class AudioSystem : public SceneSystem {
public:
    // The listener's view-projection for this frame, or nothing for a plain
    // stereo mix (no panning by position).
    using ListenerView = std::function<std::optional<Mat4>()>;

    // The scene's audio system, added when it has none; a given `listener`
    // replaces the one it had.
    static AudioSystem& Ensure(Scene& scene, ListenerView listener = {});
    void Render() override;

private:
    ListenerView listener_;
};

}  // namespace engine
