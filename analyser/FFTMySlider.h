#pragma once

#include "analyser/SliderValueLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Base of the analyser settings knobs: a stepped rotary knob with a caption, clickable choice
    texts round it and an optional value label below it, shown while the mouse is over the knob
    and editable by double-click. The slider's own press handling is switched off; the concrete
    knob drags. Message thread only. */
class FFTMySlider : public juce::Slider,
                    public juce::Label::Listener
{
public:
    FFTMySlider();
    ~FFTMySlider() override;

    /** Called once before the first layout. Needs at least two choices. */
    void configureChoiceKnob (const juce::String& captionText, const juce::StringArray& choiceTexts, float minimum,
                              float maximum, float interval, float newResetValue, float newFineFactor, bool useValueLabel);

    virtual void setBoundsAndLayout (const int& x, const int& y, const int& width, const int& height) = 0;
    virtual void setPartsTransform (const juce::AffineTransform& transform) = 0;

    // juce::Component
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;

    // juce::Slider: the value label follows the value.
    void valueChanged() override;

    // juce::Label::Listener
    void labelTextChanged (juce::Label* label) override;
    void editorHidden (juce::Label* label, juce::TextEditor& editor) override;

    /** The event's modifier flags without the three mouse-button flags. */
    static int keyboardModifiersOf (const juce::ModifierKeys& modifiers);

    // A press with exactly these keyboard modifiers resets; with exactly the fine ones, drags and
    // wheel steps are scaled by the fine factor. The menu bar sets both per host.
    int resetModifier = juce::ModifierKeys::ctrlModifier;
    int fineModifier = juce::ModifierKeys::shiftModifier;

    int getNumChoices() const { return choiceLabels.size(); }
    SliderValueLabel* getChoiceLabel (int index) const { return choiceLabels[index]; }
    juce::Label& getValueLabel() { return valueLabel; }
    SliderDescLabel& getCaption() { return caption; }
    bool usesValueLabel() const { return showValueLabel; }
    float getResetValue() const { return resetValue; }
    float getFineFactor() const { return fineFactor; }
    const juce::Font& getKnobFont() const { return font; }

protected:
    juce::Label valueLabel;
    bool showValueLabel = true;
    SliderDescLabel caption;
    juce::OwnedArray<SliderValueLabel> choiceLabels;
    juce::Colour choiceTextColour{0xffb3b6bd};
    juce::Time lastWheelTime{0};
    juce::Font font;
    juce::Colour valueTextColour{0xff181419};
    float valueAtPress = 0.0f;
    float pressY = 0.0f;
    float lastY = 0.0f;
    float resetValue = 0.0f;
    float fineFactor = 1.0f;
    bool fineActive = false;
    bool altActive = false;
    bool clickHandled = false;

private:
    void reanchor();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FFTMySlider)
};
