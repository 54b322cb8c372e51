#pragma once
// Text style of every cell of the GUI debugger, authored inside its
// settings asset. The offsets are pixels (left, right, top, bottom).

#include "engine/ui/DebugGui.h"

struct GUIStyleSettings {
    int fontSize = 24;
    engine::DebugRectOffset border;
    engine::DebugRectOffset padding;
    engine::DebugRectOffset margin;
    engine::DebugRectOffset overflow;
};
