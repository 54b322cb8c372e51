#pragma once
// One UI panel: a root scene object switched on and off as a whole, and its
// type. Several panels may share a type; they are then switched together.

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "flow/PanelType.h"

struct Panel {
    engine::Ref<engine::GameObject> panelObject;
    PanelType panelType = PanelType::None;

    // Set the object's own active flag (a panel under an inactive parent
    // stays invisible). A missing or removed object is skipped.
    void Show() const;
    void Hide() const;
};
