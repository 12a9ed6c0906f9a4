#include "core/ScaleFactor.h"

#include <cmath>

namespace ScaleFactor
{
float sanitise (const juce::var& value)
{
    const bool isNumber = value.isInt() || value.isInt64() || value.isDouble() || value.isBool() || value.isString();
    const auto d = isNumber ? (double) value : 1.0;
    return std::isfinite (d) ? (float) juce::jlimit (0.5, 2.0, d) : 1.0f;
}
} // namespace ScaleFactor
