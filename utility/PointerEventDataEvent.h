#pragma once
// Event carrying the engine's pointer event record, unchanged (pixels).

#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiEvent.h"

class PointerEventDataEvent : public engine::UiEvent<const engine::PointerEventData&> {};
