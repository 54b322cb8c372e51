/*
 * Turns pointer events into a pressed state and a click event. Methods that change a flag call
 * ApplyTint afterwards, which picks the colour from the flags as they then stand.
 */
#include "engine/ui/Button.h"

#include "engine/runtime/GameObject.h"

namespace engine {

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Button::OnEnable() {
    ApplyTint();
}

void Button::OnDisable() {
    // Dropping both flags keeps a button disabled in mid-press from coming back with the pressed
    // tint.
    pressed_ = over_ = false;
    ApplyTint();
}

void Button::SetInteractable(bool value) {
    interactable_ = value;
    if (!value) pressed_ = false;
    ApplyTint();
}

void Button::ApplyTint() {
    if (!targetGraphic) return;
    targetGraphic->SetTint(!interactable_ ? disabledColor
                           : isPressed()  ? pressedColor
                                          : normalColor);
}

void Button::OnPointerDown(const PointerEventData& data) {
    if (!interactable_ || data.button != 0) return;
    pressed_ = over_ = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData& data) {
    if (!interactable_ || !isActiveAndEnabled() || data.button != 0) return;
    onClick.Invoke();
}

void Button::OnPointerEnter(const PointerEventData&) {
    over_ = true;
    ApplyTint();
}

void Button::OnPointerExit(const PointerEventData&) {
    // pressed_ stays set, so moving back over the button before the release shows the pressed tint
    // again.
    over_ = false;
    ApplyTint();
}

}  // namespace engine
