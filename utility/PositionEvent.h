#pragma once
// Event carrying one 2-vector (a scaled pointer position or delta).

#include "engine/runtime/Math.h"
#include "engine/ui/UiEvent.h"

class PositionEvent : public engine::UiEvent<engine::Vec2> {};
