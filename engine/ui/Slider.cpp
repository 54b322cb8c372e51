/*
 * Keeps a value between two bounds and mirrors it in the anchors of the fill and the handle.
 * Changes from code and from the pointer meet in Set, which clamps, stores, moves the visuals and
 * then notifies. A pointer position first becomes a fraction of a rectangle's width.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/GameObject.h"

namespace engine {

void Slider::Awake() {
    // Stored directly rather than through Set: listeners are not called, and the visuals are
    // placed even when the value was already in range.
    value_ = Clamped(value_);
    UpdateVisuals();
}

float Slider::Clamped(float v) const {
    // The bounds may be given in either order, but std::clamp needs the lower one first.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) return;
    const float next = Clamped(v);
    if (next == value_) return;
    value_ = next;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::SetMinValue(float v) {
    if (std::isnan(v)) return;
    min_ = v;
    Set(value_, true);
    // Set returns early when the value stays the same, yet its fraction may have moved: value 5
    // with bounds 0 and 10 sits at 0.5, and with the minimum at -10 it sits at 0.75.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v)) return;
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    wholeNumbers_ = v;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    if (min_ == max_) return 0.0f;
    // Reversed bounds work too, as both differences change sign: min 10, max 0 and value 2.5 give
    // -7.5 / -10 = 0.75.
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) return;
    SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    if (fillRect) {
        fillRect->anchorMin.x = 0.0f;
        fillRect->anchorMax.x = t;
    }
    if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = t;
}

void Slider::SetFromPointer(Vec2 position) {
    const RectTransform* area = nullptr;
    auto parentRect = [](const Ref<RectTransform>& r) -> const RectTransform* {
        if (!r || !r->transform().parent()) return nullptr;
        return r->transform().parent()->gameObject().GetComponent<RectTransform>();
    };
    area = parentRect(handleRect);
    if (!area) area = parentRect(fillRect);
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    const UiRect r = area->screenRect();
    // Without width there is no fraction to compute, and the division below would be by zero.
    if (r.width() <= 0.0f) return;
    SetNormalizedValue((position.x - r.min.x) / r.width());
}

void Slider::OnPointerDown(const PointerEventData& data) {
    if (!interactable_ || data.button != 0) return;
    SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
    if (!interactable_ || data.button != 0) return;
    SetFromPointer(data.position);
}

}  // namespace engine
