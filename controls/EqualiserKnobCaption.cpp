/*
 * Draws the caption of an equaliser knob and passes the mouse on to that knob. A change of lines,
 * font or text box goes through fitBoundsToGlyphs(), which measures the glyphs and grows the
 * component round them. It leaves textOrigin behind, from which painting and hit testing find the
 * text box again. The caption holds a reference to its knob and must not outlive it.
 */
#include "controls/EqualiserKnobCaption.h"

#include "controls/EqualiserKnob.h"
#include "controls/ScreenImage.h"

namespace qvtolm
{

EqualiserKnobCaption::EqualiserKnobCaption (EqualiserKnob& ownerKnob)
    : owner (ownerKnob)
{
    ScreenImage::cacheOnScreen (*this);
}

void EqualiserKnobCaption::setLines (const juce::StringArray& newLines)
{
    lines = newLines;
    fitBoundsToGlyphs();
    repaint();
}

void EqualiserKnobCaption::setFont (const juce::Font& newFont)
{
    font = newFont;
    fitBoundsToGlyphs();
    repaint();
}

void EqualiserKnobCaption::setTextBox (juce::Rectangle<int> boxInParent)
{
    textBox = boxInParent;
    fitBoundsToGlyphs();
}

juce::Rectangle<int> EqualiserKnobCaption::getRow (int line) const
{
    // Whole-number division: a box 25 high with three lines gives rows of 8 and leaves the last
    // pixel unused. Without lines the height is 0, which avoids dividing by zero.
    const int rowHeight = lines.isEmpty() ? 0 : textBox.getHeight() / lines.size();
    return {textOrigin.x, textOrigin.y + line * rowHeight, textBox.getWidth(), rowHeight};
}

void EqualiserKnobCaption::fitBoundsToGlyphs()
{
    if (textBox.isEmpty())
    {
        textOrigin = {};
        setBounds (textBox);
        return;
    }

    // The ink of every line as paint lays it out, with a pixel of edge smoothing round it.
    auto area = textBox.withZeroOrigin();
    juce::Rectangle<float> ink;
    const int rowHeight = lines.isEmpty() ? 0 : textBox.getHeight() / lines.size();
    for (int i = 0; i < lines.size(); ++i)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (font, lines[i], 0.0f, (float) (i * rowHeight), (float) textBox.getWidth(), (float) rowHeight,
                              juce::Justification::centred, 1, 0.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        // A blank line has no outline and is left out, since its empty bounds would otherwise pull
        // the union towards the origin.
        if (!outline.isEmpty())
            ink = ink.isEmpty() ? outline.getBounds() : ink.getUnion (outline.getBounds());
    }
    if (!ink.isEmpty())
        area = area.getUnion (ink.expanded (1.0f).getSmallestIntegerContainer());

    // Growing the area must not shift the text in the parent. For a 40 by 16 box at (10, 50) whose
    // ink needs 3 pixels above and below, the area is (0, -3, 40, 22), the origin (0, 3) and the
    // bounds (10, 47, 40, 22), so the box still begins at 47 + 3 = 50.
    textOrigin = -area.getPosition();
    setBounds (area + textBox.getPosition());
}

bool EqualiserKnobCaption::hitTest (int x, int y)
{
    // textBox is kept in the parent's coordinates, so it is moved to textOrigin before the test.
    return textBox.withPosition (textOrigin).contains (x, y);
}

void EqualiserKnobCaption::mouseEnter (const juce::MouseEvent&)
{
    owner.showValueLabel();
}

void EqualiserKnobCaption::mouseExit (const juce::MouseEvent&)
{
    if (!editorOpenedHere)
        owner.hideValueLabel();
    // Cleared on every exit, so the exception holds for one exit and the next one hides the label
    // again.
    editorOpenedHere = false;
}

void EqualiserKnobCaption::mouseDown (const juce::MouseEvent& e)
{
    // The event is passed on unconverted, so its position stays relative to the caption, not the
    // knob.
    owner.mouseDown (e);
}

void EqualiserKnobCaption::mouseDrag (const juce::MouseEvent& e)
{
    owner.mouseDrag (e);
}

void EqualiserKnobCaption::mouseUp (const juce::MouseEvent& e)
{
    owner.mouseUp (e);
}

void EqualiserKnobCaption::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Set before the knob handles the double-click, so an exit arriving during that call already
    // finds it.
    editorOpenedHere = true;
    owner.mouseDoubleClick (e);
}

void EqualiserKnobCaption::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    owner.mouseWheelMove (e, wheel);
}

void EqualiserKnobCaption::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    owner.modifierKeysChanged (modifiers);
}

void EqualiserKnobCaption::paint (juce::Graphics& g)
{
    if (lines.isEmpty())
        return;

    g.setColour (colour);
    g.setFont (font);
    // Font, row size, justification and line limit have to match those measured in
    // fitBoundsToGlyphs(), or glyphs could be cut off at the component's edge.
    for (int i = 0; i < lines.size(); ++i)
        g.drawFittedText (lines[i], getRow (i), juce::Justification::centred, 1, 0.0f);
}

} // namespace qvtolm
