#pragma once
// Whether the debug-only objects (gizmos) are shown.

#include <string>

enum class DebugState { On = 0, Off = 1 };

// "On" or "Off".
inline std::string ToString(DebugState state) {
    return state == DebugState::On ? "On" : "Off";
}
