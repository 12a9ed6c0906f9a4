#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** The editor's bounds constrainer: size limits (the windows at the smallest and the largest
    scale), the window size at scale 1 and the range of scales that the resize corner and the size
    menu may choose from. It has no fixed aspect ratio: applied by a wrapper's
    setBoundsConstrained, the Standalone window's moves and resizes or a VST3 host's size check,
    one would make a side larger than offered or turn the editor's own size into another. */
class EditorBoundsConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    EditorBoundsConstrainer() = default;

    void resizeStart() override {}
    void resizeEnd() override {}
    void applyBoundsToComponent (juce::Component& component, juce::Rectangle<int> bounds) override;

    int baseWidth = 0;
    int baseHeight = 0;
    float minimumScale = 1.0f;
    float maximumScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorBoundsConstrainer)
};

} // namespace qvtolm
