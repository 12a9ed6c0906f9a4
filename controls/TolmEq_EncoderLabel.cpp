/*
 * Passes the mouse events it receives on to the knob that owns the label, so pressing, dragging,
 * scrolling or double-clicking the text acts on the knob. The pointer entering or leaving also
 * shows or hides the owner's value label. The owner is held by reference and must outlive this
 * component.
 */
#include "controls/TolmEq_EncoderLabel.h"

#include "controls/TolmEq_Encoder.h"

TolmEq_EncoderLabel::TolmEq_EncoderLabel (TolmEq_Encoder& ownerKnob)
    : owner (ownerKnob)
{
}

void TolmEq_EncoderLabel::setLines (const juce::StringArray& newLines)
{
    lines = newLines;
    repaint();
}

void TolmEq_EncoderLabel::setFont (const juce::Font& newFont)
{
    font = newFont;
    repaint();
}

void TolmEq_EncoderLabel::mouseEnter (const juce::MouseEvent&)
{
    owner.showValueLabel();
}

void TolmEq_EncoderLabel::mouseExit (const juce::MouseEvent&)
{
    // A double click here opened the editor, so the next exit leaves the value label up; the flag
    // is then cleared and later exits hide it again.
    if (!editorOpenedHere)
        owner.hideValueLabel();
    editorOpenedHere = false;
}

void TolmEq_EncoderLabel::mouseDown (const juce::MouseEvent& e)
{
    // The event is passed on unconverted: its coordinates stay relative to this label for press
    // and drag alike, so differences between them still hold.
    owner.mouseDown (e);
}

void TolmEq_EncoderLabel::mouseDrag (const juce::MouseEvent& e)
{
    owner.mouseDrag (e);
}

void TolmEq_EncoderLabel::mouseUp (const juce::MouseEvent& e)
{
    owner.mouseUp (e);
}

void TolmEq_EncoderLabel::mouseDoubleClick (const juce::MouseEvent& e)
{
    editorOpenedHere = true;
    owner.mouseDoubleClick (e);
}

void TolmEq_EncoderLabel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    owner.mouseWheelMove (e, wheel);
}

void TolmEq_EncoderLabel::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    owner.modifierKeysChanged (modifiers);
}

void TolmEq_EncoderLabel::paint (juce::Graphics& g)
{
    // Without this return an empty list would divide by zero below.
    if (lines.isEmpty())
        return;

    g.setColour (colour);
    g.setFont (font);
    // Whole pixels only: 25 pixels for two lines gives rows of 12 and leaves one pixel free at the
    // bottom.
    const int rowHeight = getHeight() / lines.size();
    for (int i = 0; i < lines.size(); ++i)
        g.drawFittedText (lines[i], 0, i * rowHeight, getWidth(), rowHeight, juce::Justification::centred, 1, 0.0f);
}
