/*
 * Keeps the card and its lines placed for the screen's present shape, and switches the panel's
 * children off at a landing by the player. Awake records each rect's built placement, and Layout
 * starts from that record at every change of screen size, so the record must be taken before
 * Layout first moves anything. Enabling shows the contents, forces a layout and starts listening
 * for landings; disabling stops the listening.
 */
#include "flow/TutorialHint.h"

#include "engine/platform/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/DuelEvents.h"

void TutorialHint::Awake() {
    auto keep = [&](engine::RectTransform* r) {
        if (r)
            built_.push_back({engine::Ref<engine::RectTransform>(r), r->anchorMin, r->anchorMax,
                              r->pivot, r->anchoredPosition, r->sizeDelta});
    };
    keep(card.get());
    for (const auto& line : lines)
        if (line) keep(line->GetComponent<engine::RectTransform>());
}

void TutorialHint::OnEnable() {
    hidden_ = false;
    SetContentsActive(true);
    // No screen has a negative size, so the Layout call below cannot return early.
    laidOutFor_ = engine::Vec2(-1.0f);
    Layout();
    DuelEvents::OnBallLanded.AddListener(
        Listener<Side*, engine::Vec3, int>::Of(this, &TutorialHint::OnLanded));
}

void TutorialHint::OnDisable() {
    DuelEvents::OnBallLanded.RemoveListener(
        Listener<Side*, engine::Vec3, int>::Of(this, &TutorialHint::OnLanded));
}

void TutorialHint::Update() {
    Layout();
}

void TutorialHint::OnLanded(Side* launcher, engine::Vec3, int) {
    if (hidden_ || launcher != player) return;
    hidden_ = true;
    SetContentsActive(false);
}

void TutorialHint::SetContentsActive(bool active) {
    engine::Transform& panel = transform();
    // Sets every direct child alike, so a child switched off by other code comes back on at the
    // next enable.
    for (int i = 0; i < panel.childCount(); ++i) panel.GetChild(i)->gameObject().SetActive(active);
}

void TutorialHint::Layout() {
    const engine::Vec2 screen(engine::Input::screenSize());
    if (screen == laidOutFor_) return;
    laidOutFor_ = screen;
    // Multiplying instead of dividing keeps a zero height harmless. With minAspect 1.3, a screen
    // 1000 high is wide from 1300 across.
    wide_ = screen.y > 0.0f && screen.x >= wide.minAspect * screen.y;
    // Restored on wide screens too, since Place overwrites these values and a return to a tall
    // screen needs them back.
    for (const Placement& p : built_) {
        if (!p.rect) continue;
        p.rect->anchorMin = p.anchorMin;
        p.rect->anchorMax = p.anchorMax;
        p.rect->pivot = p.pivot;
        p.rect->anchoredPosition = p.anchoredPosition;
        p.rect->sizeDelta = p.sizeDelta;
    }
    if (!wide_ || !card) return;

    // The lines stacked from the card's top, each as tall as it wraps to.
    const float inner = wide.width - 2.0f * wide.padding;
    auto lineHeight = [&](const engine::Ref<engine::Text>& line) {
        return line ? line->preferredHeight(inner) : 0.0f;
    };
    float height = 2.0f * wide.padding;
    for (const auto& line : lines) height += lineHeight(line);
    // The test keeps size() - 1 from wrapping around when there are no lines. A null line still
    // counts its gap here, as it does in the placing loop.
    if (lines.size() > 1) height += wide.gap * static_cast<float>(lines.size() - 1);
    const engine::Vec2 cardSize(wide.width, height);
    card->Place(wide.anchor, wide.position, cardSize);
    // Offsets from the anchor point: the card's bottom-left corner, then
    // each line's, turned back into a position by the shared pivot.
    const engine::Vec2 cardMin = wide.position - wide.anchor * cardSize;
    float top = cardMin.y + height - wide.padding;
    for (const auto& line : lines) {
        const engine::Vec2 size(inner, lineHeight(line));
        top -= size.y;
        if (line) {
            const engine::Vec2 min(cardMin.x + wide.padding, top);
            line->GetComponent<engine::RectTransform>()->Place(wide.anchor,
                                                               min + wide.anchor * size, size);
        }
        top -= wide.gap;
    }
}
