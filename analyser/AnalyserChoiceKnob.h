#pragma once

#include "analyser/AnalyserKnobBase.h"
#include "analyser/AnalyserKnobLookAndFeel.h"

namespace qvtolm
{

/** The analyser settings window's choice knob, drawn by its own look and feel. It takes the
    mouse only inside its circle; a press on a choice dot selects that choice, a reset press sets
    the reset value, any other press drags vertically (250 px for the full range). */
class AnalyserChoiceKnob : public AnalyserKnobBase
{
public:
    AnalyserChoiceKnob();
    ~AnalyserChoiceKnob() override;

    /** Places the knob and its labels in the parent's coordinates and rebuilds the look and
        feel's images for the knob's side. */
    void setBoundsAndLayout (const int& x, const int& y, const int& width, const int& height) override;
    void setPartsTransform (const juce::AffineTransform& transform) override;

    /** Adds the caption, the choice labels, the knob and, when used, the hidden value label. */
    void addToParent (juce::Component& parent);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;

    int getHoveredChoice() const { return hoveredChoice; }
    AnalyserKnobLookAndFeel& getKnobLookAndFeel() { return lookAndFeel; }

private:
    AnalyserKnobLookAndFeel lookAndFeel;
    juce::int16 hoveredChoice = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyserChoiceKnob)
};

} // namespace qvtolm
