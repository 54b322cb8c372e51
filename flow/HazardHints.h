#pragma once
// Explains each kind of hazard once: the first time a ball falls into water,
// a runner burns in lava or one is electrocuted by a post, a short line on
// the gameplay panel says what that hazard does, stays `seconds` and fades
// out. Hints met while one shows wait their turn, in the order they were
// met, so each is shown its full time. Each hint is shown once per player:
// that it was shown is stored in the settings ("HazardHint.Water", ".Lava",
// ".Electric") once it has shown its full time. The hint's clock is scaled
// game time, so a pause holds it; when the level ends or is left (the panel
// is hidden) the hint showing and those waiting are dropped unstored, and
// come again the next time they are met.

#include <string>
#include <string_view>

#include "core/Listener.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Text;
}

enum class HazardKind { Water, Lava, Electric };

class HazardHints : public engine::Component {
public:
    // Authored: the line the hint is written on (hidden until needed), the
    // texts, and how long a hint stays (seconds of game time, the last
    // `fadeSeconds` of them fading).
    engine::Ref<engine::Text> line;
    // Keys of the lines in the strings (Strings).
    std::string waterText = "hazard.water";
    std::string lavaText = "hazard.lava";
    std::string electricText = "hazard.electric";
    float seconds = 3.0f;
    float fadeSeconds = 0.6f;

    // The settings key recording that the hint of `kind` was shown.
    static std::string_view ShownKey(HazardKind kind);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Shows the hint of `kind`, or queues it behind the one showing, unless
    // it was shown before, shows or waits already.
    void Meet(HazardKind kind);
    bool showing() const { return left_ > 0.0f; }
    // The hint on the line (meaningful while showing()).
    HazardKind current() const { return current_; }
    // Hints waiting for the line.
    int waiting() const { return waiting_; }

private:
    void OnWater(engine::Vec3);
    void OnLava(engine::Vec3);
    void OnElectric(engine::Vec3);
    void Show(HazardKind kind);
    // Drops the hint showing and every one waiting, none of them stored.
    void Hide();

    float left_ = 0.0f;
    HazardKind current_ = HazardKind::Water;
    // Each kind waits at most once, so three places always suffice.
    HazardKind queue_[3] = {};
    int waiting_ = 0;
};
