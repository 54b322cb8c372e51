#include "utility/CanvasReferenceScaler.h"

#include "engine/platform/Input.h"
#include "engine/runtime/GameObject.h"

void CanvasReferenceScaler::Awake() {
    canvasScaler = GetComponent<engine::CanvasScaler>();
    UpdateScaler();
}

void CanvasReferenceScaler::UpdateScaler() {
    if (!canvasScaler) return;
    canvasScaler->uiScaleMode = uiScaleMode;
    canvasScaler->matchWidthOrHeight = matchWidthOrHeight;
    const glm::ivec2 screen = engine::Input::screenSize();
    const float aspect = static_cast<float>(screen.x) / static_cast<float>(screen.y);
    // Multiply first, then divide: the order fixes the float rounding.
    const float width = mainReferenceResolution.x * aspect / ReferenceAspect;
    canvasScaler->referenceResolution = engine::Vec2(width, mainReferenceResolution.y);
}
