#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

class AnalyserChoiceKnob;

/** One choice written round an analyser knob; a click on it selects that choice. */
class AnalyserChoiceLabel : public juce::Label
{
public:
    using juce::Label::Label;

    void mouseDown (const juce::MouseEvent& e) override;

    void setChoiceValue (double newValue)
    {
        value = newValue;
        hasValue = true;
    }
    bool hasChoiceValue() const { return hasValue; }
    double getChoiceValue() const { return value; }

    void setOwner (AnalyserChoiceKnob* newOwner) { owner = newOwner; }
    AnalyserChoiceKnob* getOwner() const { return owner; }

private:
    bool hasValue = false;
    double value = 0.0;
    AnalyserChoiceKnob* owner = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyserChoiceLabel)
};

/** The caption above an analyser knob. */
class AnalyserCaptionLabel : public juce::Label
{
public:
    using juce::Label::Label;
};

} // namespace qvtolm
