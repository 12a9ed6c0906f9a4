#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qvtolm
{

/** The menu bar's icons, read from path streams compiled into the library. Each call returns a
    new path in its stream coordinates (non-zero winding). */
namespace MenuBarIcons
{
juce::Path settings(); // the emblem: three bars, 1.01 : 1
juce::Path undo();     // a curved arrow turning to the left, 1.86 : 1
juce::Path redo();     // the same arrow turning to the right
juce::Path usb();      // the USB trident, 2.25 : 1
juce::Path previous(); // an arrowhead pointing left with a concave back, 1.48 : 1
juce::Path next();     // the same arrowhead pointing right
} // namespace MenuBarIcons

} // namespace qvtolm
