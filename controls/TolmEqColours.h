#pragma once

#include <juce_graphics/juce_graphics.h>

namespace TolmEqColours
{
// Fully transparent black: what the renderers' black gradients fade to, and the background of
// the value labels' text editors.
inline const juce::Colour transparent{0x00000000u};
} // namespace TolmEqColours
