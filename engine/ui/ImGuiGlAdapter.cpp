/*
 * Runs ImGui's OpenGL 3 backend behind one flag; a failed init leaves it false, so the next
 * NewFrame with a current context tries again, while Render and Shutdown do nothing.
 */
#include "engine/ui/ImGuiGlAdapter.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include "engine/platform/GlContext.h"

namespace engine {

namespace {
bool running = false;
}

void ImGuiGlAdapter::NewFrame() {
    if (!GlContext::IsCurrent()) return;
    if (!running) running = ImGui_ImplOpenGL3_Init(nullptr);
    if (running) ImGui_ImplOpenGL3_NewFrame();
}

void ImGuiGlAdapter::Render() {
    if (running) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void ImGuiGlAdapter::Shutdown() {
    if (running) ImGui_ImplOpenGL3_Shutdown();
    running = false;
}

}  // namespace engine
