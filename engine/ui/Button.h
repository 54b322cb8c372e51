#pragma once
// A clickable control: raises onClick when a press that went down on it is
// released over it, and tints its target graphic while pressed or when not
// interactable.

#include "engine/render/Color.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler,
               public PointerEnterHandler,
               public PointerExitHandler {
public:
    UiEvent<> onClick;
    // Tinted graphic; when left empty, the first Graphic on this object.
    Ref<Graphic> targetGraphic;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // Held down with the pointer over it.
    bool isPressed() const { return pressed_ && over_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;
    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;

private:
    void ApplyTint();
    bool interactable_ = true;
    bool pressed_ = false;
    bool over_ = false;
};

}  // namespace engine
