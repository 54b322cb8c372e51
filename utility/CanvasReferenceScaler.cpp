/*
 * Copies the authored settings to the canvas scaler on Awake, and again from Update when following
 * is on and the screen size has changed.
 */
#include "utility/CanvasReferenceScaler.h"

#include <algorithm>

#include "engine/platform/Input.h"
#include "engine/runtime/GameObject.h"

void CanvasReferenceScaler::Awake() {
    canvasScaler = GetComponent<engine::CanvasScaler>();
    UpdateScaler();
}

void CanvasReferenceScaler::Update() {
    if (followScreenSize && engine::Input::screenSize() != screen_) UpdateScaler();
}

void CanvasReferenceScaler::UpdateScaler() {
    if (!canvasScaler) return;
    canvasScaler->uiScaleMode = uiScaleMode;
    canvasScaler->matchWidthOrHeight = matchWidthOrHeight;
    screen_ = engine::Input::screenSize();
    // With the default settings a 1000 x 2000 screen has aspect 0.5, giving a width of 1536 * 0.5
    // / 0.4618, about 1663.
    const float aspect = static_cast<float>(screen_.x) / static_cast<float>(screen_.y);
    // Multiply first, then divide: the order fixes the float rounding.
    const float width =
        std::max(mainReferenceResolution.x * aspect / referenceAspect, minimumReferenceWidth);
    canvasScaler->referenceResolution = engine::Vec2(width, mainReferenceResolution.y);
}
