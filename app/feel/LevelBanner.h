#pragma once
// "Level N" over the field when a level starts (the player's tap), with the
// number the player sees everywhere else (LevelManager::LevelNumber): it
// pops in from BannerLook::startScale, holds, fades out and hides. A level
// reset hides it at once. With reduced motion it fades in without the pop.

#include "app/arena/FeelSettings.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Text;
}

class LevelBanner : public engine::Component {
public:
    BannerLook look;
    // The banner's line, on an object of its own under this one; drawn only
    // while the banner shows.
    engine::Ref<engine::Text> text;

    bool showing() const { return showing_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnLevelStart();
    void Hide();

    float elapsed_ = 0.0f;
    bool showing_ = false;
};
