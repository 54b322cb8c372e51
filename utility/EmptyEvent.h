#pragma once
// Event without a payload.

#include "engine/ui/UiEvent.h"

class EmptyEvent : public engine::UiEvent<> {};
