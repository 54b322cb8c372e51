#pragma once
// Interfaces a component implements to receive pointer events from the
// EventSystem. An event goes to the first enabled component implementing the
// matching interface on the hit object or, failing that, its nearest parent
// that has one.
//
//   down  the pointer was pressed over the object
//   up    the press that went down on this object was released (anywhere)
//   click released over the same object that got the press
//   drag  the pointer moved while pressed; goes to the object that got the
//         drag handler at the press
//   enter/exit  the pointer came over / left the object; on release the
//         pointer leaves everything it was over (touch semantics)

#include "engine/ui/PointerEventData.h"

namespace engine {

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};

class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};

}  // namespace engine
