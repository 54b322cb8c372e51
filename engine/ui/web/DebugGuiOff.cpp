// DebugGui for builds without Dear ImGui (the browser build): the value
// watcher is left out. Callbacks are registered and never run, no button is
// ever clicked and the pointer always belongs to the game.

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/ui/DebugGui.h"

namespace engine {

namespace {

struct Callbacks {
    std::vector<std::pair<int, DebugGui::DrawCallback>> list;
    int nextHandle = 0;
};

Callbacks& C() {
    static Callbacks c;
    return c;
}

}  // namespace

int DebugGui::AddDrawCallback(DrawCallback draw) {
    Callbacks& c = C();
    c.list.emplace_back(++c.nextHandle, std::move(draw));
    return c.nextHandle;
}

void DebugGui::RemoveDrawCallback(int handle) {
    std::erase_if(C().list, [handle](const auto& c) { return c.first == handle; });
}

bool DebugGui::TexturedButton(std::string_view, const std::shared_ptr<Texture>&, const DebugRect&) {
    return false;
}

void DebugGui::BeginHorizontal() {}
void DebugGui::EndHorizontal() {}
void DebugGui::Label(std::string_view, const DebugLabelStyle&, float, float) {}
bool DebugGui::WantsPointer() {
    return false;
}

std::shared_ptr<Texture> DebugGui::BlackTexture() {
    static std::shared_ptr<Texture> black = [] {
        auto t = std::make_shared<Texture>("black", 1, 1);
        t->SetPixel(0, 0, 0, 0, 0, 255);
        return t;
    }();
    return black;
}

void DebugGui::BeginFrame() {}
void DebugGui::EndFrame(bool) {}
void DebugGui::Acquire() {}
void DebugGui::Release() {}
void DebugGui::SetTextureResolver(std::function<unsigned(const std::shared_ptr<Texture>&)>) {}

}  // namespace engine
