/*
 * Turns anchors, pivot and sizes into screen rectangles. A layout query climbs from the object to
 * its root canvas, or to the top of the hierarchy, then applies LayoutIn for each RectTransform on
 * the way back down, each result serving as the parent of the next. Nothing is cached, so each
 * query repeats the climb.
 */
#include "engine/ui/RectTransform.h"

#include "engine/platform/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Stretch() {
    anchorMin = Vec2(0.0f);
    anchorMax = Vec2(1.0f);
    anchoredPosition = Vec2(0.0f);
    sizeDelta = Vec2(0.0f);
}

void RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

UiLayout RectTransform::ScreenLayout(Vec2 screenPixels, float scaleFactor) {
    UiLayout l;
    l.rect = {Vec2(0.0f), screenPixels};
    l.pixelsPerUnit = Vec2(scaleFactor);
    return l;
}

UiLayout RectTransform::LayoutIn(const UiLayout& parent, const RectTransform& child,
                                 Vec2 ownScale) {
    const Vec2 psize = parent.rect.size();
    const Vec2 boxMin = parent.rect.min + child.anchorMin * psize;
    const Vec2 boxMax = parent.rect.min + child.anchorMax * psize;
    const Vec2 box = boxMax - boxMin;
    const Vec2 ppu = parent.pixelsPerUnit;
    // The offset uses the parent's scale and the size also takes the child's own, so scaling
    // leaves the pivot point in place. On x, with a parent from 0 to 800, anchors and pivot 0.5,
    // offset 10, sizeDelta 100, 2 pixels per unit and own scale 0.5: the pivot point is 420, the
    // size 100, the rectangle 370 to 470.
    const Vec2 pivotPoint = boxMin + box * child.pivot + child.anchoredPosition * ppu;
    const Vec2 size = (box + child.sizeDelta * ppu) * ownScale;
    UiLayout l;
    l.rect.min = pivotPoint - size * child.pivot;
    l.rect.max = l.rect.min + size;
    l.pixelsPerUnit = ppu * ownScale;
    return l;
}

namespace {

Vec2 Scale2(const GameObject& go) {
    const Vec3& s = go.transform().localScale();
    return Vec2(s.x, s.y);
}

// Layout of `go` (which may lack a RectTransform: it then passes its
// parent's layout through).
UiLayout LayoutOf(const GameObject& go) {
    if (const auto* canvas = go.GetComponent<Canvas>(); canvas && canvas->isRootCanvas())
        return RectTransform::ScreenLayout(Vec2(Input::screenSize()), canvas->scaleFactor());
    const Transform* parent = go.transform().parent();
    const UiLayout parentLayout =
        parent ? LayoutOf(parent->gameObject())
               : RectTransform::ScreenLayout(Vec2(Input::screenSize()), 1.0f);
    if (const auto* rt = go.GetComponent<RectTransform>())
        return RectTransform::LayoutIn(parentLayout, *rt, Scale2(go));
    return parentLayout;
}

}  // namespace

UiLayout RectTransform::layout() const {
    return LayoutOf(gameObject());
}

Vec2 RectTransform::size() const {
    const UiLayout l = layout();
    // pixelsPerUnit already contains the own scale, so the division takes it out again: 100 pixels
    // at 2 * 0.5 pixels per unit are 100 units.
    return l.rect.size() / l.pixelsPerUnit;
}

}  // namespace engine
