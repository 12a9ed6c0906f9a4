/*
 * Lets the user choose which parameters the snapshots control by editing recall flags held in the
 * model. The constructor copies the flags into the toggles, which then act as a working copy:
 * accept writes it back, cancel drops it, and both end in closeWindow. One index ties a toggle,
 * its name and its flag together. resized derives the layout and the look-and-feel's scale from
 * the current size, and the drawing methods read that scale when they paint.
 */
#include "editor/SnapshotSettingsComponent.h"

#include "core/ParameterIndices.h"

namespace qvtolm
{

namespace
{
const juce::Colour textColour{0xffb3b6bd};
const juce::Colour buttonFace{0xff1e1e1e};
const juce::Colour gradientTop{0xff43464d};
const juce::Colour gradientBottom{0xff252629};

// Entry i labels the toggle that reads and writes recallFlagOf (i), so the order here must match
// that function. A missing entry would leave a null pointer.
const char* const toggleNames[SnapshotSettingsComponent::numToggles] = {
    "ENGAGE", "LO BOOST", "LO CUT", "LO Hz", "HI BOOST CURVE", "HI BOOST",
    "HI BOOST KHz", "HI CUT", "HI CUT KHz", "GAIN", "HPF FREQUENCY", "HPF ENGAGE"};
} // namespace

SnapshotSettingsComponent::SnapshotSettingsComponent (ParamsManager& modelToUse)
    : model (modelToUse)
{
    for (int i = 0; i < numToggles; ++i)
    {
        auto& toggle = toggles[(size_t) i];
        addAndMakeVisible (toggle);
        toggle.setButtonText (toggleNames[i]);
        toggle.setToggleState ((bool) model.getNonAutomatableValue (NonAutomatableParam::recallFlagOf (i)), juce::dontSendNotification);
        toggle.setColour (juce::ToggleButton::textColourId, textColour);
        toggle.setColour (juce::ToggleButton::tickColourId, textColour);
        toggle.setColour (juce::ToggleButton::tickDisabledColourId, textColour);
        toggle.setLookAndFeel (&scaledLookAndFeel);
    }

    for (auto* button : {&cancelButton, &acceptButton})
    {
        button->setColour (juce::TextButton::buttonColourId, buttonFace);
        button->setColour (juce::TextButton::textColourOnId, textColour);
        button->setColour (juce::TextButton::textColourOffId, textColour);
        button->setLookAndFeel (&scaledLookAndFeel);
        addAndMakeVisible (*button);
    }

    addAndMakeVisible (label);
    label.setText ("Select what parameters will be controlled by snapshots.", juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, textColour);
    label.setJustificationType (juce::Justification::centred);

    cancelButton.onClick = [this]
    { cancel(); };
    acceptButton.onClick = [this]
    { accept(); };

    // Comes last because setSize calls resized at once, which places the children set up above.
    setSize (100, 100);
}

void SnapshotSettingsComponent::accept()
{
    for (int i = 0; i < numToggles; ++i)
        model.setNonAutomatableValue (nullptr, NonAutomatableParam::recallFlagOf (i), toggles[(size_t) i].getToggleState());

    closeWindow();
}

void SnapshotSettingsComponent::cancel()
{
    closeWindow();
}

// getPeer finds the native window that holds this component, so the request reaches the outer
// window without this class knowing its type.
void SnapshotSettingsComponent::closeWindow()
{
    // The window deletes itself, and this component with it: nothing may follow this call.
    if (auto* peer = getPeer())
        peer->getComponent().userTriedToCloseWindow();
}

void SnapshotSettingsComponent::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (gradientTop, 0.0f, 0.0f, gradientBottom, 0.0f, (float) getHeight(), false));
    g.fillAll();
}

void SnapshotSettingsComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // At 600 x 300 the margin m is 20, the control width t 160, the column step c 200 and the row
    // height r 30.
    const auto m = juce::roundToInt ((float) w * 0.033333335f);
    const auto t = juce::roundToInt ((float) w * 0.26666668f);
    const auto c = juce::roundToInt ((float) w / 3.0f);
    const auto r = juce::roundToInt ((float) h * 0.1f);
    const auto half = juce::roundToInt ((float) w * 0.5f);

    scaledLookAndFeel.scale = (float) w / 600.0f;

    label.setBounds (m, m, w - 2 * m, r);
    // A width of 10 rounds m down to 0; the lower limit keeps the font height above zero then.
    label.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), juce::jlimit (0.1f, 10000.0f, (float) m), juce::Font::plain));

    // Three columns, starting two rows down to clear the label: at 600 x 300 toggle 4 lands at x =
    // 200 + 20 and y = 3 * 30.
    for (int i = 0; i < numToggles; ++i)
        toggles[(size_t) i].setBounds ((i % 3) * c + m, (i / 3 + 2) * r, t, r);

    // The two buttons lie m to either side of the centre line, at x = 120 and x = 320 for a width
    // of 600.
    cancelButton.setBounds (half - t - m, h - r - m, t, r);
    acceptButton.setBounds (half + m, h - r - m, t, r);
}

float SnapshotSettingsComponent::ScaledLookAndFeel::getToggleFontHeight (const juce::ToggleButton& button) const
{
    // At scale 1 and height 30 this is min (15, 22.5) = 15. In a low button the height decides, so
    // the text still fits.
    return juce::jmin (15.0f * scale, (float) button.getHeight() * 0.75f);
}

void SnapshotSettingsComponent::ScaledLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown)
{
    const auto fontSize = getToggleFontHeight (button);
    const auto tickWidth = fontSize * 1.1f;

    drawTickBox (g, button, 4.0f * scale, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), isHighlighted, isDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (fontSize);

    // Must follow setColour, which would replace the opacity. The tick box is already drawn and is
    // not dimmed by this.
    if (!button.isEnabled())
        g.setOpacity (0.5f);

    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickWidth + 10.0f * scale)).withTrimmedRight (juce::roundToInt (2.0f * scale)),
                      juce::Justification::centredLeft, 10);
}

juce::Font SnapshotSettingsComponent::ScaledLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return {juce::jmin (16.0f * scale, (float) buttonHeight * 0.6f)};
}

} // namespace qvtolm
