#include "engine/audio/AudioSystem.h"

#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Time.h"

namespace engine {

AudioSystem& AudioSystem::Ensure(Scene& scene) {
    if (auto* s = scene.GetSystem<AudioSystem>()) return *s;
    return scene.AddSystem<AudioSystem>();
}

void AudioSystem::Render() {
    if (Camera* camera = Camera::main())
        Audio::SetListenerView(camera->viewProjectionMatrix());
    else
        Audio::ClearListenerView();
    Audio::Update(Time::unscaledDeltaTime());
}

}  // namespace engine
