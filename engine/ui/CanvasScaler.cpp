/*
 * Computes the pixels per canvas unit from a fixed factor, from the screen's ratio to a reference
 * resolution, or from its dpi. The mode picks the formula, and one check at the end covers the
 * results that reach it.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float UnitsPerInch(PhysicalUnit unit) {
    switch (unit) {
        case PhysicalUnit::Centimeters:
            return 2.54f;
        case PhysicalUnit::Millimeters:
            return 25.4f;
        case PhysicalUnit::Inches:
            return 1.0f;
        case PhysicalUnit::Points:
            return 72.0f;
        case PhysicalUnit::Picas:
            return 6.0f;
    }
    return 72.0f;
}

}  // namespace

float CanvasScaler::ComputeScaleFactor(Vec2 screen, float dpi) const {
    float factor = 1.0f;
    switch (uiScaleMode) {
        case UiScaleMode::ConstantPixelSize:
            factor = scaleFactor;
            break;
        case UiScaleMode::ScaleWithScreenSize: {
            // Keeps zero out of the divisions and zero or negative ratios out of log2.
            if (screen.x <= 0.0f || screen.y <= 0.0f || referenceResolution.x <= 0.0f ||
                referenceResolution.y <= 0.0f)
                return 1.0f;
            const float w = screen.x / referenceResolution.x;
            const float h = screen.y / referenceResolution.y;
            switch (screenMatchMode) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    // Blending in log space keeps the factor halfway between
                    // a doubling and a halving at 0.5, not biased upwards.
                    const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
                    // With w = 2, h = 0.5 and t = 0.5 the logs 1 and -1 cancel, giving 1, where a
                    // plain average gives 1.25.
                    factor = std::exp2(std::log2(w) * (1.0f - t) + std::log2(h) * t);
                    break;
                }
                case ScreenMatchMode::Expand:
                    factor = std::min(w, h);
                    break;
                case ScreenMatchMode::Shrink:
                    factor = std::max(w, h);
                    break;
            }
            break;
        }
        case UiScaleMode::ConstantPhysicalSize: {
            const float d = dpi > 0.0f ? dpi : fallbackScreenDpi;
            // Pixels per inch over units per inch: 144 dpi in points gives 144 / 72 = 2 pixels per
            // unit.
            factor = d / UnitsPerInch(physicalUnit);
            break;
        }
    }
    // A zero, negative or non-finite factor becomes 1, so callers can divide by the result.
    return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
}

}  // namespace engine
