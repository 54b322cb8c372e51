#include "app/feel/LevelLabel.h"

#include "flow/GameManager.h"
#include "flow/LevelManager.h"

void LevelLabel::OnEnable() {
    GameManager::OnLevelResetEvent.AddListener(Listener<>::Of(this, &LevelLabel::OnLevelReset));
}

void LevelLabel::OnDisable() {
    GameManager::OnLevelResetEvent.RemoveListener(Listener<>::Of(this, &LevelLabel::OnLevelReset));
}

void LevelLabel::OnLevelReset() {
    if (label) label->text = "Level " + std::to_string(LevelManager::LevelNumber());
}
