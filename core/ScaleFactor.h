#pragma once

#include <juce_core/juce_core.h>

namespace qvtolm
{

namespace ScaleFactor
{
constexpr float minimum = 0.5f;
constexpr float maximum = 2.0f;

/** "SCALE FACTOR" as the editor and its windows apply it: 0.5 .. 2.0, 1.0 for anything that is
    not a finite number. */
float sanitise (const juce::var& value);
} // namespace ScaleFactor

} // namespace qvtolm
