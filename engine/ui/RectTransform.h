#pragma once
// Rectangle layout of a UI object inside its parent's rectangle. The object's
// engine Transform is not used for placement; only its local scale (x, y) is
// honoured, around the pivot, so scale tweens work on UI objects too.
//
// Layout of a child in a parent rectangle P (all in canvas units):
//   anchor box  = [P.min + anchorMin * P.size, P.min + anchorMax * P.size]
//   size        = anchor box size + sizeDelta
//   pivot point = anchor box min + anchor box size * pivot + anchoredPosition
//   rect        = [pivot point - size * pivot, pivot point + size * (1 - pivot)]
// The root canvas covers the whole screen; one canvas unit is scaleFactor
// pixels (see CanvasScaler).

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;

// Where an object ended up: its rectangle in screen pixels and how many
// pixels one of its own units spans (canvas scale times the local scales of
// its parents).
struct UiLayout {
    UiRect rect;
    Vec2 pixelsPerUnit{1.0f};
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    // Anchors at the parent's corners with no margin: fills the parent.
    void Stretch();
    // Fixed size anchored at one point of the parent (anchorMin = anchorMax =
    // pivot = `anchor`), placed `position` units from that point.
    void Place(Vec2 anchor, Vec2 position, Vec2 size);

    // Layout of this object now, walking up to its canvas (or the whole
    // screen when no canvas is above it).
    UiLayout layout() const;
    // Screen rectangle in pixels, bottom-left origin.
    UiRect screenRect() const { return layout().rect; }
    // Own size in units (what sizeDelta and the anchors give, before scale).
    Vec2 size() const;

    // Layout of `child` inside a parent laid out as `parent`; `ownScale` is
    // the child's local scale (x, y).
    static UiLayout LayoutIn(const UiLayout& parent, const RectTransform& child, Vec2 ownScale);
    // Layout that a root canvas gives its object: the whole screen.
    static UiLayout ScreenLayout(Vec2 screenPixels, float scaleFactor);
};

}  // namespace engine
