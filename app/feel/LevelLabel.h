#pragma once
// Writes "Level N" (LevelManager::LevelNumber(), the text of kKey in the
// loaded language) into the gameplay panel's label at every level reset and
// when another language is loaded.

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Text.h"

class LevelLabel : public engine::Component {
public:
    static constexpr const char* kKey = "level.label";
    engine::Ref<engine::Text> label;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnLevelReset();
    int shown_ = -1;
};
