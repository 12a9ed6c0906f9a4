#pragma once

#include "analyser/QV_FFT_SettingsComponent.h"
#include "controls/SettingsWindowBase.h"

/** The always-on-top window "QV TOLM Analyser Settings" around the analyser settings. Escape
    (without Shift, Ctrl or Alt) and the close button delete it, so it must be created with new;
    its owner keeps only a weak reference. */
class QV_FFT_SettingsWindow : public qvtolm::SettingsWindowBase
{
public:
    explicit QV_FFT_SettingsWindow (qvtolm::ParamsManager& model);
    ~QV_FFT_SettingsWindow() override;

    QV_FFT_SettingsComponent& getSettingsComponent() { return contentAs<QV_FFT_SettingsComponent>(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_FFT_SettingsWindow)
};
