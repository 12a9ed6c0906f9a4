#pragma once

#include "controls/PanelLookAndFeel.h"

namespace qvtolm
{

// Look and feel of the high-pass knob: the equaliser knobs' turning cap without their body and
// pointer light, inside a red arc that shows the value and is dimmed while the knob is disabled.
// The knob's cap is knob 0 of this instance. Message thread only.
class HighPassKnobLookAndFeel : public PanelLookAndFeel
{
public:
    HighPassKnobLookAndFeel();
    ~HighPassKnobLookAndFeel() override;

    void renderKnobBody() override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    static constexpr juce::uint32 arcColour = 0xffd91f1f;
    static constexpr juce::uint32 trackColour = 0xff120407;

    const juce::Path& getArcTrack() const { return arcTrack; }
    float getArcRadius() const { return arcRadius; }
    float getArcWidth() const { return arcWidth; }

private:
    juce::Path arcTrack;
    float arcRadius = 1.0f;
    float arcWidth = 8.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HighPassKnobLookAndFeel)
};

} // namespace qvtolm
