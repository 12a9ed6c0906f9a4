#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QV_FFT_RotarySlider;

/** One choice written round an analyser knob; a click on it selects that choice. */
class SliderValueLabel : public juce::Label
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

    void setOwner (QV_FFT_RotarySlider* newOwner) { owner = newOwner; }
    QV_FFT_RotarySlider* getOwner() const { return owner; }

private:
    bool hasValue = false;
    double value = 0.0;
    QV_FFT_RotarySlider* owner = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderValueLabel)
};

/** The caption above an analyser knob. */
class SliderDescLabel : public juce::Label
{
public:
    using juce::Label::Label;
};
