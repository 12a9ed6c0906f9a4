#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** The editor's bounds constrainer: size limits and a fixed aspect ratio, plus the window size at
    scale 1 and the range of scales that the resize corner and the size menu may choose from.
    Bounds it checks (a wrapper's setBoundsConstrained, the Standalone window's moves and
    resizes) are held to the size limits only: applying the aspect ratio there would make a side
    larger than what was offered. The ratio stays for hosts that ask which size suits. */
class EditorBoundsConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    EditorBoundsConstrainer() = default;

    void resizeStart() override {}
    void resizeEnd() override {}
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds, const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight) override;
    void applyBoundsToComponent (juce::Component& component, juce::Rectangle<int> bounds) override;

    int baseWidth = 0;
    int baseHeight = 0;
    float minimumScale = 1.0f;
    float maximumScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorBoundsConstrainer)
};

} // namespace qvtolm
