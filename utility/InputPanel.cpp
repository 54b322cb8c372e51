/*
 * Republishes pointer events from an Image as events in scaled units, as long as that Image exists
 * and is enabled. Each handler checks the surface first, then invokes its scaled events before the
 * raw record. A primary press also leaves a frame stamp that PressBeganOnSurface compares with the
 * current frame.
 */
#include "utility/InputPanel.h"

#include "engine/platform/Input.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

void InputPanel::Awake() {
    inputImage = GetComponent<engine::Image>();
}

float InputPanel::Scale() {
    // A screen 768 pixels wide gives a factor of 2, one 3072 wide gives 0.5.
    return ReferenceWidth / static_cast<float>(engine::Input::screenSize().x);
}

bool InputPanel::SurfaceOn() const {
    return inputImage && inputImage->enabled();
}

void InputPanel::SetSurface(bool on, const char* operation) {
    if (!inputImage) {
        engine::Log::Error(
            fmt::format("InputPanel.{}: no Image on '{}' to catch the pointer; skipped", operation,
                        gameObject().name()),
            this);
        return;
    }
    inputImage->SetEnabled(on);
}

void InputPanel::Enable() {
    SetSurface(true, "Enable");
}
void InputPanel::Disable() {
    SetSurface(false, "Disable");
}

void InputPanel::OnDrag(const engine::PointerEventData& data) {
    if (!SurfaceOn()) return;
    const float k = Scale();
    OnDragDelta.Invoke(data.delta * k);
    OnDragPosition.Invoke(data.position * k);
    OnDragFullInfo.Invoke(data);
}

bool InputPanel::PressBeganOnSurface() const {
    // The stamp is the frame number plus 1, so a press in frame 0 stays distinct from the initial
    // 0, no press yet.
    return surfacePressFrame_ == engine::Time::frameCount() + 1;
}

void InputPanel::OnPointerDown(const engine::PointerEventData& data) {
    if (!SurfaceOn()) return;
    // Stamped before the events below, so their listeners already see PressBeganOnSurface return
    // true.
    if (data.pointerId == 0) surfacePressFrame_ = engine::Time::frameCount() + 1;
    OnPointDownPosition.Invoke(data.position * Scale());
    OnPointerDownEvent.Invoke();
    OnPointerDownFullInfo.Invoke(data);
}

void InputPanel::OnPointerUp(const engine::PointerEventData& data) {
    if (!SurfaceOn()) return;
    OnPointerUpPosition.Invoke(data.position * Scale());
    OnPointerUpEvent.Invoke();
    OnPointerUpFullInfo.Invoke(data);
}

void InputPanel::OnPointerExit(const engine::PointerEventData& data) {
    if (!SurfaceOn()) return;
    OnPointerExitPosition.Invoke(data.position * Scale());
    OnPointerExitEvent.Invoke();
    OnPointerExitFullInfo.Invoke(data);
}
