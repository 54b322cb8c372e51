#pragma once
// Writes "Level N" (LevelManager::LevelNumber()) into the gameplay panel's label
// at every level reset.

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Text.h"

class LevelLabel : public engine::Component {
public:
    engine::Ref<engine::Text> label;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelReset();
};
