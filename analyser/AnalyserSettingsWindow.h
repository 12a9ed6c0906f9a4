#pragma once

#include "analyser/AnalyserSettingsComponent.h"
#include "controls/SettingsWindowBase.h"

namespace qvtolm
{

/** The always-on-top window "QV TOLM Analyser Settings" around the analyser settings. Escape
    (without Shift, Ctrl or Alt) and the close button delete it, so it must be created with new;
    its owner keeps only a weak reference. */
class AnalyserSettingsWindow : public SettingsWindowBase
{
public:
    explicit AnalyserSettingsWindow (ParamsManager& model);
    ~AnalyserSettingsWindow() override;

    AnalyserSettingsComponent& getSettingsComponent() { return contentAs<AnalyserSettingsComponent>(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyserSettingsWindow)
};

} // namespace qvtolm
