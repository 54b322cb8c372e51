#pragma once
// The debug GUI's only link to a graphics API: Dear ImGui's OpenGL 3
// renderer backend, started lazily on the first frame that has a current GL
// context and stopped with the GUI. A different renderer backend replaces
// this pair of files; DebugGui itself stays as it is.

namespace engine {

class ImGuiGlAdapter {
public:
    // Before ImGui::NewFrame: starts the backend when a GL context is
    // current and it is not running yet, then prepares its frame. Does
    // nothing without a context (headless) or when the start failed.
    static void NewFrame();
    // After ImGui::Render: draws the frame's draw data, if the backend runs.
    static void Render();
    // Stops the backend if it runs (before the ImGui context is destroyed).
    static void Shutdown();
};

}  // namespace engine
