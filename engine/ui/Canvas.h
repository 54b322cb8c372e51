#pragma once
// The root of a UI tree drawn over the scene. Every enabled canvas on an
// active object that has no canvas above it is a root canvas; root canvases
// are drawn by ascending sortingOrder (ties: the one enabled first), each
// depth first in hierarchy order, so later siblings draw over earlier ones
// and children over their parent. Pointer hits follow the same order
// (topmost = drawn last).
//
// Adding a canvas adds the scene's UiSystem if the scene has none yet.

#include <type_traits>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Scene;

// A visitor for Canvas::Traverse, held by reference: it is called, never
// copied or stored, so a traversal allocates nothing. It returns false to
// skip the object's children.
class CanvasVisitor {
public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, CanvasVisitor>) CanvasVisitor(F&& visit)
        : target_(const_cast<void*>(static_cast<const void*>(&visit))),
          call_([](void* target, GameObject& go, const UiLayout& layout) -> bool {
              return (*static_cast<std::remove_reference_t<F>*>(target))(go, layout);
          }) {}
    bool operator()(GameObject& go, const UiLayout& layout) const {
        return call_(target_, go, layout);
    }

private:
    void* target_;
    bool (*call_)(void*, GameObject&, const UiLayout&);
};

class Canvas : public Component {
public:
    int sortingOrder = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Pixels per canvas unit: the CanvasScaler's factor on this object, 1
    // without one.
    float scaleFactor() const;
    // Canvas size in units (screen size / scaleFactor).
    Vec2 size() const;
    // True when no canvas sits above this one.
    bool isRootCanvas() const;

    // Visits every active object under this canvas (the canvas object first)
    // in draw order, with its layout. The visitor returns false to skip the
    // object's children. Objects a visitor adds or re-parents show in the
    // next traversal (one moved during this one may be missed or met twice).
    void Traverse(CanvasVisitor visit) const;

    // Root canvases to draw, in draw order (see above), written to `out`
    // (cleared first); allocates nothing once `out` has the capacity.
    static void RootCanvases(const Scene& scene, std::vector<Canvas*>& out);
    static std::vector<Canvas*> RootCanvases(const Scene& scene);

private:
    static std::vector<Ref<Canvas>>& Registry();
    int enableOrder_ = 0;
};

}  // namespace engine
