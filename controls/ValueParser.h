#pragma once

#include <juce_core/juce_core.h>

namespace qvtolm
{

/** Reads what a user typed into a knob's value label: a number with an optional unit (and its
    scaled forms: kHz for Hz, s for ms, b for dB), a decimal comma, spaces, and one arithmetic
    operation between two numbers. On success the text becomes a plain number text and the
    result is true; otherwise false, and callers keep the knob's value. A result that is not a
    finite number is refused, so it can never reach the model. */
bool parseValueWithUnit (juce::String& text, juce::String unit);

} // namespace qvtolm
