/*
 * Resolves the reduced-motion and large-text choices from stored settings and two process-wide
 * flags, and pushes a changed text size to engine::Text at once.
 */
#include "app/Accessibility.h"

#include "engine/runtime/Settings.h"
#include "engine/ui/Text.h"

namespace {
bool gSystemReducedMotion = false;
bool gForcedReducedMotion = false;
}  // namespace

bool Accessibility::ReducedMotion() {
    // The system flag is just the default for an unset key, so a stored 0 overrides it, while the
    // forced flag beats both.
    return gForcedReducedMotion ||
           engine::Settings::GetInt(kReducedMotionKey, gSystemReducedMotion ? 1 : 0) != 0;
}

void Accessibility::SetReducedMotion(bool on) {
    engine::Settings::SetInt(kReducedMotionKey, on ? 1 : 0);
}

void Accessibility::SetSystemReducedMotion(bool on) {
    gSystemReducedMotion = on;
}

void Accessibility::ForceReducedMotion(bool on) {
    gForcedReducedMotion = on;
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
