#include "debug/FPSCounter.h"

#include "debug/DebugFormat.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

const engine::Color& FPSCounter::ColorFor(float fps) {
    if (fps < 25.0f) return RedColor;
    if (fps < 35.0f) return OrangeColor;
    return GreenColor;
}

std::string FPSCounter::FormatStats(float ms, float fps) {
    return "MS: " + DebugFormat::Fixed(ms, 1) + "\nFPS:  " + DebugFormat::Fixed(fps, 0);
}

void FPSCounter::Update() {
    const float d = engine::Time::unscaledDeltaTime();
    deltaTime_ += (d - deltaTime_) * Smoothing;
    const float ms = deltaTime_ * 1000.0f;
    // Until a frame with a measurable duration arrives there is no rate to
    // show; 0 rather than an infinite figure.
    const float fps = deltaTime_ > 0.0f ? 1.0f / deltaTime_ : 0.0f;
    if (!fpsText) {
        if (!reportedMissingText_) engine::Log::Error("FPSCounter: fpsText is not assigned", this);
        reportedMissingText_ = true;
        return;
    }
    // The same figures give the same text: nothing to format or redraw.
    if (shownOn_ == fpsText.get() && ms == shownMs_ && fps == shownFps_) return;
    shownOn_ = fpsText.get();
    shownMs_ = ms;
    shownFps_ = fps;
    fpsText->SetColor(ColorFor(fps));
    // Built in place, so the label keeps its buffer and a frame allocates
    // nothing (the pieces are short).
    std::string& out = fpsText->text;
    out.assign("MS: ");
    out += DebugFormat::Fixed(ms, 1);
    out += "\nFPS:  ";
    out += DebugFormat::Fixed(fps, 0);
}

void FPSCounter::UpdateLevelText(const std::string& levelName) {
    if (levelNameText) levelNameText->text = levelName;
}
