#pragma once

#include "analyser/QV_FFT_Button.h"
#include "analyser/QV_FFT_MainButton.h"
#include "analyser/QV_FFT_RotarySlider.h"
#include "core/ParamsManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Content of the analyser settings window: the analyser's on/off, resolution, speed, slope,
    zoom, freeze, channel and height controls. Each control shows the stored value at creation
    and writes a change back with no source, only when it differs from the stored value. Follows
    "ANALYSER ON/OFF" when it changes elsewhere. Sizes are a 720 x 200 panel times the editor's
    scale factor. Message thread only. */
class QV_FFT_SettingsComponent : public juce::Component,
                                 public qvtolm::ParamsManager::NonAutomatableParamListener
{
public:
    explicit QV_FFT_SettingsComponent (qvtolm::ParamsManager& model);
    ~QV_FFT_SettingsComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void nonAutomatableValueChanged (int index, juce::var value) override;

    void writeChannel (int channel);
    void writeHeight();

    void renderChannelIcon (int mode, juce::Image& image, int w, int h, juce::Colour colour) const;
    void renderHeightIcon (float boxHeight, juce::Image& image, int w, int h, juce::Colour colour) const;

    QV_FFT_RotarySlider& getResolutionKnob() { return resolutionKnob; }
    QV_FFT_RotarySlider& getSpeedKnob() { return speedKnob; }
    QV_FFT_RotarySlider& getSlopeKnob() { return slopeKnob; }
    QV_FFT_RotarySlider& getZoomKnob() { return zoomKnob; }
    // The four knobs in their order, for the owner to hand them the modifier keys.
    std::array<QV_FFT_RotarySlider*, 4> getKnobs() { return {&resolutionKnob, &speedKnob, &slopeKnob, &zoomKnob}; }
    QV_FFT_MainButton& getPowerButton() { return powerButton; }
    QV_FFT_Button& getFreezeButton() { return freezeButton; }
    QV_FFT_Button& getHeightButton (int i) { return heightButtons[(size_t) juce::jlimit (0, 2, i)]; }
    QV_FFT_Button& getChannelButton (int i) { return channelButtons[(size_t) juce::jlimit (0, 2, i)]; }
    juce::Label& getPowerCaption() { return powerCaption; }
    juce::Label& getChannelCaption() { return channelCaption; }
    juce::Label& getWindowSizeCaption() { return windowSizeCaption; }

private:
    void writeBack (int index, const juce::var& newValue);
    void installKnobTextFunctions();
    void refreshValueLabel (QV_FFT_RotarySlider& knob);
    juce::var stored (int index) const { return model.getNonAutomatableValue (index); }

    qvtolm::ParamsManager& model;
    juce::Label powerCaption;
    QV_FFT_RotarySlider resolutionKnob;
    QV_FFT_RotarySlider speedKnob;
    QV_FFT_RotarySlider slopeKnob;
    QV_FFT_RotarySlider zoomKnob;
    QV_FFT_MainButton powerButton;
    QV_FFT_Button freezeButton;
    juce::Label windowSizeCaption;
    std::array<QV_FFT_Button, 3> heightButtons;
    juce::Label channelCaption;
    std::array<QV_FFT_Button, 3> channelButtons;
    float scale = 1.0f;
    juce::Font font;
    bool listensToOnOff = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_FFT_SettingsComponent)
};
