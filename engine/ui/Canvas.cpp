/*
 * Tracks the enabled canvases, picks and sorts a scene's roots, and walks a canvas tree handing
 * each object its layout. Enabling a canvas puts it in a registry shared by all scenes, which
 * RootCanvases filters and orders on each call. Traverse fixes the starting layout, and Visit
 * derives each child's layout from its parent's on the way down.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/platform/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiSystem.h"

namespace engine {

std::vector<Ref<Canvas>>& Canvas::Registry() {
    static std::vector<Ref<Canvas>> registry;
    return registry;
}

void Canvas::Awake() {
    UiSystem::Ensure(gameObject().scene());
}

// The counter is shared by all canvases and never reused, so disabling and re-enabling a canvas
// moves it behind others of equal sortingOrder.
void Canvas::OnEnable() {
    static int nextOrder = 0;
    enableOrder_ = ++nextOrder;
    auto& reg = Registry();
    std::erase_if(reg, [](const Ref<Canvas>& c) { return !c; });
    reg.emplace_back(this);
}

void Canvas::OnDisable() {
    std::erase_if(Registry(), [this](const Ref<Canvas>& c) { return !c || c.Is(this); });
}

float Canvas::scaleFactor() const {
    const auto* scaler = GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.0f;
    return scaler->ComputeScaleFactor(Vec2(Input::screenSize()), Input::screenDpi());
}

// A 1536 x 2048 screen at factor 2 gives 768 x 1024 units.
Vec2 Canvas::size() const {
    return Vec2(Input::screenSize()) / scaleFactor();
}

// Looks at every ancestor, not just the parent; a disabled canvas above does not count.
bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (const auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

namespace {

void Visit(GameObject& go, const UiLayout& layout, const CanvasVisitor& visit) {
    if (!visit(go, layout)) return;
    // By index into the live list: a visitor that re-parents or adds objects
    // cannot invalidate the walk, and no copy is made.
    const Transform::ChildList& children = go.transform().children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        GameObject& c = children[i]->gameObject();
        if (!c.activeSelf() || c.pendingRemoval()) continue;
        UiLayout childLayout = layout;
        // A child without a RectTransform passes its parent's layout on unchanged.
        if (const auto* rt = c.GetComponent<RectTransform>()) {
            const Vec3& s = c.transform().localScale();
            childLayout = RectTransform::LayoutIn(layout, *rt, Vec2(s.x, s.y));
        }
        Visit(c, childLayout, visit);
    }
}

}  // namespace

void Canvas::Traverse(CanvasVisitor visit) const {
    if (!isActiveAndEnabled()) return;
    UiLayout layout = RectTransform::ScreenLayout(Vec2(Input::screenSize()), scaleFactor());
    // A nested canvas starts from its own rect; without one it keeps the screen layout.
    if (!isRootCanvas())
        if (const auto* rt = GetComponent<RectTransform>()) layout = rt->layout();
    Visit(gameObject(), layout, visit);
}

void Canvas::RootCanvases(const Scene& scene, std::vector<Canvas*>& out) {
    out.clear();
    for (const Ref<Canvas>& ref : Registry()) {
        Canvas* c = ref.get();
        if (!c || &c->gameObject().scene() != &scene || !c->isActiveAndEnabled() ||
            !c->isRootCanvas())
            continue;
        // Insertion keeps ties in enable order; std::stable_sort would take a
        // buffer from the heap for what is a handful of canvases.
        auto at = out.end();
        // Walks back from the end past canvases that draw later: with orders 0 and 5 in place, a
        // later-enabled 0 passes the 5, stops at the first 0 and lands between them.
        while (at != out.begin()) {
            const Canvas* before = *(at - 1);
            if (before->sortingOrder < c->sortingOrder ||
                (before->sortingOrder == c->sortingOrder && before->enableOrder_ < c->enableOrder_))
                break;
            --at;
        }
        out.insert(at, c);
    }
}

std::vector<Canvas*> Canvas::RootCanvases(const Scene& scene) {
    std::vector<Canvas*> out;
    RootCanvases(scene, out);
    return out;
}

}  // namespace engine
