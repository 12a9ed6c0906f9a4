#pragma once

#include <cmath>

namespace qvtolm
{

// The renderers round in three different ways on purpose; each call site names the one it needs.
namespace Rounding
{
// Nearest whole number, halves away from zero (2.5 -> 3, -2.5 -> -3).
inline int halfAway (double v)
{
    return (int) std::round (v);
}

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline int halfEven (double v)
{
    const double lower = std::floor (v);
    const double diff = v - lower;
    if (diff > 0.5)
        return (int) lower + 1;
    if (diff < 0.5)
        return (int) lower;
    return std::fmod (lower, 2.0) == 0.0 ? (int) lower : (int) lower + 1;
}

// Toward zero (2.9 -> 2, -2.9 -> -2).
inline int truncate (double v)
{
    return (int) v;
}
} // namespace Rounding

} // namespace qvtolm
