#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qvtolm
{

namespace PanelColours
{
// Fully transparent black: what the renderers' black gradients fade to, and the background of
// the value labels' text editors.
inline const juce::Colour transparent{0x00000000u};
} // namespace PanelColours

} // namespace qvtolm
