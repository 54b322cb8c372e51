/*
 * Turns events of the duel into sound effects. The component looks up its clips once on waking,
 * then subscribes its handlers to the game's event channels while it is enabled. A handler picks a
 * cue, a volume and a pitch; those for crowd events first ask whether the same cue played too
 * recently and drop the event if so. Sounds of the duel are played at a place in the world, while
 * level start, result and button clicks are played without one. The setup function at the end
 * ensures the audio system, creates the component with its two sides and hooks up the result
 * buttons.
 */
#include "app/sound/DuelSounds.h"

#include <algorithm>
#include <cmath>

#include "app/arena/Arena.h"
#include "combatants/AI.h"
#include "combatants/Player.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Scene.h"
#include "stickmen/Side.h"

#include "engine/audio/Audio.h"
#include "engine/audio/SoundSource.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "flow/DuelEvents.h"
#include "flow/GameManager.h"
#include "stickmen/Humanoid.h"

namespace {
// In the order of DuelSounds::Cue.
const std::vector<std::string> kNames = {
    "shot", "splat",   "hop",   "gate", "join",   "fight", "death", "electrocution", "lava",
    "plop", "basehit", "ready", "tick", "button", "start", "win",   "lose"};
}  // namespace

// A name's index is the value of its Cue, and the list's length has to match CueCount, so the enum
// and the list must change together.
const std::vector<std::string>& DuelSounds::SoundNames() {
    return kNames;
}

// Being static, this has no clips_ to use, so it finds the clip by name on each call and needs no
// component in the scene.
void DuelSounds::PlayButton() {
    engine::Audio::Play(engine::Audio::FindClip(kNames[Button]));
}

void DuelSounds::Awake() {
    for (int i = 0; i < CueCount; ++i) {
        clips_[i] = engine::Audio::FindClip(kNames[static_cast<std::size_t>(i)]);
        // Far enough in the past that the first play of a cue passes the interval test even at
        // time 0.
        lastPlayed_[i] = -1e9;
    }
}

void DuelSounds::AddButton(engine::Button& button) {
    button.onClick.AddListener(this, &DuelSounds::OnButton);
}

void DuelSounds::OnEnable() {
    DuelEvents::OnShotFired.AddListener(Listener<Side*>::Of(this, &DuelSounds::OnShot));
    DuelEvents::OnBallLanded.AddListener(
        Listener<Side*, engine::Vec3, int>::Of(this, &DuelSounds::OnLanded));
    DuelEvents::OnBallInWater.AddListener(Listener<engine::Vec3>::Of(this, &DuelSounds::OnInWater));
    DuelEvents::OnSplashBallLanded.AddListener(
        Listener<Side*, engine::Vec3>::Of(this, &DuelSounds::OnHop));
    DuelEvents::OnGatePassed.AddListener(
        Listener<engine::Vec3, int>::Of(this, &DuelSounds::OnGate));
    DuelEvents::OnStickmanJoined.AddListener(Listener<Humanoid*>::Of(this, &DuelSounds::OnJoined));
    DuelEvents::OnStickmenFought.AddListener(
        Listener<engine::Vec3>::Of(this, &DuelSounds::OnFought));
    DuelEvents::OnStickmanDied.AddListener(Listener<engine::Vec3>::Of(this, &DuelSounds::OnDied));
    DuelEvents::OnStickmanElectrocuted.AddListener(
        Listener<engine::Vec3>::Of(this, &DuelSounds::OnElectrocuted));
    DuelEvents::OnStickmanInLava.AddListener(Listener<engine::Vec3>::Of(this, &DuelSounds::OnLava));
    DuelEvents::OnStickmanInWater.AddListener(
        Listener<engine::Vec3>::Of(this, &DuelSounds::OnStickmanInWater));
    DuelEvents::OnBaseHit.AddListener(Listener<Side*>::Of(this, &DuelSounds::OnBaseHit));
    DuelEvents::OnCooldownReady.AddListener(Listener<Side*>::Of(this, &DuelSounds::OnReady));
    DuelEvents::OnShotRefused.AddListener(Listener<Side*>::Of(this, &DuelSounds::OnRefused));
    GameManager::OnLevelStartEvent.AddListener(Listener<>::Of(this, &DuelSounds::OnLevelStart));
    GameManager::OnLevelCompleteWithWinnerEvent.AddListener(
        Listener<Side*>::Of(this, &DuelSounds::OnLevelComplete));
}

// Mirrors OnEnable entry for entry: a channel added there needs its removal here, with the same
// object and method, or it would keep calling a disabled component and be subscribed twice after
// the next enable.
void DuelSounds::OnDisable() {
    DuelEvents::OnShotFired.RemoveListener(Listener<Side*>::Of(this, &DuelSounds::OnShot));
    DuelEvents::OnBallLanded.RemoveListener(
        Listener<Side*, engine::Vec3, int>::Of(this, &DuelSounds::OnLanded));
    DuelEvents::OnBallInWater.RemoveListener(
        Listener<engine::Vec3>::Of(this, &DuelSounds::OnInWater));
    DuelEvents::OnSplashBallLanded.RemoveListener(
        Listener<Side*, engine::Vec3>::Of(this, &DuelSounds::OnHop));
    DuelEvents::OnGatePassed.RemoveListener(
        Listener<engine::Vec3, int>::Of(this, &DuelSounds::OnGate));
    DuelEvents::OnStickmanJoined.RemoveListener(
        Listener<Humanoid*>::Of(this, &DuelSounds::OnJoined));
    DuelEvents::OnStickmenFought.RemoveListener(
        Listener<engine::Vec3>::Of(this, &DuelSounds::OnFought));
    DuelEvents::OnStickmanDied.RemoveListener(
        Listener<engine::Vec3>::Of(this, &DuelSounds::OnDied));
    DuelEvents::OnStickmanElectrocuted.RemoveListener(
        Listener<engine::Vec3>::Of(this, &DuelSounds::OnElectrocuted));
    DuelEvents::OnStickmanInLava.RemoveListener(
        Listener<engine::Vec3>::Of(this, &DuelSounds::OnLava));
    DuelEvents::OnStickmanInWater.RemoveListener(
        Listener<engine::Vec3>::Of(this, &DuelSounds::OnStickmanInWater));
    DuelEvents::OnBaseHit.RemoveListener(Listener<Side*>::Of(this, &DuelSounds::OnBaseHit));
    DuelEvents::OnCooldownReady.RemoveListener(Listener<Side*>::Of(this, &DuelSounds::OnReady));
    DuelEvents::OnShotRefused.RemoveListener(Listener<Side*>::Of(this, &DuelSounds::OnRefused));
    GameManager::OnLevelStartEvent.RemoveListener(Listener<>::Of(this, &DuelSounds::OnLevelStart));
    GameManager::OnLevelCompleteWithWinnerEvent.RemoveListener(
        Listener<Side*>::Of(this, &DuelSounds::OnLevelComplete));
}

void DuelSounds::Play(Cue cue, const engine::Vec3& at, float volume, float pitch) {
    engine::SoundSource::PlayAt(clips_[cue], at, volume, pitch);
}

// A dropped event leaves the stored time alone, so a steady stream still sounds once per interval
// instead of being silenced for good. With frames of 1/60 s and the 0.035 s interval, a play at 0
// drops events at 17 and 33 ms and lets the one at 50 ms through. Because a pass records the play,
// call this once per event and only when the sound will follow.
bool DuelSounds::Thinned(Cue cue, float interval) {
    const double now = engine::Time::preciseTime();
    if (now - lastPlayed_[cue] < interval) return true;
    lastPlayed_[cue] = now;
    return false;
}

// Gives a pitch factor around 1: a spread of 0.04 ranges from 0.96 to about 1.04. The state must
// never be zero, since xorshift would then stay at zero; from a nonzero seed it cannot get there.
float DuelSounds::Vary(float spread) {
    // xorshift32, this component's own.
    noise_ ^= noise_ << 13;
    noise_ ^= noise_ >> 17;
    noise_ ^= noise_ << 5;
    const float unit = static_cast<float>(noise_) / 4294967296.0f;  // [0, 1)
    return 1.0f + spread * (2.0f * unit - 1.0f);
}

void DuelSounds::OnShot(Side* shooter) {
    if (!shooter) return;
    const bool computer = ai.Is(shooter);
    Play(Shot, shooter->transform().position(), computer ? kComputerShotVolume : 1.0f,
         computer ? 0.9f : 1.0f);
}

void DuelSounds::OnLanded(Side*, engine::Vec3 at, int power) {
    // A bigger ball lands heavier: power 8 at the normal pitch, 24 a
    // quarter lower.
    const float weight = std::pow(8.0f / static_cast<float>(std::max(power, 1)), 0.25f);
    // The lower bound on power avoids a division by zero. Power 1 would give 1.68 and is held at
    // 1.3; from power 62 up the pitch stays at 0.6. The variation is applied after the clamp, so
    // the final pitch can go slightly past either limit.
    Play(Splat, at, 0.9f, std::clamp(weight, 0.6f, 1.3f) * Vary(0.04f));
}

// Not thinned, and it leaves the Plop time untouched, so a ball's splash never silences a
// stickman's.
void DuelSounds::OnInWater(engine::Vec3 at) {
    Play(Plop, at, 0.8f, Vary(0.05f));
}

void DuelSounds::OnHop(Side*, engine::Vec3 at) {
    if (Thinned(Hop)) return;
    Play(Hop, at, 0.6f, Vary(0.12f));
}

void DuelSounds::OnGate(engine::Vec3 at, int amount) {
    // x2 at the clip's pitch, a major third higher for each step above.
    const float steps = static_cast<float>(std::clamp(amount, 1, 10) - 2);
    // Three steps make an octave: x3 plays at 1.26 times the pitch, x5 at 2 and x10 at about 6.35.
    // An amount of 1 or less gives 0.79, and anything above 10 sounds like 10.
    Play(Gate, at, 0.8f, std::pow(2.0f, steps / 3.0f));
}

void DuelSounds::OnJoined(Humanoid* stickman) {
    // The null test comes first so that an event without a stickman does not use up the interval
    // and mute a real one.
    if (!stickman || Thinned(Join)) return;
    const bool computer = ai.Is(stickman->owner.get());
    Play(Join, stickman->transform().position(), computer ? 0.35f : 0.5f, Vary(0.15f));
}

void DuelSounds::OnFought(engine::Vec3 at) {
    if (Thinned(Fight)) return;
    Play(Fight, at, 0.7f, Vary(0.1f));
}

void DuelSounds::OnDied(engine::Vec3 at) {
    if (Thinned(Death)) return;
    Play(Death, at, 0.45f, Vary(0.1f));
}

void DuelSounds::OnElectrocuted(engine::Vec3 at) {
    if (Thinned(Electrocution, kHeavyInterval)) return;
    Play(Electrocution, at, 0.7f, Vary(0.05f));
}

void DuelSounds::OnLava(engine::Vec3 at) {
    if (Thinned(Lava, kHeavyInterval)) return;
    Play(Lava, at, 0.7f, Vary(0.08f));
}

void DuelSounds::OnStickmanInWater(engine::Vec3 at) {
    if (Thinned(Plop)) return;
    // Shares its clip with the ball's splash but is quieter and centred 15 percent higher, which
    // tells the two apart.
    Play(Plop, at, 0.6f, 1.15f * Vary(0.1f));
}

void DuelSounds::OnBaseHit(Side* base) {
    // Both bases share one interval, so a hit on one within 0.12 s of a sounded hit on the other
    // is silent.
    if (!base || Thinned(BaseHit, kHeavyInterval)) return;
    // The player's own base being hit sounds a little lower: bad news.
    Play(BaseHit, base->transform().position(), 0.9f, player.Is(base) ? 0.85f : 1.0f);
}

void DuelSounds::OnReady(Side* shooter) {
    // Only the human waits for the charge.
    if (shooter && player.Is(shooter)) Play(Ready, shooter->transform().position(), 0.6f);
}

void DuelSounds::OnRefused(Side* shooter) {
    // "Not yet": a soft tick, well under the shot it did not fire.
    if (shooter && player.Is(shooter))
        Play(Tick, shooter->transform().position(), kRefusedTickVolume);
}

void DuelSounds::OnLevelStart() {
    engine::Audio::Play(clips_[Start]);
}

void DuelSounds::OnLevelComplete(Side* winner) {
    // A level that ends with no winner plays the losing sound, as does a win by any side but the
    // player's.
    engine::Audio::Play(clips_[winner && player.Is(winner) ? Win : Lose]);
}

void DuelSounds::OnButton() {
    engine::Audio::Play(clips_[Button]);
}

DuelSounds* AddDuelSounds(const Arena& arena) {
    // Sounds pan by where they are on the screen of the main camera.
    engine::AudioSystem::Ensure(engine::Scene::Current(), []() -> std::optional<engine::Mat4> {
        // The camera is looked up each time the callback runs, not captured, so a change of main
        // camera is followed; without one there is no matrix to hand over.
        if (const engine::Camera* camera = engine::Camera::main())
            return camera->viewProjectionMatrix();
        return std::nullopt;
    });
    DuelSounds* sounds =
        engine::CreateObject("DuelSounds")->AddComponent<DuelSounds>([&](DuelSounds& d) {
            d.player = arena.player;
            d.ai = arena.ai;
        });
    // Either button may be missing from the arena, and is then skipped.
    for (const engine::Ref<engine::Button>& b : {arena.nextButton, arena.retryButton})
        if (b) sounds->AddButton(*b);
    return sounds;
}
