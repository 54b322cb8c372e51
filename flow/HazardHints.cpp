/*
 * Turns three duel events into one-time lines of text. Each handler passes its kind to Meet, which
 * checks and sets the stored flag, fills the line and starts the countdown in left_; Update runs
 * it down, fades the text and hides it. The kinds share one line, so a newer hint replaces the one
 * on screen and restarts the time.
 */
#include "flow/HazardHints.h"

#include <algorithm>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Text.h"
#include "flow/DuelEvents.h"

std::string_view HazardHints::ShownKey(HazardKind kind) {
    switch (kind) {
        case HazardKind::Water:
            return "HazardHint.Water";
        case HazardKind::Lava:
            return "HazardHint.Lava";
        case HazardKind::Electric:
            break;
    }
    return "HazardHint.Electric";
}

void HazardHints::Awake() {
    // A hint is first shown mid-duel: storing its flag then allocates nothing.
    for (HazardKind kind : {HazardKind::Water, HazardKind::Lava, HazardKind::Electric})
        engine::Settings::ReserveInt(ShownKey(kind));
    Hide();
}

void HazardHints::OnEnable() {
    DuelEvents::OnBallInWater.AddListener(Listener<engine::Vec3>::Of(this, &HazardHints::OnWater));
    DuelEvents::OnStickmanInLava.AddListener(
        Listener<engine::Vec3>::Of(this, &HazardHints::OnLava));
    DuelEvents::OnStickmanElectrocuted.AddListener(
        Listener<engine::Vec3>::Of(this, &HazardHints::OnElectric));
}

void HazardHints::OnDisable() {
    DuelEvents::OnBallInWater.RemoveListener(
        Listener<engine::Vec3>::Of(this, &HazardHints::OnWater));
    DuelEvents::OnStickmanInLava.RemoveListener(
        Listener<engine::Vec3>::Of(this, &HazardHints::OnLava));
    DuelEvents::OnStickmanElectrocuted.RemoveListener(
        Listener<engine::Vec3>::Of(this, &HazardHints::OnElectric));
    // A hint cut short by the level's end is not shown again.
    Hide();
}

void HazardHints::OnWater(engine::Vec3) {
    Meet(HazardKind::Water);
}
void HazardHints::OnLava(engine::Vec3) {
    Meet(HazardKind::Lava);
}
void HazardHints::OnElectric(engine::Vec3) {
    Meet(HazardKind::Electric);
}

void HazardHints::Meet(HazardKind kind) {
    const std::string_view key = ShownKey(kind);
    // Without a line the call ends before the flag is stored, so the hint can still be shown
    // later.
    if (!line || engine::Settings::GetInt(key, 0) != 0) return;
    engine::Settings::SetInt(key, 1);
    line->text = kind == HazardKind::Water  ? waterText
                 : kind == HazardKind::Lava ? lavaText
                                            : electricText;
    // An earlier hint may have left the line partly faded.
    line->SetAlpha(1.0f);
    line->gameObject().SetActive(true);
    left_ = seconds;
}

void HazardHints::Update() {
    if (left_ <= 0.0f || !line) return;
    left_ -= engine::Time::unscaledDeltaTime();
    if (left_ <= 0.0f) {
        Hide();
        return;
    }
    // Opaque until the last fadeSeconds: with 0.6, 1.5 seconds left gives min(1, 2.5) = 1 and 0.3
    // left gives 0.5. A zero fadeSeconds skips the division, and the line stays opaque until it is
    // hidden.
    if (fadeSeconds > 0.0f) line->SetAlpha(std::min(1.0f, left_ / fadeSeconds));
}

void HazardHints::Hide() {
    // Zero ends the countdown in Update and makes showing() false, even when no line is assigned.
    left_ = 0.0f;
    if (line) line->gameObject().SetActive(false);
}
