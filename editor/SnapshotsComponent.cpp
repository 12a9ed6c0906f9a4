/*
 * Shows the snapshot numbers and keeps the lit one in step with the snapshot parameter. A click
 * only writes the parameter; the highlight changes when the model reports the new value to
 * parameterValueChanged, so clicks and outside changes take the same path. resized places the
 * buttons and draws the strip with its slots into an image, which paint then just copies.
 */
#include "editor/SnapshotsComponent.h"

#include "core/ParameterIndices.h"

namespace qvtolm
{

namespace
{
const juce::Colour stripColour{0xff1d1c1c};
const juce::Colour slotColour{0xff111111};
constexpr int perRow = 16;
} // namespace

SnapshotsComponent::SnapshotsComponent (ParamsManager& modelToUse)
    : model (modelToUse)
{
    for (int i = 0; i < numNumbers; ++i)
    {
        auto& number = numbers[(size_t) i];
        number.setNumber (i + 1);
        number.setDigitHeight (23.0f);
        number.setSelected (false);
        addAndMakeVisible (number);

        // No source: the panel itself, the menu bar and the host parameter all follow.
        number.onClick = [this, i]
        {
            model.setAutomatableValueInGesture (nullptr, Param::snapshot, (float) i);
        };
    }

    model.addAutomatableListener (this, Param::snapshot, false);
}

SnapshotsComponent::~SnapshotsComponent()
{
    // The model holds a pointer to this panel, so it must be dropped before the numbers are
    // destroyed.
    model.removeAutomatableListener (this, Param::snapshot);
}

void SnapshotsComponent::parameterValueChanged (int index, float value)
{
    if (index != Param::snapshot)
        return;

    // Past the last number (or not a number at all) nothing is lit.
    const auto current = std::isfinite (value) ? (int) juce::jlimit (0.0f, (float) numNumbers, value) : numNumbers;

    for (int i = 0; i < numNumbers; ++i)
        numbers[(size_t) i].setSelected (i == current);

    repaint();
}

void SnapshotsComponent::paint (juce::Graphics& g)
{
    g.drawImageAt (background, 0, 0);
}

void SnapshotsComponent::resized()
{
    // At height 90, u is 1: index 17 sits in column 1 of the second row, at x = 60.6 + 10 and y =
    // 50. The last column ends at 919 + 51 = 970, which leaves the same margin of 10 inside the
    // 980 wide strip.
    const auto u = (float) getHeight() / 90.0f;
    const auto bw = juce::roundToInt (51.0f * u);
    const auto bh = juce::roundToInt (29.0f * u);
    const auto m = juce::roundToInt (10.0f * u);
    const auto r2 = juce::roundToInt (50.0f * u);
    const auto pitch = 60.6f * u;

    auto slotX = [&] (int i)
    { return (float) (i % perRow) * pitch + (float) m; };
    auto slotY = [&] (int i)
    { return i < perRow ? m : r2; };

    for (int i = 0; i < numNumbers; ++i)
    {
        auto& number = numbers[(size_t) i];
        number.setDigitHeight (23.0f * u);
        number.setBounds ((int) slotX (i), slotY (i), bw, bh);
    }

    const auto imageWidth = juce::roundToInt (980.0f * u);
    const auto imageHeight = juce::roundToInt (90.0f * u);

    // A panel without height has no image to draw into, so the old one is dropped and paint shows
    // nothing.
    if (imageWidth <= 0 || imageHeight <= 0)
    {
        background = {};
        return;
    }

    background = juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true);
    juce::Graphics g (background);
    g.fillAll (stripColour);
    g.setColour (slotColour);
    const auto corner = (float) m * 0.5f;
    for (int i = 0; i < numNumbers; ++i)
        g.fillRoundedRectangle (slotX (i), (float) slotY (i), (float) bw, (float) (r2 - 2 * m), corner);
}

} // namespace qvtolm
