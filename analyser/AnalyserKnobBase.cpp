/*
 * Sets up what the choice knobs share: slider style and range, choice labels with their values,
 * and a value label that can be typed into. The label follows the slider through valueChanged(),
 * and typed text comes back through labelTextChanged(). Texts set from code use
 * dontSendNotification, so the two directions do not trigger each other in a loop.
 */
#include "analyser/AnalyserKnobBase.h"

#include "resources/EmbeddedFonts.h"

#include <cmath>

namespace qvtolm
{

AnalyserKnobBase::AnalyserKnobBase()
    : KnobSlider ({250.0f, false}, 1.0f)
    , font (EmbeddedFonts::createFont (EmbeddedFonts::Face::calibriRegular))
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    valueLabel.setFont (font.withHeight (12.0f));
    valueLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xfff5f5dc));
    valueLabel.setColour (juce::Label::outlineColourId, juce::Colour (0xff000000));
    valueLabel.setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0xff000000));
    valueLabel.setColour (juce::Label::textColourId, valueTextColour);
    valueLabel.setColour (juce::Label::textWhenEditingColourId, valueTextColour);
    // The label hands its explicit colours on to the text editor it opens.
    valueLabel.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xfff5f5dc));
    valueLabel.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff000000));
    valueLabel.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xfff5f5dc));
    valueLabel.setJustificationType (juce::Justification::centredBottom);
    valueLabel.setAlwaysOnTop (true);
    valueLabel.setOpaque (true);
    valueLabel.addListener (this);

    caption.setFont (font.withHeight (17.0f));
    caption.setColour (juce::Label::textColourId, juce::Colour (0xffb3b6bd));
    caption.setJustificationType (juce::Justification::centred);

    // Radians clockwise from the top: 225 to 495 degrees, a sweep of 270 with its middle at the
    // top. The last argument stops the knob at its ends.
    setRotaryParameters (3.9269910f, 8.6393795f, true);
}

AnalyserKnobBase::~AnalyserKnobBase()
{
    valueLabel.removeListener (this);
}

void AnalyserKnobBase::configureChoiceKnob (const juce::String& captionText, const juce::StringArray& choiceTexts, float minimum,
                                            float maximum, float interval, float newResetValue, float newFineFactor, bool useValueLabel)
{
    caption.setText (captionText, juce::dontSendNotification);
    showValueLabel = useValueLabel;
    fineFactor = newFineFactor;
    // Intervals are decimal steps; taken straight from float, 0.1f would snap 0 on -6..6 to
    // 9e-8 and the knob would write that back over a stored 0.
    const double decimalInterval = std::round ((double) interval * 1.0e6) / 1.0e6;
    // An interval such as 1e-7 rounds to 0 at six decimals; the raw one is used then, because 0
    // would switch snapping off.
    setRange (minimum, maximum, decimalInterval > 0.0 ? decimalInterval : (double) interval);
    resetValue = newResetValue;

    const int n = choiceTexts.size();
    // Spreads the choice values evenly: five texts on -6 to 6 give a step of 3 and the values -6,
    // -3, 0, 3 and 6. A single text gets the minimum.
    const float step = n > 1 ? (maximum - minimum) / (float) (n - 1) : 0.0f;
    for (int i = 0; i < n; ++i)
    {
        auto* label = choiceLabels.add (new AnalyserChoiceLabel());
        label->setChoiceValue ((double) ((float) i * step + minimum));
        label->setText (choiceTexts[i], juce::dontSendNotification);
    }
}

void AnalyserKnobBase::mouseEnter (const juce::MouseEvent&)
{
    if (showValueLabel)
        valueLabel.setVisible (true);
}

void AnalyserKnobBase::mouseExit (const juce::MouseEvent&)
{
    if (showValueLabel)
        valueLabel.setVisible (false);
}

void AnalyserKnobBase::mouseDown (const juce::MouseEvent&)
{
}

void AnalyserKnobBase::mouseDoubleClick (const juce::MouseEvent&)
{
    if (!showValueLabel)
        return;
    // The label must be showing before its editor opens, since a hidden component cannot take the
    // keyboard focus.
    if (!valueLabel.isVisible())
        valueLabel.setVisible (true);
    valueLabel.showEditor();
    if (auto* editor = valueLabel.getCurrentTextEditor())
        editor->setJustification (juce::Justification::centred);
}

void AnalyserKnobBase::valueChanged()
{
    if (showValueLabel)
        valueLabel.setText (getTextFromValue (getValue()), juce::dontSendNotification);
}

void AnalyserKnobBase::labelTextChanged (juce::Label* label)
{
    if (label != &valueLabel)
        return;

    const auto text = valueLabel.getText();
    // Without a custom parser, text holding no number reads as 0. Infinite and NaN results are
    // dropped, which leaves the old value to be written back into the label.
    const double v = valueFromTextFunction != nullptr ? valueFromTextFunction (text) : (double) (float) text.getDoubleValue();
    if (std::isfinite (v))
        setValue ((float) v, juce::sendNotificationAsync);
    // Also when the value stays: the label shows the value, never the raw typed text.
    valueChanged();
}

void AnalyserKnobBase::editorHidden (juce::Label* label, juce::TextEditor&)
{
    // While the pointer is still over the knob the label stays, and mouseExit() hides it later.
    if (label == &valueLabel && showValueLabel && !isMouseOver (false))
        valueLabel.setVisible (false);
}

} // namespace qvtolm
