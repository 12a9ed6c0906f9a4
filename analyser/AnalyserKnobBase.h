#pragma once

#include "analyser/AnalyserChoiceLabel.h"
#include "controls/KnobSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** Base of the analyser settings knobs: a stepped rotary knob with a caption, clickable choice
    texts round it and an optional value label below it, shown while the mouse is over the knob
    and editable by double-click. The slider's own press handling is switched off; the concrete
    knob drags (250 px for the full range, held at the ends). Message thread only. */
class AnalyserKnobBase : public KnobSlider,
                         public juce::Label::Listener
{
public:
    AnalyserKnobBase();
    ~AnalyserKnobBase() override;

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

    // juce::Slider: the value label follows the value.
    void valueChanged() override;

    // juce::Label::Listener
    void labelTextChanged (juce::Label* label) override;
    void editorHidden (juce::Label* label, juce::TextEditor& editor) override;

    int getNumChoices() const { return choiceLabels.size(); }
    AnalyserChoiceLabel* getChoiceLabel (int index) const { return choiceLabels[index]; }
    juce::Label& getValueLabel() { return valueLabel; }
    AnalyserCaptionLabel& getCaption() { return caption; }
    bool usesValueLabel() const { return showValueLabel; }
    float getResetValue() const { return resetValue; }
    const juce::Font& getKnobFont() const { return font; }

protected:
    juce::Label valueLabel;
    bool showValueLabel = true;
    AnalyserCaptionLabel caption;
    juce::OwnedArray<AnalyserChoiceLabel> choiceLabels;
    juce::Colour choiceTextColour{0xffb3b6bd};
    juce::Font font;
    juce::Colour valueTextColour{0xff181419};
    float resetValue = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyserKnobBase)
};

} // namespace qvtolm
