#pragma once
// The root of a UI tree drawn over the scene. Every enabled canvas on an
// active object that has no canvas above it is a root canvas; root canvases
// are drawn by ascending sortingOrder (ties: the one enabled first), each
// depth first in hierarchy order, so later siblings draw over earlier ones
// and children over their parent. Pointer hits follow the same order
// (topmost = drawn last).
//
// Adding a canvas adds the scene's UiSystem if the scene has none yet.

#include <functional>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Scene;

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
    // object's children.
    void Traverse(const std::function<bool(GameObject&, const UiLayout&)>& visit) const;

    // Root canvases to draw, in draw order (see above).
    static std::vector<Canvas*> RootCanvases(const Scene& scene);

private:
    static std::vector<Ref<Canvas>>& Registry();
    int enableOrder_ = 0;
};

}  // namespace engine
