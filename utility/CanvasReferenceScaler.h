#pragma once
// Sits beside a CanvasScaler and, once when it is created, rewrites that
// scaler's reference resolution so that the reference width follows the
// screen's aspect ratio: the authored resolution applies on a screen of
// aspect ReferenceAspect (width / height), a wider screen gets a wider
// reference. With matchWidthOrHeight 0 the UI then keeps the same height in
// reference units on every aspect. Later screen changes are not followed.
// Without a CanvasScaler on its object it does nothing.

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/CanvasScaler.h"

class CanvasReferenceScaler : public engine::Component {
public:
    static constexpr float ReferenceAspect = 0.4618f;

    // The scaler on the same object, found when the component is created.
    engine::Ref<engine::CanvasScaler> canvasScaler;
    // Authored.
    engine::Vec2 mainReferenceResolution{1536.0f, 2048.0f};
    float matchWidthOrHeight = 0.0f;
    engine::UiScaleMode uiScaleMode = engine::UiScaleMode::ScaleWithScreenSize;

    void Awake() override;

private:
    void UpdateScaler();
};
