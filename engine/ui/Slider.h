#pragma once
// A value between minValue and maxValue, set by code or by pressing and
// dragging over the slider. Its fill rectangle is stretched to the value and
// its handle placed at it (left to right). onValueChanged is raised with the
// new value whenever the value actually changes, from code or the pointer.

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Slider : public Component, public PointerDownHandler, public DragHandler {
public:
    UiEvent<float> onValueChanged;
    // Optional visuals: the fill's anchorMax.x and the handle's anchors follow
    // the normalised value. The pointer maps onto the handle's parent
    // rectangle, else the fill's parent, else the slider itself.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Setting a bound re-clamps the value (raising onValueChanged if it moved).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    // Rounds every value to a whole number.
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool v);

    float value() const { return value_; }
    // Clamps (and rounds with wholeNumbers); raises onValueChanged when the
    // stored value changes. NaN is ignored.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // (value - min) / (max - min), 0 when min == max.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    // A slider that is not interactable ignores the pointer; code can still
    // set its value.
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }

    void Awake() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

private:
    float Clamped(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vec2 position);

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
    bool interactable_ = true;
};

}  // namespace engine
