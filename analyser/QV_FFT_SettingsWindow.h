#pragma once

#include "analyser/QV_FFT_SettingsComponent.h"

/** The always-on-top window "QV TOLM Analyser Settings". Escape (without Shift, Ctrl or Alt)
    and the close button delete it, so it must be created with new; its owner keeps only a
    weak reference. */
class QV_FFT_SettingsWindow : public juce::DocumentWindow
{
public:
    explicit QV_FFT_SettingsWindow (juce::QvParamsManager& model);
    ~QV_FFT_SettingsWindow() override;

    bool keyPressed (const juce::KeyPress& key) override;
    void closeButtonPressed() override;

    QV_FFT_SettingsComponent& getSettingsComponent() { return component; }

private:
    QV_FFT_SettingsComponent component;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_FFT_SettingsWindow)
};
