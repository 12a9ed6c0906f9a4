#pragma once

#include "analyser/AnalyserButton.h"
#include "analyser/AnalyserChoiceKnob.h"
#include "analyser/AnalyserPowerButton.h"
#include "core/ParamsManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** Content of the analyser settings window: the analyser's on/off, resolution, speed, slope,
    zoom, freeze, channel and height controls. Each control shows the stored value at creation
    and writes a change back with no source, only when it differs from the stored value. Follows
    "ANALYSER ON/OFF" when it changes elsewhere. Sizes are a 720 x 200 panel times the editor's
    scale factor. Message thread only. */
class AnalyserSettingsComponent : public juce::Component,
                                  public ParamsManager::NonAutomatableParamListener
{
public:
    explicit AnalyserSettingsComponent (ParamsManager& model);
    ~AnalyserSettingsComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void nonAutomatableValueChanged (int index, juce::var value) override;

    void writeChannel (int channel);
    void writeHeight();

    void renderChannelIcon (int mode, juce::Image& image, int w, int h, juce::Colour colour) const;
    void renderHeightIcon (float boxHeight, juce::Image& image, int w, int h, juce::Colour colour) const;

    AnalyserChoiceKnob& getResolutionKnob() { return resolutionKnob; }
    AnalyserChoiceKnob& getSpeedKnob() { return speedKnob; }
    AnalyserChoiceKnob& getSlopeKnob() { return slopeKnob; }
    AnalyserChoiceKnob& getZoomKnob() { return zoomKnob; }
    // The four knobs in their order, for the owner to hand them the modifier keys.
    std::array<AnalyserChoiceKnob*, 4> getKnobs() { return {&resolutionKnob, &speedKnob, &slopeKnob, &zoomKnob}; }
    AnalyserPowerButton& getPowerButton() { return powerButton; }
    AnalyserButton& getFreezeButton() { return freezeButton; }
    AnalyserButton& getHeightButton (int i) { return heightButtons[(size_t) juce::jlimit (0, 2, i)]; }
    AnalyserButton& getChannelButton (int i) { return channelButtons[(size_t) juce::jlimit (0, 2, i)]; }
    juce::Label& getPowerCaption() { return powerCaption; }
    juce::Label& getChannelCaption() { return channelCaption; }
    juce::Label& getWindowSizeCaption() { return windowSizeCaption; }

private:
    void writeBack (int index, const juce::var& newValue);
    void installKnobTextFunctions();
    void refreshValueLabel (AnalyserChoiceKnob& knob);
    juce::var stored (int index) const { return model.getNonAutomatableValue (index); }

    ParamsManager& model;
    juce::Label powerCaption;
    AnalyserChoiceKnob resolutionKnob;
    AnalyserChoiceKnob speedKnob;
    AnalyserChoiceKnob slopeKnob;
    AnalyserChoiceKnob zoomKnob;
    AnalyserPowerButton powerButton;
    AnalyserButton freezeButton;
    juce::Label windowSizeCaption;
    std::array<AnalyserButton, 3> heightButtons;
    juce::Label channelCaption;
    std::array<AnalyserButton, 3> channelButtons;
    float scale = 1.0f;
    juce::Font font;
    bool listensToOnOff = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyserSettingsComponent)
};

} // namespace qvtolm
