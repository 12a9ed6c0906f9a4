#pragma once

#include "analyser/AnalyserView.h"
#include "core/ParamsManager.h"

namespace qvtolm
{

/** The product's analyser panel: the analyser view on the instance's engine, the equaliser's
    response subtracted from the "In" curve, and the analyser settings (resolution, speed, slope,
    zoom, freeze, on/off, channel) applied as they change. Message thread only. */
class AnalyserPanel : public AnalyserView,
                      public ParamsManager::NonAutomatableParamListener
{
public:
    AnalyserPanel (AnalysisEngine& engine, ParamsManager& model);
    ~AnalyserPanel() override;

    void nonAutomatableValueChanged (int index, juce::var value) override;

private:
    ParamsManager& model;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyserPanel)
};

} // namespace qvtolm
