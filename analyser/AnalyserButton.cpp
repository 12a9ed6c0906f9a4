/*
 * Draws a toggle button whose look follows its on, hover and pressed states. resized() has the
 * painter fill a cached image and paintButton() only draws that image at the state's opacity; a
 * button without a painter falls back to a box with text. A painter set after a size change takes
 * effect at the next resized().
 */
#include "analyser/AnalyserButton.h"

#include "controls/Rounding.h"

namespace qvtolm
{

AnalyserButton::AnalyserButton()
    : juce::Button ("button")
{
    setClickingTogglesState (true);
}

float AnalyserButton::opacityFor (bool on, bool highlighted, bool down)
{
    if (on)
        return 1.0f;
    if (down)
        return 0.5f;
    if (highlighted)
        return 0.7f;
    return 0.4f;
}

void AnalyserButton::resized()
{
    if (painter == nullptr)
        return;
    painter (image, getWidth(), getHeight(), contentColour);
    imageReady = true;
}

void AnalyserButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool on = getToggleState();
    const float opacity = opacityFor (on, highlighted, down);

    if (imageReady)
    {
        // An image the painter left invalid draws nothing; the text box does not stand in for it.
        if (image.isValid())
        {
            g.setOpacity (opacity);
            g.drawImageAt (image, 0, 0);
        }
        return;
    }

    // The box prefers the pressed and hover looks to the on look, unlike the opacity.
    juce::Colour box = offFill;
    if (down)
        box = downFill;
    else if (highlighted)
        box = highlightFill;
    else if (on)
        box = onFill;

    const auto height = (float) getHeight();
    g.setColour (box);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) getWidth(), height, 0.15f * height);

    // Scales the opacity to an 8-bit alpha: the resting 0.4 becomes 102.
    g.setColour (contentColour.withAlpha ((juce::uint8) Rounding::halfEven (opacity * 255.0f)));
    g.setFont (0.6f * height);
    g.drawFittedText (getButtonText(), 0, 0, getWidth(), getHeight(), juce::Justification::centred, 1);
}

} // namespace qvtolm
