#pragma once
// Sits beside a CanvasScaler and, when it is created, rewrites that scaler's
// reference resolution so that the reference width follows the screen's
// aspect ratio: the authored resolution applies on a screen of aspect
// referenceAspect (width / height), a wider screen gets a wider reference.
// With matchWidthOrHeight 0 the UI then keeps the same height in reference
// units on every aspect. Without a CanvasScaler on its object it does
// nothing.
//
// Two authored additions, both off by default:
// - minimumReferenceWidth: the reference never gets narrower than this, so on
//   a screen narrower than the point where the rule would go below it the
//   canvas matches the screen's width instead of its height. With the width
//   of mainReferenceResolution here and referenceAspect that resolution's own
//   aspect, the whole authored resolution lies on screen at every aspect.
// - followScreenSize: the update runs again whenever the screen size changes
//   (a resized window, a turned phone), in the first Update after the change;
//   without it later screen changes are not followed.

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/CanvasScaler.h"

class CanvasReferenceScaler : public engine::Component {
public:
    static constexpr float DefaultReferenceAspect = 0.4618f;

    // The scaler on the same object, found when the component is created.
    engine::Ref<engine::CanvasScaler> canvasScaler;
    // Authored.
    engine::Vec2 mainReferenceResolution{1536.0f, 2048.0f};
    float matchWidthOrHeight = 0.0f;
    engine::UiScaleMode uiScaleMode = engine::UiScaleMode::ScaleWithScreenSize;
    // The aspect (width / height) on which mainReferenceResolution applies.
    float referenceAspect = DefaultReferenceAspect;
    // Reference units; 0: no lower bound.
    float minimumReferenceWidth = 0.0f;
    bool followScreenSize = false;

    void Awake() override;
    void Update() override;

private:
    void UpdateScaler();
    glm::ivec2 screen_{0, 0};  // the screen size of the last update
};
