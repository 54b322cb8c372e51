/*
 * Puts the same SHARE button on up to three panels and later finds the one on display.
 * BuildShareButtons needs the panels to exist already; the references it returns are what
 * ShownShareButton searches.
 */
#include "app/panels/ShareButtons.h"

#include "app/arena/Arena.h"
#include "app/panels/PausePanel.h"
#include "app/sound/DuelSounds.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "utility/UiBuilder.h"

namespace {

constexpr const char* kLabel = "SHARE";
const engine::Color kColor(0.3f, 0.32f, 0.38f, 1.0f);

engine::Button* AddButton(engine::GameObject& panel, engine::Vec2 at,
                          const std::function<void()>& onShare) {
    engine::Button* b = UiBuilder::Button(panel, "Share", engine::Vec2(0.5f), at,
                                          engine::Vec2(560.0f, 150.0f), kColor, kLabel, 72.0f);
    // The listener keeps its own copy of onShare, so it stays valid after the builder returns.
    // onShare must hold a function, since calling an empty std::function throws.
    b->onClick.AddListener([onShare] {
        DuelSounds::PlayButton();
        onShare();
    });
    return b;
}

}  // namespace

ShareButtons BuildShareButtons(const Arena& arena, PausePanel* pause,
                               std::function<void()> onShare) {
    // A missing panel leaves its reference empty, which ShownShareButton skips.
    ShareButtons out;
    // Under the result card (its bottom edge is at -330 on the reference
    // canvas) and under the pause card (at -585).
    if (arena.panels.win) out.win = AddButton(*arena.panels.win, {0.0f, -440.0f}, onShare);
    if (arena.panels.lose) out.lose = AddButton(*arena.panels.lose, {0.0f, -440.0f}, onShare);
    if (pause && pause->panel) out.pause = AddButton(*pause->panel, {0.0f, -700.0f}, onShare);
    return out;
}

std::optional<glm::vec2> ShownShareButton(const ShareButtons& buttons) {
    // The first active button in this order wins, so win comes before pause if both show.
    for (const engine::Ref<engine::Button>& b : {buttons.win, buttons.lose, buttons.pause}) {
        if (!b || !b->gameObject().activeInHierarchy()) continue;
        if (const auto* rt = b->GetComponent<engine::RectTransform>())
            return rt->screenRect().center();
    }
    return std::nullopt;
}
