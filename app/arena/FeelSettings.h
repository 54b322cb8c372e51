#pragma once
// The authored values of the duel's visual touches (arena.json's "feel"
// section, see docs/assets.md): blob shadows, the ball's landing squash, the
// base-hit shake and flash, the trailing health bars, the level banner and
// the result panels' confetti and muted fall. None of them changes the duel.

#include <cstdint>
#include <vector>

#include "core/FloatRange.h"
#include "engine/render/Color.h"
#include "engine/runtime/Math.h"
#include "flow/PanelBuilder.h"

// Soft dark discs on the surface under stickmen, balls and commanders. A
// disc shrinks and fades linearly with its caster's height above the
// surface, down to the far factors at fadeHeight and above.
struct ShadowLook {
    engine::Color color{};
    float stickmanSize = 0.8f;   // disc diameter under a grounded stickman, units
    float ballSize = 0.75f;      // under a ball touching the floor, units
    float commanderSize = 1.1f;  // under a commander, units
    float fadeHeight = 6.0f;     // units
    float farScale = 0.45f;      // size factor at fadeHeight
    float farAlpha = 0.3f;       // alpha factor at fadeHeight
    float lift = 0.025f;         // above the surface, units (over the paint)
    int maxShadows = 400;        // discs made up front; casters beyond get none
};

// The ball's landing: it squashes flat, rebounds tall and settles.
struct SquashLook {
    float amount = 0.4f;     // peak flattening, fraction of the height
    float duration = 0.24f;  // seconds of scaled time
    float wobbles = 1.5f;    // squash-stretch half cycles over the duration
};

// A base losing health: the camera shakes and the screen's border flashes.
struct BaseHitLook {
    float shakeAmplitude = 0.12f;  // units at the start of a shake
    float shakeDuration = 0.28f;   // seconds of scaled time
    float shakeFrequency = 19.0f;  // oscillations per second
    engine::Color flashColor{};    // at the screen's edge, at the start
    float flashDuration = 0.2f;    // seconds of scaled time
    float flashWidth = 120.0f;     // canvas units from the edge inwards to transparent
    // With reduced motion: the border holds a steady tint of flashColor at
    // this share of its alpha for tintDuration instead (a hit meanwhile
    // keeps it on), easing in and out over a fifth of it.
    float tintShare = 0.5f;
    float tintDuration = 0.7f;  // seconds of scaled time
};

// The player's next shot is ready: the ball waiting at its base pops past
// its full size and settles, and a ring in the side's colour spreads from it
// and fades.
struct ReadyLook {
    float popScale = 1.35f;      // peak size factor of the drawn ball
    float popDuration = 0.42f;   // seconds of scaled time, until it is back at rest
    float popPeak = 0.38f;       // share of the duration spent growing to the peak
    float ringStartSize = 0.5f;  // ring diameter at the ready moment, units
    float ringEndSize = 2.6f;    // units, when it has faded out
    float ringDuration = 0.45f;  // seconds of scaled time
    float ringAlpha = 0.9f;      // at the start
    float ringLighten = 0.45f;   // the side's colour mixed this far to white
};

// A press while the next shot is still charging: the waiting ball shakes
// sideways, a decaying wobble in the camera's right axis.
struct NotYetLook {
    float shakeAmplitude = 0.16f;  // units at the start
    float shakeDuration = 0.3f;    // seconds of scaled time
    float shakeFrequency = 11.0f;  // swings per second
};

// The health bars ease to a new value; a lighter bar behind them keeps the
// old value for trailDelay and then follows.
struct HealthBarLook {
    float easeDuration = 0.22f;   // seconds
    float trailDelay = 0.35f;     // seconds
    float trailDuration = 0.45f;  // seconds
    engine::Color trailColor{};
};

// "Level N" over the field when a level starts: it pops in from startScale,
// holds, and fades out.
struct BannerLook {
    UiLabel label{{0.0f, 180.0f}, {1400.0f, 260.0f}, 190.0f, "level.label", {0.5f, 0.5f}};
    engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float startScale = 1.4f;
    float popDuration = 0.25f;   // seconds
    float holdDuration = 0.9f;   // seconds
    float fadeDuration = 0.45f;  // seconds
};

// Pieces falling over the result panels: bright confetti on a win, slow
// grey flakes and a dimming on a loss. Sizes and speeds in canvas units.
struct ResultFallLook {
    int confettiCount = 70;
    std::vector<engine::Color> confettiColors;  // dealt out in turn
    engine::Vec2 confettiSize{26.0f, 40.0f};
    FloatRange confettiSpeed{{500.0f, 900.0f}};  // fall speeds, units per second
    float confettiSway = 60.0f;                  // side swing, units
    float confettiSpin = 6.0f;                   // flips per second
    float confettiSpread = 1.2f;                 // seconds over which the pieces enter
    int flakeCount = 36;
    engine::Color flakeColor{};
    engine::Vec2 flakeSize{22.0f, 22.0f};
    FloatRange flakeSpeed{{90.0f, 170.0f}};  // units per second
    float flakeSway = 30.0f;                 // units
    engine::Color lossDim{};                 // laid over the field, faded in
    float lossDimDuration = 1.2f;            // seconds
    std::uint32_t seed = 20261223u;          // the pieces' own generator
    // With reduced motion a still badge replaces the pieces: its diameter
    // and its centre's distance below the panel's top edge, units.
    float badgeSize = 220.0f;
    float badgeTop = 420.0f;
};

struct FeelSettings {
    ShadowLook shadows;
    SquashLook squash;
    BaseHitLook baseHit;
    ReadyLook ready;
    NotYetLook notYet;
    HealthBarLook healthBar;
    BannerLook banner;
    ResultFallLook result;
};
