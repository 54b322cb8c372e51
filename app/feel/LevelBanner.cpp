/*
 * Shows one line of text at a level start as a timed sequence of growing, holding and fading. The
 * start event fills in the text and rewinds a clock, and Update derives scale and alpha from that
 * clock until it runs out. Awake, a level reset and disabling the component hide the line.
 */
#include "app/feel/LevelBanner.h"

#include <algorithm>
#include <string>

#include "app/arena/Accessibility.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "utility/Strings.h"

void LevelBanner::Awake() {
    Hide();
}

void LevelBanner::OnEnable() {
    GameManager::OnLevelStartEvent.AddListener(Listener<>::Of(this, &LevelBanner::OnLevelStart));
    GameManager::OnLevelResetEvent.AddListener(Listener<>::Of(this, &LevelBanner::Hide));
}

void LevelBanner::OnDisable() {
    GameManager::OnLevelStartEvent.RemoveListener(Listener<>::Of(this, &LevelBanner::OnLevelStart));
    GameManager::OnLevelResetEvent.RemoveListener(Listener<>::Of(this, &LevelBanner::Hide));
    Hide();
}

void LevelBanner::OnLevelStart() {
    if (!text) return;
    // The authored text is the key of "Level {0}".
    text->text =
        Strings::Fill(Strings::Get(look.label.text), std::to_string(LevelManager::LevelNumber()));
    elapsed_ = 0.0f;
    showing_ = true;
    text->SetEnabled(true);
    // Applies the pose for time 0 now, so the line just enabled does not appear with the scale and
    // colour left by the last showing.
    Update();
}

void LevelBanner::Hide() {
    showing_ = false;
    if (text) text->SetEnabled(false);
}

void LevelBanner::Update() {
    if (!showing_ || !text) return;
    const float t = elapsed_;
    elapsed_ += engine::Time::deltaTime();
    const float fadeStart = look.popDuration + look.holdDuration;
    if (t >= fadeStart + look.fadeDuration) return Hide();
    const float pop = look.popDuration > 0.0f ? std::min(t / look.popDuration, 1.0f) : 1.0f;
    // Reduced motion: no pop, the line only fades in.
    const float scale = Accessibility::ReducedMotion()
                            ? 1.0f
                            : look.startScale + (1.0f - look.startScale) *
                                                    engine::Evaluate(engine::Ease::OutBack, pop);
    text->transform().SetLocalScale(engine::Vec3(scale, scale, 1.0f));
    engine::Color c = look.color;
    // With a pop of 0.2, a hold of 1 and a fade of 0.4 seconds, t = 1.5 is 0.3 into the fade and
    // keeps a quarter of the alpha. A zero fade cannot divide here, as the line is already hidden
    // by then.
    if (t > fadeStart) c.a *= 1.0f - (t - fadeStart) / look.fadeDuration;
    c.a *= pop;
    text->SetColor(c);
}
