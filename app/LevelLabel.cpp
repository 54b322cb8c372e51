/*
 * Keeps a label at the current level number: while enabled, it rewrites the text at each level
 * reset.
 */
#include "app/LevelLabel.h"

#include "engine/runtime/Settings.h"
#include "flow/GameManager.h"

void LevelLabel::OnEnable() {
    GameManager::OnLevelResetEvent.AddListener(Listener<>::Of(this, &LevelLabel::OnLevelReset));
}

void LevelLabel::OnDisable() {
    GameManager::OnLevelResetEvent.RemoveListener(Listener<>::Of(this, &LevelLabel::OnLevelReset));
}

void LevelLabel::OnLevelReset() {
    // The stored level counts from 0, so a stored 2 shows "Level 3" and nothing stored shows
    // "Level 1".
    if (label) label->text = "Level " + std::to_string(engine::Settings::GetInt("Level", 0) + 1);
}
