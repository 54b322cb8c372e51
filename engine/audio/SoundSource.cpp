/*
 * Ties one Audio voice to a component: Play stores it, and Stop, isPlaying and LateUpdate act on
 * it, while one-shots return theirs to the caller untracked.
 */
#include "engine/audio/SoundSource.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

namespace engine {

float SoundSource::Pan() const {
    return spatial ? Audio::PanFor(transform().position()) : 0.0f;
}

void SoundSource::Play() {
    // The old voice has to stop before voice_ is overwritten, as this source keeps no other handle
    // to it.
    Audio::Stop(voice_);
    PlayParams p;
    p.volume = volume;
    p.pitch = pitch;
    p.pan = Pan();
    p.loop = loop;
    voice_ = Audio::Play(clip, p);
}

void SoundSource::Stop() {
    Audio::Stop(voice_);
    voice_ = {};
}

bool SoundSource::isPlaying() const {
    return Audio::IsPlaying(voice_);
}

Voice SoundSource::PlayOneShot(const AudioClip* oneShot, float volumeScale, float pitchScale) {
    PlayParams p;
    p.volume = volume * volumeScale;
    p.pitch = pitch * pitchScale;
    p.pan = Pan();
    return Audio::Play(oneShot, p);
}

Voice SoundSource::PlayAt(const AudioClip* clip, const Vec3& world, float volume, float pitch) {
    PlayParams p;
    p.volume = volume;
    p.pitch = pitch;
    p.pan = Audio::PanFor(world);
    return Audio::Play(clip, p);
}

void SoundSource::OnEnable() {
    if (playOnEnable) Play();
}

void SoundSource::OnDisable() {
    // A looping sound belongs to its object; a single play rings out.
    if (loop) Stop();
}

void SoundSource::LateUpdate() {
    // Without this, a moving object's sound would keep the pan it started with.
    if (voice_ && spatial) Audio::SetPan(voice_, Pan());
}

}  // namespace engine
