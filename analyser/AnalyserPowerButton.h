#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** The round POWER toggle of the analyser settings window, composed from three images rendered
    at every size change: the metal base, the red lamp and the shade over it. */
class AnalyserPowerButton : public juce::Button
{
public:
    AnalyserPowerButton();

    void resized() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    const juce::Image& getBaseImage() const { return baseImage; }
    const juce::Image& getLampImage() const { return lampImage; }
    const juce::Image& getShadeImage() const { return shadeImage; }
    float getImageOffset() const { return imageOffset; }

    // The diameters of one build, kept for inspection.
    struct Geometry
    {
        int d1 = 0, d2 = 0, disc1 = 0, disc2 = 0, disc3 = 0, cap = 0;
    };
    static Geometry geometryFor (float height);

private:
    juce::Image baseImage;
    juce::Image lampImage;
    juce::Image shadeImage;
    float imageOffset = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyserPowerButton)
};

} // namespace qvtolm
