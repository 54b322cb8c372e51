#pragma once
// Pieces falling over a result panel while it shows: a burst of bright
// confetti that flutters down once (the win panel), or slow grey flakes that
// keep drifting down while the field dims (the lose panel). The pieces are
// images made up front and placed by their own generator (seeded from
// ResultFallLook::seed, never the game's shared random source); each showing
// of the panel starts a new fall. With reduced motion (Accessibility, read
// at each showing) nothing falls: a still badge shows instead, and the
// loss's dimming eases in over half its time. Added only to
// scenes that are drawn.

#include <cstdint>
#include <vector>

#include "app/arena/FeelSettings.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

class ResultFall : public engine::Component {
public:
    enum class Kind { Confetti, Flakes };

    // Builds the pieces (and, for flakes, the dimming) on `panel`: confetti
    // above everything on it, flakes and the dimming just above its first
    // child (the panel's own dim), under its card.
    static ResultFall* Add(engine::GameObject& panel, Kind kind, const ResultFallLook& look);

    Kind kind = Kind::Confetti;
    ResultFallLook look;

    // Pieces drawn now.
    int visiblePieces() const;
    // The still badge (reduced motion), shown only then.
    engine::GameObject* badge() const { return badge_.get(); }
    // The loss's dimming image (null for confetti).
    engine::Image* dim() const { return dim_.get(); }

    void OnEnable() override;
    void Update() override;

private:
    struct Piece {
        engine::Image* image = nullptr;
        float u = 0.0f;      // across the panel, 0 to 1
        float delay = 0.0f;  // seconds before it enters
        float speed = 0.0f;  // units per second
        float phase = 0.0f;  // radians
    };
    float Next();    // uniform in [0, 1)
    void Restart();  // rolls the pieces again for a fresh showing

    std::vector<Piece> pieces_;
    engine::Ref<engine::Image> dim_;
    engine::Ref<engine::GameObject> badge_;
    bool still_ = false;  // this showing's choice
    float elapsed_ = 0.0f;
    std::uint32_t rng_ = 1u;
};
