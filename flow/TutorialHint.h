#pragma once
// The first level's hint on the tutorial panel. It stays shown as long as
// the level flow shows the panel, but once the player has fired its first
// shot it is dimmed to `dimmedAlpha`, so it no longer draws the eye from the
// field; shown again (a new level, a retry) it starts at full strength.

#include "core/Listener.h"
#include "engine/runtime/Component.h"

class Side;

class TutorialHint : public engine::Component {
public:
    // Authored: whose shot dims the hint, and how far (tint alpha, 0..1).
    Side* player = nullptr;
    float dimmedAlpha = 0.35f;

    void OnEnable() override;
    void OnDisable() override;

    bool dimmed() const { return dimmed_; }

private:
    void OnShot(Side* shooter);
    // Tints every graphic of the panel with `alpha`.
    void Apply(float alpha);

    bool dimmed_ = false;
};
