#pragma once
// A sound on a scene object. Play starts the clip on a voice of its own
// (looping or once) with the source's volume and pitch, panned by where the
// object is on screen; a looping sound follows the object every frame and
// stops when the source is disabled or removed. PlayOneShot adds a
// fire-and-forget play of any clip from the object's position, leaving the
// source's own voice alone.
//
//   auto* hum = go->AddComponent<SoundSource>([](SoundSource& s) {
//       s.clip = Audio::FindClip("hum");
//       s.loop = true;
//       s.playOnEnable = true;
//   });
//   hum->PlayOneShot(Audio::FindClip("click"), 0.5f);

#include "engine/audio/Audio.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

class AudioClip;

class SoundSource : public Component {
public:
    const AudioClip* clip = nullptr;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;
    bool loop = false;
    // Pan from the object's screen position; off: centred.
    bool spatial = true;
    bool playOnEnable = false;

    // (Re)starts `clip` on this source's voice.
    void Play();
    void Stop();
    bool isPlaying() const;
    // One more play of `oneShot` at this source's position.
    Voice PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.0f, float pitchScale = 1.0f);

    // A one-shot of `clip` panned for `world`, with no source object.
    static Voice PlayAt(const AudioClip* clip, const Vec3& world, float volume = 1.0f,
                        float pitch = 1.0f);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    float Pan() const;
    Voice voice_;
};

}  // namespace engine
