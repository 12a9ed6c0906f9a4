#pragma once

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** One number of the snapshot panel: two slanted sixteen-segment digits in red, lit at the
    brightness the panel gives (1.0 for the current snapshot, 0.4 for the others). The look does
    not change with the button's state. */
class SnapshotNumber : public juce::Button
{
public:
    static constexpr int numDigits = 2;
    static constexpr int numSegments = 17;

    SnapshotNumber();

    /** Shows n as two digits (tens, units); values outside 0..9 of a digit light nothing. */
    void setNumber (int n);

    /** Height of each digit in the button's coordinates; lays the digits out again when it changes. */
    void setDigitHeight (float height);
    float getDigitHeight() const { return digitHeight; }

    /** Full brightness when selected, 0.4 otherwise. */
    void setSelected (bool selected);
    void setBrightness (float newBrightness);
    float getBrightness() const { return brightness; }

    bool isSegmentLit (int digit, int segment) const;
    const juce::Path& getSegment (int digit, int segment) const;

    /** The colour a lit segment is filled with at a brightness. */
    static juce::Colour litColour (float brightness);
    static const juce::Colour unlitColour;

    void resized() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    using Digit = std::array<juce::Path, numSegments>;

    std::array<Digit, numDigits> segments;
    std::array<std::array<bool, numSegments>, numDigits> lit{};
    float digitHeight = 10.0f;
    float brightness = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapshotNumber)
};

} // namespace qvtolm
