#pragma once

#include "controls/PanelKnob.h"

namespace qvtolm
{

class HighPassKnobLookAndFeel;

// "20.0 Hz" below 1 kHz, "1.50 kHz" below 10 kHz, else kHz in general notation.
juce::String frequencyToText (float value);

// The digital high-pass frequency knob. Its text is in Hz with one decimal, typed values may
// carry "Hz" or "kHz", and its cap is knob 0 of its own HighPassKnobLookAndFeel, registered by
// the panel that owns it. Message thread only.
class HighPassKnob : public PanelKnob
{
public:
    HighPassKnob();
    ~HighPassKnob() override;

    // Puts `centre` at mid travel; ignored unless it lies strictly inside the range.
    void skewForCentre (double centre);

    void lookAndFeelChanged() override;
    void resized() override;
    void moved() override;

    HighPassKnobLookAndFeel* getFilterLookAndFeel() const { return filterLookAndFeel; }

protected:
    CapBinding getCapBinding() const override;

private:
    double valueFromText (const juce::String& text);
    void layoutValueLabel();

    HighPassKnobLookAndFeel* filterLookAndFeel = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HighPassKnob)
};

} // namespace qvtolm
