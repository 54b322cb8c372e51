/*
 * Shows a short text the first time each kind of hazard is met in a duel, one at a time on a
 * single line. Duel events lead to Meet, which shows the hint or queues it behind the current one;
 * Update counts the time down, stores the hint as read and moves on to the next. Only a hint that
 * ran its full time is stored.
 */
#include "flow/HazardHints.h"

#include <algorithm>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Text.h"
#include "flow/DuelEvents.h"
#include "utility/Strings.h"

// These keys name the stored flags, so renaming one makes its hint appear again. Electric leaves
// the switch for the final return, which gives every path a value.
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
    // The line takes each hint's text in turn: room for the longest now.
    if (line)
        line->text.reserve(std::max({waterText.size(), lavaText.size(), electricText.size()}));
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
    // The level ended or was left: a hint cut short, and those waiting,
    // are left unstored and come again when next met.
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
    if (!line || engine::Settings::GetInt(ShownKey(kind), 0) != 0) return;
    if (showing() && current_ == kind) return;
    // Refusing duplicates bounds the queue: with three kinds and one on the line, at most two can
    // wait.
    for (int i = 0; i < waiting_; ++i)
        if (queue_[i] == kind) return;
    if (showing()) {
        queue_[waiting_++] = kind;
        return;
    }
    Show(kind);
}

void HazardHints::Show(HazardKind kind) {
    current_ = kind;
    line->text = Strings::Get(kind == HazardKind::Water  ? waterText
                              : kind == HazardKind::Lava ? lavaText
                                                         : electricText);
    // The previous hint may have faded the line out, so full opacity is restored.
    line->SetAlpha(1.0f);
    line->gameObject().SetActive(true);
    left_ = seconds;
}

void HazardHints::Update() {
    if (left_ <= 0.0f || !line) return;
    left_ -= engine::Time::deltaTime();
    if (left_ > 0.0f) {
        // Opaque until the last fadeSeconds, then linear: with a fade of 0.5, 0.25 seconds left
        // gives alpha 0.5. A fade of zero skips the division.
        if (fadeSeconds > 0.0f) line->SetAlpha(std::min(1.0f, left_ / fadeSeconds));
        return;
    }
    // Read to the end: stored, and the next one waiting takes the line.
    engine::Settings::SetInt(ShownKey(current_), 1);
    left_ = 0.0f;
    if (waiting_ == 0) {
        line->gameObject().SetActive(false);
        return;
    }
    // Taken before the shift overwrites slot 0: Lava, Electric with two waiting becomes Electric
    // with one waiting, and Lava is shown.
    const HazardKind next = queue_[0];
    std::copy(queue_ + 1, queue_ + waiting_, queue_);
    --waiting_;
    Show(next);
}

// Clears the timer and the queue without storing anything.
void HazardHints::Hide() {
    left_ = 0.0f;
    waiting_ = 0;
    if (line) line->gameObject().SetActive(false);
}
