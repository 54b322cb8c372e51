#pragma once
// The scene system of the UI. Input phase: starts the debug GUI's frame,
// decides who owns the pointer (the debug GUI or the game), then routes this
// frame's pointer events (engine::Input::frameEvents) through the
// EventSystem. Render phase, after the 3D scene: draws every root canvas
// with the UiRenderer, then the debug GUI. Without a current GL context
// (headless) nothing is drawn, but layout, hit tests, events and the debug
// GUI's logic still run.
//
// Systems run in the order they were added, and the first canvas adds this
// system (with the platform's InputSystem before it, so the pointer state is
// this frame's when the UI reads it). Add the RenderSystem before creating
// the first canvas, or the 3D scene would be drawn over the UI.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/runtime/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Canvas;
class UiRenderer;

class UiSystem : public SceneSystem {
public:
    explicit UiSystem(Scene& scene);
    ~UiSystem() override;

    void Input() override;
    void Render() override;

    EventSystem& eventSystem() { return events_; }
    // Geometry of every root canvas for the current screen, in draw order,
    // appended to `out`. Each graphic's triangles are kept by the graphic
    // and built again only when it changed (Graphic::Geometry).
    void BuildDrawList(UiDrawList& out) const;
    // The list drawn in the last frame, and whether it was built again in
    // that frame (false: every graphic drawn was the same as the frame
    // before, so the list and the GL buffers were left as they were).
    const UiDrawList& drawList() const { return drawList_; }
    bool lastFrameRebuilt() const { return lastRebuilt_; }
    // The scene's UiSystem, added when missing.
    static UiSystem& Ensure(Scene& scene);

    // False: Render draws nothing (the debug GUI still ends its frame); only
    // for measuring what the UI costs.
    bool drawing = true;

    // Figures of the last drawn frame.
    int lastBatchCount() const { return lastBatches_; }

private:
    Scene& scene_;
    EventSystem events_;
    // Walks the root canvases and calls fn(graphic, layout) for every
    // enabled graphic, in draw order.
    template <class F>
    void ForEachGraphic(F&& fn) const;

    UiDrawList drawList_;
    // Geometry generation of every graphic in drawList_, in order.
    std::vector<std::uint64_t> drawn_, current_;
    bool lastRebuilt_ = false;
    mutable std::vector<Canvas*> roots_;  // storage reused by every frame
    std::unique_ptr<UiRenderer> renderer_;
    int lastBatches_ = 0;
};

}  // namespace engine
