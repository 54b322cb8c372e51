#pragma once
// Places a multiplier gate at a random spot after every drawn interval
// while a level is played, and knows the gates lying unused in the arena.
// One per scene, reached through Instance().

#include <vector>

#include "core/FloatRange.h"
#include "core/SoloSingleton.h"
#include "core/Vector2Range.h"
#include "core/Vector3Range.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Template.h"

class Multiplier;

class MultiplierGenerator : public SoloSingleton<MultiplierGenerator> {
public:
    // Authored: gate templates (root carries Multiplier), one picked per gate.
    std::vector<engine::Template> multiplierTemplates;
    // Authored: box in which gates are placed.
    Vector3Range generationPositionLimits;
    // Authored: seconds waited before each new gate, drawn anew each time.
    FloatRange generationInterval;
    // Authored: ground spots (x, z of the position) no gate may stand on,
    // such as the electric posts, and how far a gate's centre keeps from
    // each; how far apart two unused gates' centres stay (so their bars and
    // labels never overlap); and how many spots are drawn for one gate
    // before that gate is skipped. A spot breaking a rule is drawn anew, so
    // a crowded field costs more draws of the shared random source.
    std::vector<engine::Vec3> obstacles;
    float obstacleClearance = 0.0f;
    float minGateDistance = 0.0f;
    int placementTries = 8;
    // Authored: ground areas (boxes over x, z) no part of a gate may reach
    // into, such as water and lava; a gate's footprint on the ground (the
    // x, z extent of its collider, relative to its position); and the gap
    // the footprint keeps from each area. Gates stand unrotated, so both
    // are axis-aligned boxes.
    std::vector<Vector2Range> keepOutAreas;
    Vector2Range footprint;
    float areaClearance = 0.0f;

    // True when a gate may stand at `position` now (obstacles, keep-out
    // areas and unused gates).
    bool IsClear(const engine::Vec3& position) const;

    // Forgets `multiplier` (first occurrence) if listed.
    void Remove(Multiplier* multiplier);
    // A uniformly chosen unused gate, or nullptr when there is none (no
    // random draw then).
    Multiplier* GetRandomMultiplier() const;
    // Unused gates in creation order.
    const std::vector<engine::Ref<Multiplier>>& generated() const { return generated_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelStart();
    void OnLevelComplete();
    void OnLevelReset();
    void Generate();
    engine::Routine GenerationRoutine();

    std::vector<engine::Ref<Multiplier>> generated_;
};
