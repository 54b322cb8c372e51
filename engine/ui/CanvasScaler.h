#pragma once
// How many screen pixels a canvas unit spans, computed from the screen size
// (or dpi) at every layout.

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

enum class UiScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
// With ScaleWithScreenSize: blend width and height matching (in log space)
// by matchWidthOrHeight, or take the smaller (Expand: the whole reference
// fits) or larger (Shrink) of the two factors.
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
// Unit of ConstantPhysicalSize: one canvas unit is one of these.
enum class PhysicalUnit { Centimeters, Millimeters, Inches, Points, Picas };

class CanvasScaler : public Component {
public:
    UiScaleMode uiScaleMode = UiScaleMode::ScaleWithScreenSize;
    // ConstantPixelSize: pixels per unit.
    float scaleFactor = 1.0f;
    // ScaleWithScreenSize: the screen the layout is authored for.
    Vec2 referenceResolution{1536.0f, 2048.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 matches width, 1 matches height, values between blend.
    float matchWidthOrHeight = 0.0f;
    // ConstantPhysicalSize.
    PhysicalUnit physicalUnit = PhysicalUnit::Points;
    float fallbackScreenDpi = 96.0f;

    // Pixels per canvas unit on a screen of this size and dpi (dpi <= 0 means
    // unknown). Always positive: a degenerate screen or reference gives 1.
    float ComputeScaleFactor(Vec2 screenPixels, float dpi) const;
};

}  // namespace engine
