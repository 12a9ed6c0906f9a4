#pragma once

#include "controls/FlatLedButton.h"
#include "controls/HighPassKnob.h"
#include "controls/HighPassKnobLookAndFeel.h"

namespace qvtolm
{

// The digital high-pass panel: a dark rounded box with the captions "DIGITAL" and "HPF", the
// frequency knob and the engage button. The knob is enabled exactly while the engage parameter
// is not 0; disabled only dims its value arc. Message thread only.
class HighPassPanel : public juce::Component,
                      public ParamsManager::AutomatableParamListener
{
public:
    HighPassPanel();
    ~HighPassPanel() override;

    // Binding, in this order: the knob, the engage button, then the knob's skew.
    void attachKnobToParameter (ParamsManager& model, int frequencyIndex);
    void attachToParameters (ParamsManager& model, int engageIndex);
    void skewForCentre (double centre);

    // The parameter a component inside the panel stands for: the knob's, the button's (for the
    // button and everything inside it), else -1.
    int getParamIndexForChild (const juce::Component* component) const;

    HighPassKnob& getKnob() { return knob; }
    FlatLedButton& getEngageButton() { return engageButton; }
    HighPassKnobLookAndFeel& getPanelLookAndFeel() { return panelLookAndFeel; }

    int getCaptionY() const { return captionY; }
    int getCaptionHeight() const { return captionHeight; }
    const juce::Font& getCaptionFont() const { return captionFont; }

    void resized() override;
    void paint (juce::Graphics& g) override;

    // ParamsManager::AutomatableParamListener
    void parameterValueChanged (int index, float value) override;

private:
    void followEngage();
    void paintPanel (juce::Graphics& g);

    ParamsManager* manager = nullptr;
    int engageParameter = -1;
    HighPassKnobLookAndFeel panelLookAndFeel;
    HighPassKnob knob;
    FlatLedButton engageButton;
    juce::Font boldFont;
    juce::Font captionFont;
    int captionY = 20;
    int captionHeight = 30;
    float cornerSize = 10.0f;
    int shadowRadius = 25;
    float outlineWidth = 1.2f;
    juce::Image shadowImage;     // the drop shadow at the panel's size
    ScreenImage::Cache onScreen; // box, shadow, outline and captions at screen size

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HighPassPanel)
};

} // namespace qvtolm
