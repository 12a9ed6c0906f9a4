#pragma once

#include "controls/TolmEq_FilterSlider.h"
#include "controls/TolmEq_FilterSlider_LAF.h"
#include "controls/TolmEq_FlatButton.h"

// The digital high-pass panel: a dark rounded box with the captions "DIGITAL" and "HPF", the
// frequency knob and the engage button. The knob is enabled exactly while the engage parameter
// is not 0; disabled only dims its value arc. Message thread only.
class TolmEq_DigitalHpfPanel : public juce::Component,
                               public qvtolm::ParamsManager::AutomatableParamListener
{
public:
    TolmEq_DigitalHpfPanel();
    ~TolmEq_DigitalHpfPanel() override;

    // Binding, in this order: the knob, the engage button, then the knob's skew.
    void attachKnobToParameter (qvtolm::ParamsManager& model, int frequencyIndex);
    void attachToParameters (qvtolm::ParamsManager& model, int engageIndex);
    void skewForCentre (double centre);

    // The parameter a component inside the panel stands for: the knob's, the button's (for the
    // button and everything inside it), else -1.
    int getParamIndexForChild (const juce::Component* component) const;

    TolmEq_FilterSlider& getKnob() { return knob; }
    TolmEq_FlatButton& getEngageButton() { return engageButton; }
    TolmEq_FilterSlider_LAF& getPanelLookAndFeel() { return panelLookAndFeel; }

    int getCaptionY() const { return captionY; }
    int getCaptionHeight() const { return captionHeight; }
    const juce::Font& getCaptionFont() const { return captionFont; }

    void resized() override;
    void paint (juce::Graphics& g) override;

    // juce::ParamsManager::AutomatableParamListener
    void parameterValueChanged (int index, float value) override;

private:
    void followEngage();
    void paintPanel (juce::Graphics& g);

    qvtolm::ParamsManager* manager = nullptr;
    int engageParameter = -1;
    TolmEq_FilterSlider_LAF panelLookAndFeel;
    TolmEq_FilterSlider knob;
    TolmEq_FlatButton engageButton;
    juce::Font boldFont;
    juce::Font captionFont;
    int captionY = 20;
    int captionHeight = 30;
    float cornerSize = 10.0f;
    int shadowRadius = 25;
    float outlineWidth = 1.2f;
    juce::Image shadowImage;           // the drop shadow at the panel's size
    TolmEqScreenImage::Cache onScreen; // box, shadow, outline and captions at screen size

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolmEq_DigitalHpfPanel)
};
