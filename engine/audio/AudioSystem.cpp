/*
 * Finds or adds the scene's audio system, which on each render hands Audio the current listener
 * view before advancing it.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/Audio.h"
#include "engine/runtime/Time.h"

namespace engine {

AudioSystem& AudioSystem::Ensure(Scene& scene, ListenerView listener) {
    AudioSystem* s = scene.GetSystem<AudioSystem>();
    if (!s) s = &scene.AddSystem<AudioSystem>();
    // An empty listener keeps the stored one, so Ensure(scene) works as a lookup.
    if (listener) s->listener_ = std::move(listener);
    return *s;
}

void AudioSystem::Render() {
    const std::optional<Mat4> view = listener_ ? listener_() : std::nullopt;
    if (view)
        Audio::SetListenerView(*view);
    else
        Audio::ClearListenerView();
    Audio::Update(Time::unscaledDeltaTime());
}

}  // namespace engine
