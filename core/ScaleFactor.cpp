/*
 * Turns a value of unknown type into a scale factor within the limits.
 */
#include "core/ScaleFactor.h"

#include <cmath>

namespace qvtolm
{

namespace ScaleFactor
{
float sanitise (const juce::var& value)
{
    const bool isNumber = value.isInt() || value.isInt64() || value.isDouble() || value.isBool() || value.isString();
    const auto d = isNumber ? (double) value : 1.0;
    // Finiteness is tested before the limit, so infinity gives 1.0, while 3.0 gives 2.0.
    return std::isfinite (d) ? (float) juce::jlimit ((double) minimum, (double) maximum, d) : 1.0f;
}
} // namespace ScaleFactor

} // namespace qvtolm
