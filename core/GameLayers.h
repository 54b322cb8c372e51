#pragma once
// The game's physics layers and the pairs of them that are tested at all.
// The arena, the templates, the tests and the benchmarks all take their
// layer ids from here, so a crowd in a benchmark collides like the game's.

#include "engine/runtime/Layers.h"

namespace GameLayer {

// Layer indices ("Default" is 0).
constexpr int Ground = 8;
constexpr int Player = 9;
constexpr int AI = 10;
constexpr int Neutral = 11;
constexpr int Gate = 12;  // named "Multiplier"
constexpr int Paint = 13;
constexpr int Hazard = 14;
constexpr int Ball = 15;
constexpr int Base = 16;
constexpr int Effect = 17;

constexpr engine::LayerMask Mask(int layer) {
    return engine::LayerMask{1} << layer;
}

// What a landing ball searches: stickmen of both sides, neutral stickmen
// and gates.
constexpr engine::LayerMask BallCastMask = Mask(Player) | Mask(AI) | Mask(Neutral) | Mask(Gate);
// Where a splat looks for ground under it.
constexpr engine::LayerMask GroundMask = Mask(Ground);

}  // namespace GameLayer

// Names the game's layers and sets the collision matrix: every pair is
// ignored except the ones some component reacts to (balls on ground and
// hazards; runners on each other, on paint, hazards and bases; neutral
// walkers on paint). Replaces whatever table was set before.
void ConfigureGameLayers();
