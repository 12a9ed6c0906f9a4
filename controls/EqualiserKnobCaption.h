#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

class EqualiserKnob;

/** The caption left of an equaliser knob: the words of its parameter's name, one per line. It
    acts as part of the knob: presses, drags, wheel steps and double-clicks go to the knob, and
    hovering shows the knob's value label.
    The lines are laid out in the text box, one row each; the font is taller than a row, so the
    component is the text box grown to hold every glyph whole, and only the text box takes the
    mouse. */
class EqualiserKnobCaption : public juce::Component
{
public:
    explicit EqualiserKnobCaption (EqualiserKnob& owner);

    void setLines (const juce::StringArray& newLines);
    const juce::StringArray& getLines() const { return lines; }
    void setFont (const juce::Font& newFont);
    const juce::Font& getFont() const { return font; }
    juce::Colour getColour() const { return colour; }

    /** Places the text box (in the parent's coordinates); the bounds follow. */
    void setTextBox (juce::Rectangle<int> boxInParent);
    /** The text box in the parent's coordinates. */
    juce::Rectangle<int> getTextBox() const { return textBox; }
    /** Where line i is laid out, in the component's coordinates. */
    juce::Rectangle<int> getRow (int line) const;

    bool hitTest (int x, int y) override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    // While a drag that began here goes on, the modifier changes come here, not to the knob.
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    void paint (juce::Graphics& g) override;

private:
    void fitBoundsToGlyphs();

    juce::StringArray lines;
    juce::Colour colour{0xffe8e8e8};
    juce::Font font;
    EqualiserKnob& owner;
    // The first exit after a double-click here leaves the label whose editor it opened.
    bool editorOpenedHere = false;
    juce::Rectangle<int> textBox;
    juce::Point<int> textOrigin; // the text box's top-left in the component

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqualiserKnobCaption)
};

} // namespace qvtolm
