/*
 * Decides whether motion is reduced and text enlarged, from the stored settings and two flags that
 * last only for this run. The setters save their value first and apply it second, because the
 * applying functions read the choice back instead of taking it as an argument.
 */
#include "app/arena/Accessibility.h"

#include "engine/runtime/Settings.h"
#include "engine/ui/Text.h"
#include "flow/TrailingBar.h"

namespace {
bool gSystemReducedMotion = false;
bool gForcedReducedMotion = false;
}  // namespace

bool Accessibility::ReducedMotion() {
    // The forced flag beats even a stored 0, while the system flag only fills in as long as
    // nothing is stored.
    return gForcedReducedMotion ||
           engine::Settings::GetInt(kReducedMotionKey, gSystemReducedMotion ? 1 : 0) != 0;
}

void Accessibility::SetReducedMotion(bool on) {
    engine::Settings::SetInt(kReducedMotionKey, on ? 1 : 0);
    ApplyMotion();
}

void Accessibility::SetSystemReducedMotion(bool on) {
    gSystemReducedMotion = on;
    ApplyMotion();
}

void Accessibility::ForceReducedMotion(bool on) {
    gForcedReducedMotion = on;
    ApplyMotion();
}

void Accessibility::ApplyMotion() {
    TrailingBar::SetEaseSpeed(ReducedMotion() ? 2.0f : 1.0f);
}

bool Accessibility::LargeText() {
    return engine::Settings::GetInt(kLargeTextKey, 0) != 0;
}

void Accessibility::SetLargeText(bool on) {
    engine::Settings::SetInt(kLargeTextKey, on ? 1 : 0);
    ApplyTextSize();
}

void Accessibility::ApplyTextSize() {
    engine::Text::SetSizeFactor(LargeText() ? kLargeTextScale : 1.0f);
}
