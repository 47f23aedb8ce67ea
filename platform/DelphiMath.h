// Arithmetic with the exact results the label model depends on: rounding halves to
// the even neighbour, truncation, clamped conversions and tolerance comparisons.
#pragma once

#include <cstdint>

// Round to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Values beyond the 64-bit range are clamped instead of being undefined; NaN gives 0.
// Plain integer arithmetic: the answer never depends on the floating-point rounding mode,
// and nothing reads the floating-point environment, so per-pixel loops may call it.
inline int64_t DelphiRound(double value);

// DelphiRound clamped to the 32-bit range: for pixel lengths and coordinates.
int32_t DelphiRoundInt(double value);

// Truncation toward zero, clamped to the 32-bit range (NaN gives 0).
int32_t TruncInt(double value);

// A double converted to a 32-bit integer by truncation, clamped to [lo, hi] first, so
// out-of-range lengths read from files never reach undefined behaviour.
int32_t ClampToInt(double value, int32_t lo = INT32_MIN, int32_t hi = INT32_MAX);

// Comparisons with a tolerance of 0.001, computed in extended precision. All are strict:
// a difference of exactly 0.001 is neither equal, greater nor less.
bool FloatGreater(long double a, long double b);
bool FloatLess(long double a, long double b);
bool FloatEqual(long double a, long double b);
bool FloatGreaterOrEqual(long double a, long double b);
bool FloatLessOrEqual(long double a, long double b);

// The cold path of DelphiRound: NaN and values at or beyond 2^62.
int64_t DelphiRoundOutOfRange(double value);

inline int64_t DelphiRound(double value)
{
    // Below 2^62 the truncation is exact and value - whole is the exact fraction (for
    // values of 2^52 and more there is no fraction left).
    if (!(value < 4.611686018427387904e18 && value > -4.611686018427387904e18))
        return DelphiRoundOutOfRange(value);
    const int64_t whole = static_cast<int64_t>(value);
    const double fraction = value - static_cast<double>(whole);
    const int64_t odd = whole & 1;
    // Without branches: the fractions of pixel values are as good as random.
    const int64_t up = int64_t(fraction > 0.5) | (int64_t(fraction == 0.5) & odd);
    const int64_t down = int64_t(fraction < -0.5) | (int64_t(fraction == -0.5) & odd);
    return whole + up - down;
}
