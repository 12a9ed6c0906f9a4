/*
 * Hosts a SettingsComponent, handing its ownership to the base class, and opens at the base size
 * multiplied by the given scale.
 */
#include "editor/SettingsWindow.h"

using namespace juce;

SettingsWindow::SettingsWindow (qvtolm::ParamsManager& model)
    : qvtolm::SettingsWindowBase ("QV TOLM Snapshot Settings", std::make_unique<SettingsComponent> (model))
{
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::showCentredOn (Component& around, double scale)
{
    showCentredAround (around, roundToInt (baseWidth * scale), roundToInt (baseHeight * scale));
}
