/*
 * Shows a toggle for each parameter that snapshots may control and stores the choices in the
 * model. The constructor reads the recall flags into the toggles, and from then on clicks change
 * only the toggles. Accepting writes them all back before closing, while cancelling just closes.
 * resized() derives the whole layout from the component's size and hands the matching scale to the
 * look and feel, which sizes ticks and text with it.
 */
#include "editor/SettingsComponent.h"

#include "core/ParameterIndices.h"

using namespace juce;

namespace
{
const Colour textColour{0xffb3b6bd};
const Colour buttonFace{0xff1e1e1e};
const Colour gradientTop{0xff43464d};
const Colour gradientBottom{0xff252629};

// The order is binding: entry i labels toggle i, which reads and writes recallFlagOf (i). Moving a
// name alone would attach it to another parameter's flag.
const char* const toggleNames[SettingsComponent::numToggles] = {
    "ENGAGE", "LO BOOST", "LO CUT", "LO Hz", "HI BOOST CURVE", "HI BOOST",
    "HI BOOST KHz", "HI CUT", "HI CUT KHz", "GAIN", "HPF FREQUENCY", "HPF ENGAGE"};
} // namespace

SettingsComponent::SettingsComponent (qvtolm::ParamsManager& modelToUse)
    : model (modelToUse)
{
    for (int i = 0; i < numToggles; ++i)
    {
        auto& toggle = toggles[(size_t) i];
        addAndMakeVisible (toggle);
        toggle.setButtonText (toggleNames[i]);
        toggle.setToggleState ((bool) model.getNonAutomatableValue (qvtolm::NonAutomatableParam::recallFlagOf (i)), dontSendNotification);
        toggle.setColour (ToggleButton::textColourId, textColour);
        toggle.setColour (ToggleButton::tickColourId, textColour);
        toggle.setColour (ToggleButton::tickDisabledColourId, textColour);
        // The toggle keeps a pointer to this look and feel, which must therefore stay alive as
        // long as the toggle uses it.
        toggle.setLookAndFeel (&scaledLookAndFeel);
    }

    for (auto* button : {&cancelButton, &acceptButton})
    {
        button->setColour (TextButton::buttonColourId, buttonFace);
        button->setColour (TextButton::textColourOnId, textColour);
        button->setColour (TextButton::textColourOffId, textColour);
        button->setLookAndFeel (&scaledLookAndFeel);
        addAndMakeVisible (*button);
    }

    addAndMakeVisible (label);
    label.setText ("Select what parameters will be controlled by snapshots.", dontSendNotification);
    label.setColour (Label::textColourId, textColour);
    label.setJustificationType (Justification::centred);

    cancelButton.onClick = [this]
    { cancel(); };
    acceptButton.onClick = [this]
    { accept(); };

    setSize (100, 100);
}

// Writes every flag, changed or not. Closing has to come last because it destroys the toggles
// being read.
void SettingsComponent::accept()
{
    for (int i = 0; i < numToggles; ++i)
        model.setNonAutomatableValue (nullptr, qvtolm::NonAutomatableParam::recallFlagOf (i), toggles[(size_t) i].getToggleState());

    closeWindow();
}

// Needs no undo, since the edited states exist only in the toggles.
void SettingsComponent::cancel()
{
    closeWindow();
}

// Asks the top-level window to close through its own handler. Without a peer, that is, when not on
// the desktop, nothing happens.
void SettingsComponent::closeWindow()
{
    // The window deletes itself, and this component with it: nothing may follow this call.
    if (auto* peer = getPeer())
        peer->getComponent().userTriedToCloseWindow();
}

void SettingsComponent::paint (Graphics& g)
{
    g.setGradientFill (ColourGradient (gradientTop, 0.0f, 0.0f, gradientBottom, 0.0f, (float) getHeight(), false));
    g.fillAll();
}

// At 600 by 400 the scale is 1, with m = 20, t = 160, c = 200 and r = 40. Toggle 4 is then in
// column 1 and row 1, at x = 220 and y = 120, and the buttons sit at x = 120 and x = 320, both at
// y = 340.
void SettingsComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto m = roundToInt ((float) w * 0.033333335f);
    const auto t = roundToInt ((float) w * 0.26666668f);
    const auto c = roundToInt ((float) w / 3.0f);
    const auto r = roundToInt ((float) h * 0.1f);
    const auto half = roundToInt ((float) w * 0.5f);

    scaledLookAndFeel.scale = (float) w / 600.0f;

    label.setBounds (m, m, w - 2 * m, r);
    // At very small widths m rounds to 0; the lower limit keeps the font height above zero.
    label.setFont (Font (Font::getDefaultSansSerifFontName(), jlimit (0.1f, 10000.0f, (float) m), Font::plain));

    for (int i = 0; i < numToggles; ++i)
        toggles[(size_t) i].setBounds ((i % 3) * c + m, (i / 3 + 2) * r, t, r);

    cancelButton.setBounds (half - t - m, h - r - m, t, r);
    acceptButton.setBounds (half + m, h - r - m, t, r);
}

// Takes the smaller of the scaled size and three quarters of the button: at scale 1, a height of
// 40 gives 15 and a height of 16 gives 12.
float SettingsComponent::ScaledLookAndFeel::getToggleFontHeight (const ToggleButton& button) const
{
    return jmin (15.0f * scale, (float) button.getHeight() * 0.75f);
}

void SettingsComponent::ScaledLookAndFeel::drawToggleButton (Graphics& g, ToggleButton& button, bool isHighlighted, bool isDown)
{
    const auto fontSize = getToggleFontHeight (button);
    const auto tickWidth = fontSize * 1.1f;

    drawTickBox (g, button, 4.0f * scale, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), isHighlighted, isDown);

    g.setColour (button.findColour (ToggleButton::textColourId));
    g.setFont (fontSize);

    // Has to follow setColour(), since it changes the opacity of the colour in use; the tick box
    // is already drawn and gets the enabled state separately.
    if (!button.isEnabled())
        g.setOpacity (0.5f);

    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds().withTrimmedLeft (roundToInt (tickWidth + 10.0f * scale)).withTrimmedRight (roundToInt (2.0f * scale)),
                      Justification::centredLeft, 10);
}

// At scale 1, a height of 40 gives 16 and a height of 20 gives 12.
Font SettingsComponent::ScaledLookAndFeel::getTextButtonFont (TextButton&, int buttonHeight)
{
    return {jmin (16.0f * scale, (float) buttonHeight * 0.6f)};
}
