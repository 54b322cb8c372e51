#pragma once
// Shows the smoothed frame time and frame rate in a label, coloured by how
// fluid the game runs, and optionally a level name in a second label. It
// measures real time, so the global time scale does not affect it.

#include <string>

#include "engine/render/Color.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Text.h"

class FPSCounter : public engine::Component {
public:
    // Below 25 frames per second, from 25 to below 35, and from 35 on.
    inline static const engine::Color RedColor{1.0f, 0.2f, 0.2f, 1.0f};
    inline static const engine::Color OrangeColor{1.0f, 0.63f, 0.18f, 1.0f};
    inline static const engine::Color GreenColor{0.23f, 1.0f, 0.2f, 1.0f};
    // Weight of the newest frame in the moving average.
    static constexpr float Smoothing = 0.1f;

    // Authored: the statistics label (required) and the level-name label
    // (optional).
    engine::Ref<engine::Text> fpsText;
    engine::Ref<engine::Text> levelNameText;

    // Smoothed real frame time in seconds; 0 before the first frame.
    float deltaTime() const { return deltaTime_; }

    // The colour for a frame rate, by the thresholds above.
    static const engine::Color& ColorFor(float fps);
    // "MS: <ms, one decimal>\nFPS:  <fps, whole>" (two spaces after "FPS:").
    static std::string FormatStats(float ms, float fps);

    // Folds the last frame's real duration into the average and redraws.
    void Update() override;
    // Shows `levelName` in levelNameText, if there is one.
    void UpdateLevelText(const std::string& levelName);

private:
    float deltaTime_ = 0.0f;
    bool reportedMissingText_ = false;  // logged once, not every frame
    // The figures the label shows now.
    const engine::Text* shownOn_ = nullptr;
    float shownMs_ = 0.0f;
    float shownFps_ = 0.0f;
};
