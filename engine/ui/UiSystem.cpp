#include "engine/ui/UiSystem.h"

#include "engine/platform/GlContext.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputSystem.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DebugGui.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRenderer.h"

namespace engine {

UiSystem::UiSystem(Scene& scene) : scene_(scene), events_(scene) {
    DebugGui::Acquire();
}

UiSystem::~UiSystem() {
    if (renderer_) DebugGui::SetTextureResolver(nullptr);
    renderer_.reset();
    DebugGui::Release();
}

UiSystem& UiSystem::Ensure(Scene& scene) {
    if (auto* s = scene.GetSystem<UiSystem>()) return *s;
    // The pointer state must be this frame's before the UI reads it.
    InputSystem::Ensure(scene);
    return scene.AddSystem<UiSystem>(scene);
}

void UiSystem::Input() {
    DebugGui::BeginFrame();
    const bool debugOwnsPointer = DebugGui::WantsPointer();
    for (const PointerEvent& e : engine::Input::frameEvents()) {
        // Only the primary pointer drives the debug GUI.
        if (debugOwnsPointer && e.pointerId == 0) continue;
        events_.Process(e);
    }
}

template <class F>
void UiSystem::ForEachGraphic(F&& fn) const {
    Canvas::RootCanvases(scene_, roots_);
    for (Canvas* canvas : roots_) {
        canvas->Traverse([&](GameObject& go, const UiLayout& layout) {
            for (const auto& owned : go.components()) {
                const auto* g = dynamic_cast<const Graphic*>(owned.get());
                if (g && !g->pendingRemoval() && g->enabled()) fn(*g, layout);
            }
            return true;
        });
    }
}

void UiSystem::BuildDrawList(UiDrawList& out) const {
    ForEachGraphic(
        [&](const Graphic& g, const UiLayout& layout) { out.Append(g.Geometry(layout)); });
}

void UiSystem::Render() {
    const bool gl = GlContext::IsCurrent();
    if (gl && drawing) {
        if (!renderer_) {
            renderer_ = std::make_unique<UiRenderer>();
            UiRenderer* r = renderer_.get();
            DebugGui::SetTextureResolver(
                [r](const std::shared_ptr<Texture>& t) { return r->TextureName(t); });
        }
        // The generations of this frame's graphics, in draw order, tell
        // whether anything drawn differs from the last frame: a changed
        // value, a graphic shown, hidden, added, removed or moved.
        current_.clear();
        // Room for a generation per component of the scene (a bound on the
        // graphics), taken when the scene has grown, so that more graphics
        // shown than ever before allocate nothing.
        if (current_.capacity() < scene_.components().size()) {
            current_.reserve(scene_.components().capacity());
            drawn_.reserve(scene_.components().capacity());
        }
        ForEachGraphic([&](const Graphic& g, const UiLayout& layout) {
            g.Geometry(layout);
            current_.push_back(g.geometryGeneration());
        });
        lastRebuilt_ = current_ != drawn_ || !renderer_->holdsUpload();
        if (lastRebuilt_) {
            drawList_.Clear();
            BuildDrawList(drawList_);
            drawn_.swap(current_);
        }
        renderer_->Draw(drawList_, engine::Input::screenSize(), lastRebuilt_);
        lastBatches_ = static_cast<int>(drawList_.batches().size());
    }
    DebugGui::EndFrame(gl);
}

}  // namespace engine
