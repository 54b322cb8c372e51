#pragma once
// The first level's hint on the tutorial panel. It shows as long as the
// level flow shows the panel, until the player's first ball lands: the
// player has then seen what a shot does, and the hint leaves the screen for
// the rest of the duel (shown again, for a new level or a retry, it starts
// whole). The panel's own active flag stays the level flow's: the hint
// hides the panel's contents, not the panel.
//
// On a wide screen (landscape) the field fills the screen's height and the
// top edge over it holds the computer's base, so the card and its lines move
// into the margin beside the field (TutorialWideLayout), the card as tall as
// its lines need when wrapped to its width. On other shapes they keep the
// places they were built with.

#include <vector>

#include "core/Listener.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"

class Side;
namespace engine {
class RectTransform;
class Text;
}  // namespace engine

// Where the hint's card stands on a wide screen, in canvas reference units.
struct TutorialWideLayout {
    // Screens at least this many times as wide as tall use the wide layout.
    float minAspect = 1.3f;
    // The card's anchor on the panel (also its pivot) and its offset from it.
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 position{-1070.0f, 0.0f};
    float width = 480.0f;
    // Inside the card: the margin around the lines and the space between them.
    float padding = 18.0f;
    float gap = 12.0f;
};

class TutorialHint : public engine::Component {
public:
    // Authored: whose landing ends the hint, the card, its lines from the
    // top down (both placed as on a tall screen), and the wide layout.
    Side* player = nullptr;
    engine::Ref<engine::RectTransform> card;
    std::vector<engine::Ref<engine::Text>> lines;
    TutorialWideLayout wide;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The player's ball has landed since the panel was last shown.
    bool hidden() const { return hidden_; }
    // The card stands beside the field (the screen is wide).
    bool wideLayout() const { return wide_; }

private:
    // A RectTransform's placement, as built.
    struct Placement {
        engine::Ref<engine::RectTransform> rect;
        engine::Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };

    void OnLanded(Side* launcher, engine::Vec3, int);
    void SetContentsActive(bool active);
    // Places the card and lines for the screen's shape now.
    void Layout();

    std::vector<Placement> built_;
    engine::Vec2 laidOutFor_{-1.0f};
    bool hidden_ = false;
    bool wide_ = false;
};
