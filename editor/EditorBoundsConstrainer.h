#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** The editor's bounds constrainer: the base's size limits and fixed aspect ratio, plus the
    window size at scale 1 and the range of scales that the resize corner and the size menu
    may choose from. */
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
