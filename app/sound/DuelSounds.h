#pragma once
// The duel's sounds: listens to the level channels (GameManager) and the
// duel's moments (DuelEvents) and plays each its own synthesised effect,
// panned by where it happens on screen. The computer's shots are quieter
// than the player's; a landing's pitch falls with the ball's power and a
// gate's rises with its multiplier; crowds of "+1" pops, deaths, hops and
// base hits are thinned (kCrowdInterval, kHeavyInterval) so a big conversion
// does not pile up a hundred voices of one sound. Small pitch variations come from a generator of
// its own, never from the game's shared random source, so sound cannot change the duel.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"

namespace engine {
class AudioClip;
class Button;
}  // namespace engine
class Humanoid;
class Side;
struct Arena;

class DuelSounds : public engine::Component {
public:
    // Game seconds between two plays of a crowd sound: short ones, and the
    // long or heavy ones (base hits, electrocution, lava) that several
    // stickmen often set off in the same frame.
    static constexpr float kCrowdInterval = 0.035f;
    static constexpr float kHeavyInterval = 0.12f;
    static constexpr float kComputerShotVolume = 0.55f;
    // The tick of a press made while the player's next shot still charges.
    static constexpr float kRefusedTickVolume = 0.5f;

    // Every sound it plays, as named in assets/sounds.json.
    static const std::vector<std::string>& SoundNames();
    // Plays the UI button sound (for controls built elsewhere).
    static void PlayButton();

    engine::Ref<Side> player;
    engine::Ref<Side> ai;

    // Clicks of `button` make the UI button sound.
    void AddButton(engine::Button& button);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    enum Cue {
        Shot,
        Splat,
        Hop,
        Gate,
        Join,
        Fight,
        Death,
        Electrocution,
        Lava,
        Plop,
        BaseHit,
        Ready,
        Tick,
        Button,
        Start,
        Win,
        Lose,
        CueCount
    };
    void Play(Cue cue, const engine::Vec3& at, float volume = 1.0f, float pitch = 1.0f);
    // True while the crowd sound `cue` played less than `interval` ago;
    // otherwise notes this play.
    bool Thinned(Cue cue, float interval = kCrowdInterval);
    float Vary(float spread);

    void OnShot(Side* shooter);
    void OnLanded(Side* launcher, engine::Vec3 at, int power);
    void OnInWater(engine::Vec3 at);
    void OnHop(Side* owner, engine::Vec3 at);
    void OnGate(engine::Vec3 at, int amount);
    void OnJoined(Humanoid* stickman);
    void OnFought(engine::Vec3 at);
    void OnDied(engine::Vec3 at);
    void OnElectrocuted(engine::Vec3 at);
    void OnLava(engine::Vec3 at);
    void OnStickmanInWater(engine::Vec3 at);
    void OnBaseHit(Side* base);
    void OnReady(Side* shooter);
    void OnRefused(Side* shooter);
    void OnLevelStart();
    void OnLevelComplete(Side* winner);
    void OnButton();

    const engine::AudioClip* clips_[CueCount] = {};
    double lastPlayed_[CueCount] = {};  // game clock of each cue's last play
    std::uint32_t noise_ = 0x2545f491u;
};

// Adds the duel's sounds to the current scene for `arena` (its sides and its
// result buttons) and the system that mixes them once a frame.
DuelSounds* AddDuelSounds(const Arena& arena);
