#pragma once
// The full-screen pointer surface: an Image on the same object catches the
// pointer, and every pointer event it receives is republished with positions
// and deltas scaled so that the screen width measures 1536 units, whatever
// the device's width (both axes use the width's factor).
//
// Per event, in this order:
//   drag:  OnDragDelta (scaled delta since the previous drag),
//          OnDragPosition (scaled position), OnDragFullInfo (raw record)
//   down:  OnPointDownPosition, OnPointerDownEvent, OnPointerDownFullInfo
//   up:    OnPointerUpPosition, OnPointerUpEvent, OnPointerUpFullInfo
//   exit:  OnPointerExitPosition, OnPointerExitEvent, OnPointerExitFullInfo
//
//   InputPanel::Instance().OnDragDelta.AddListener(this, &Player::OnDrag);

#include <cstdint>

#include "core/SoloSingleton.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "utility/EmptyEvent.h"
#include "utility/PointerEventDataEvent.h"
#include "utility/PositionEvent.h"

class InputPanel : public SoloSingleton<InputPanel>,
                   public engine::PointerDownHandler,
                   public engine::PointerUpHandler,
                   public engine::DragHandler,
                   public engine::PointerExitHandler {
public:
    // Width in units that the screen's pixel width is mapped onto.
    static constexpr float ReferenceWidth = 1536.0f;

    PointerEventDataEvent OnDragFullInfo;
    PointerEventDataEvent OnPointerDownFullInfo;
    PointerEventDataEvent OnPointerUpFullInfo;
    PointerEventDataEvent OnPointerExitFullInfo;
    PositionEvent OnDragDelta;
    PositionEvent OnDragPosition;
    PositionEvent OnPointDownPosition;
    PositionEvent OnPointerUpPosition;
    PositionEvent OnPointerExitPosition;
    EmptyEvent OnPointerDownEvent;
    EmptyEvent OnPointerUpEvent;
    EmptyEvent OnPointerExitEvent;
    // The surface, looked up on this object when the component is created.
    engine::Ref<engine::Image> inputImage;

    void Awake() override;

    // Turns the surface on or off; while off, no event of any kind is raised
    // (also for a press that was already under way).
    void Enable();
    void Disable();

    // ReferenceWidth / the current screen width in pixels.
    static float Scale();

    // True in the frame in which the primary pointer went down on the surface
    // itself. A press that lands on a button, a panel or the debug GUI above
    // the surface never reaches it, so the game reads this beside the raw
    // pointer state to leave such presses to the UI. The UI routes a frame's
    // events before any Update runs, so the answer is this frame's.
    bool PressBeganOnSurface() const;

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    void OnDrag(const engine::PointerEventData& data) override;
    void OnPointerExit(const engine::PointerEventData& data) override;

private:
    bool SurfaceOn() const;
    // Frame of the last primary press the surface received (+1, 0 for none).
    std::uint64_t surfacePressFrame_ = 0;
    void SetSurface(bool on, const char* operation);
};
