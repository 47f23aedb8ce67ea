/*
 * Turns doubles into integers without undefined casts and compares lengths with a tolerance. Each
 * conversion handles NaN and out-of-range values before its cast; the "or equal" comparisons are
 * built from the strict ones.
 */
#include "platform/DelphiMath.h"

#include <cmath>
#include <limits>

namespace {
constexpr long double kTolerance = 0.001L;
} // namespace

int64_t DelphiRoundOutOfRange(double value)
{
    if (std::isnan(value))
        return 0;
    // The literal is 2^63, one more than the largest int64_t, which a double cannot hold; the
    // equal case must therefore be caught too.
    if (value >= 9.2233720368547758e18)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9.2233720368547758e18)
        return std::numeric_limits<int64_t>::min();
    // Doubles this large are whole numbers already.
    return static_cast<int64_t>(value);
}

int32_t DelphiRoundInt(double value)
{
    const int64_t r = DelphiRound(value);
    if (r > INT32_MAX)
        return INT32_MAX;
    if (r < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(r);
}

int32_t TruncInt(double value)
{
    return ClampToInt(value);
}

int32_t ClampToInt(double value, int32_t lo, int32_t hi)
{
    // NaN fails both comparisons below and would reach the cast. It gives 0, or lo where 0 lies
    // outside the range.
    if (std::isnan(value))
        return lo <= 0 && hi >= 0 ? 0 : lo;
    if (value <= static_cast<double>(lo))
        return lo;
    if (value >= static_cast<double>(hi))
        return hi;
    return static_cast<int32_t>(value);
}

bool FloatGreater(long double a, long double b)
{
    return a - b > kTolerance;
}

bool FloatLess(long double a, long double b)
{
    return a - b < -kTolerance;
}

bool FloatEqual(long double a, long double b)
{
    const long double d = a - b;
    return (d < 0 ? -d : d) < kTolerance;
}

bool FloatGreaterOrEqual(long double a, long double b)
{
    return FloatGreater(a, b) || FloatEqual(a, b);
}

bool FloatLessOrEqual(long double a, long double b)
{
    return FloatLess(a, b) || FloatEqual(a, b);
}
