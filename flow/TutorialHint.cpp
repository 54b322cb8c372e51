/*
 * Listens for shots only while enabled, and clears the flag and tint on every enable, so each
 * showing starts undimmed.
 */
#include "flow/TutorialHint.h"

#include "engine/runtime/GameObject.h"
#include "engine/ui/Graphic.h"
#include "flow/DuelEvents.h"

void TutorialHint::OnEnable() {
    dimmed_ = false;
    Apply(1.0f);
    DuelEvents::OnShotFired.AddListener(Listener<Side*>::Of(this, &TutorialHint::OnShot));
}

void TutorialHint::OnDisable() {
    DuelEvents::OnShotFired.RemoveListener(Listener<Side*>::Of(this, &TutorialHint::OnShot));
}

void TutorialHint::OnShot(Side* shooter) {
    if (dimmed_ || shooter != player) return;
    dimmed_ = true;
    Apply(dimmedAlpha);
}

void TutorialHint::Apply(float alpha) {
    // Looks the graphics up on each call, so ones added since are tinted too.
    for (engine::Graphic* g : gameObject().GetComponentsInChildren<engine::Graphic>(true))
        g->SetTint(engine::Color(1.0f, 1.0f, 1.0f, alpha));
}
