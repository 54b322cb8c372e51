#include "utility/MathExtensions.h"

#include <limits>

float MathExtensions::SafeDivideFloat(float a, float b, float defaultValue) {
    // -0.0f == 0.0f, so both zeros take the fallback.
    return b == 0.0f ? defaultValue : a / b;
}

int MathExtensions::SafeDivideInteger(int a, int b, int defaultValue) {
    if (b == 0) return defaultValue;
    // The one quotient that overflows; dividing would be undefined behaviour.
    if (b == -1 && a == std::numeric_limits<int>::min()) return defaultValue;
    return a / b;
}
