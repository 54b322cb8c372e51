#pragma once
// Division that gives a fallback instead of failing.
//
// Form: static functions of MathExtensions.

class MathExtensions {
public:
    MathExtensions() = delete;

    // a / b, or `defaultValue` when b is zero (either sign).
    static float SafeDivideFloat(float a, float b, float defaultValue = 0.0f);
    // a / b truncated toward zero, or `defaultValue` when b is 0 or when the
    // quotient does not fit an int (the minimum int divided by -1).
    static int SafeDivideInteger(int a, int b, int defaultValue = 0);
};
