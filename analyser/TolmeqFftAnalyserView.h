#pragma once

#include "analyser/QV_FFT_AnalyserView.h"
#include "core/ParamsManager.h"

/** The product's analyser panel: the analyser view on the instance's engine, the equaliser's
    response subtracted from the "In" curve, and the analyser settings (resolution, speed, slope,
    zoom, freeze, on/off, channel) applied as they change. Message thread only. */
class TolmeqFftAnalyserView : public QV_FFT_AnalyserView,
                              public qvtolm::ParamsManager::NonAutomatableParamListener
{
public:
    TolmeqFftAnalyserView (QV_FFT_MultiProcessor& engine, qvtolm::ParamsManager& model);
    ~TolmeqFftAnalyserView() override;

    void nonAutomatableValueChanged (int index, juce::var value) override;

private:
    qvtolm::ParamsManager& model;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolmeqFftAnalyserView)
};
