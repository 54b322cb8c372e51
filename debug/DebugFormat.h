#pragma once
// Number texts of the debug tools, independent of the process locale (a
// point as decimal separator).

#include <string>

class DebugFormat {
public:
    // `value` with exactly `decimals` digits after the point (0 to 9), rounded
    // half away from zero on the value's shortest decimal form, so 0.25 gives
    // "0.3" and 59.5 with no decimals "60". No point when `decimals` is 0.
    // Non-finite values give "NaN", "Infinity" or "-Infinity".
    static std::string Fixed(float value, int decimals);
    // General form with up to 7 significant digits and no trailing zeros:
    // fixed notation for decimal exponents from -4 to 6, else "1.5E+07" style;
    // 1.5 gives "1.5", -2 gives "-2". Non-finite values as in Fixed.
    static std::string General(float value);
};
