/*
 * Builds the settings component on the given model and hands it to the base window.
 */
#include "analyser/QV_FFT_SettingsWindow.h"

QV_FFT_SettingsWindow::QV_FFT_SettingsWindow (qvtolm::ParamsManager& model)
    : qvtolm::SettingsWindowBase ("QV TOLM Analyser Settings", std::make_unique<QV_FFT_SettingsComponent> (model))
{
}

QV_FFT_SettingsWindow::~QV_FFT_SettingsWindow() = default;
