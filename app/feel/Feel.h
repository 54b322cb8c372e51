#pragma once
// The duel's visual touches, added to a scene that is drawn (a headless run
// has none, so it pays nothing for them): blob shadows, the ball's landing
// squash, the base-hit shake and flash, the player's waiting ball (ready pop
// and ring, "not yet" shake), the trailing health bars, the level banner and
// the result panels' falls. They read the game and change nothing
// in it: no shared random draws, no colliders, no gameplay timing.

namespace engine {
class Scene;
}
struct Arena;
struct ArenaConfig;

// Adds them for `arena`, built from `config`, into `scene` (the current
// one, after its render system).
void AddFeel(engine::Scene& scene, const Arena& arena, const ArenaConfig& config);
