/*
 * Keeps a level number label current by rewriting it on level reset events and by comparing the
 * string table's revision every frame.
 */
#include "app/feel/LevelLabel.h"

#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "utility/Strings.h"

void LevelLabel::OnEnable() {
    GameManager::OnLevelResetEvent.AddListener(Listener<>::Of(this, &LevelLabel::OnLevelReset));
}

void LevelLabel::OnDisable() {
    GameManager::OnLevelResetEvent.RemoveListener(Listener<>::Of(this, &LevelLabel::OnLevelReset));
}

void LevelLabel::OnLevelReset() {
    // Recorded even without a label, so that Update's comparison settles instead of calling this
    // again every frame.
    shown_ = Strings::revision();
    if (label)
        label->text =
            Strings::Fill(Strings::Get(kKey), std::to_string(LevelManager::LevelNumber()));
}

void LevelLabel::Update() {
    // Another language loaded (the settings): written again at once.
    if (shown_ != Strings::revision()) OnLevelReset();
}
