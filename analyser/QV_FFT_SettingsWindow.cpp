#include "analyser/QV_FFT_SettingsWindow.h"

QV_FFT_SettingsWindow::QV_FFT_SettingsWindow (juce::QvParamsManager& model)
    : juce::DocumentWindow ("QV TOLM Analyser Settings", juce::Colour (0xff36383d), juce::DocumentWindow::closeButton, true)
    , component (model)
{
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    setContentNonOwned (&component, true);
    setAlwaysOnTop (true);
}

QV_FFT_SettingsWindow::~QV_FFT_SettingsWindow()
{
    // The component is a member: take it out before it goes, ahead of the window itself.
    clearContentComponent();
}

bool QV_FFT_SettingsWindow::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown())
    {
        delete this;
        return true;
    }
    return false;
}

void QV_FFT_SettingsWindow::closeButtonPressed()
{
    delete this;
}
