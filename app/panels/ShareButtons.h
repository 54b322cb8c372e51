#pragma once
// A SHARE button under the win and lose panels' cards and under the pause
// panel's card. Each calls the runner's share action: the browser build
// turns the duel played so far into a link (app/DuelLink.h) and hands it to
// the page. Built only where the runner has such an action.

#include <functional>
#include <optional>

#include <glm/vec2.hpp>

#include "engine/runtime/Ref.h"

namespace engine {
class Button;
}
class PausePanel;
struct Arena;

struct ShareButtons {
    engine::Ref<engine::Button> win;
    engine::Ref<engine::Button> lose;
    engine::Ref<engine::Button> pause;
};

// Adds the buttons to the arena's result panels and to `pause` (when given).
ShareButtons BuildShareButtons(const Arena& arena, PausePanel* pause,
                               std::function<void()> onShare);

// The centre, in screen pixels from the bottom left, of the share button
// shown now, if one is.
std::optional<glm::vec2> ShownShareButton(const ShareButtons& buttons);
