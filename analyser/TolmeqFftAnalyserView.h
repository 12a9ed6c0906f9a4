#pragma once

#include "analyser/QV_FFT_AnalyserView.h"
#include "core/QvParamsManager.h"

/** The product's analyser panel: the analyser view on the instance's engine, the equaliser's
    response subtracted from the "In" curve, and the analyser settings (resolution, speed, slope,
    zoom, freeze, on/off, channel) applied as they change. Message thread only. */
class TolmeqFftAnalyserView : public QV_FFT_AnalyserView,
                              public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    TolmeqFftAnalyserView (QV_FFT_MultiProcessor& engine, juce::QvParamsManager& model);
    ~TolmeqFftAnalyserView() override;

    void nonAutomatableValueChanged (int index, juce::var value) override;

private:
    juce::QvParamsManager& model;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolmeqFftAnalyserView)
};
